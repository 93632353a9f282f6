#pragma once
// The HU offset file "_Offset.txt" in a dataset's folder: the offset as a signed
// decimal number ("%d"), 8-bit text without a line end. The series loader applies it
// the next time the folder is opened.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumivol {

QString HuOffsetFilePath(const QString& dataFolder);

// The first line of the folder's offset file, at most 1023 characters. None when there
// is no such file or it cannot be read; anything but a regular file (a named pipe, a
// device) counts as none, so that reading it can never block.
std::optional<QByteArray> ReadHuOffsetFileLine(const QString& dataFolder);

// Replaces the folder's offset file whole. An empty folder (host data has none) writes
// nothing and succeeds. False, with the system's reason, when the file cannot be
// written; an old file then stays as it was.
bool WriteHuOffsetFile(const QString& dataFolder, int16_t offset, QString* reason = nullptr);

}  // namespace lumivol
