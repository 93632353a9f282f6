#pragma once
// The HU offset file "_Offset.txt" in a dataset's folder: the offset as a signed
// decimal number ("%d"), 8-bit text without a line end. The series loader applies it
// the next time the folder is opened.

#include <QString>

#include <cstdint>

namespace lumivol {

QString HuOffsetFilePath(const QString& dataFolder);

// Replaces the folder's offset file whole. An empty folder (host data has none) writes
// nothing and succeeds. False, with the system's reason, when the file cannot be
// written; an old file then stays as it was.
bool WriteHuOffsetFile(const QString& dataFolder, int16_t offset, QString* reason = nullptr);

}  // namespace lumivol
