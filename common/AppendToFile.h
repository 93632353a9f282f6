#pragma once
// Appending to a log file shared by several threads and processes.

#include <QByteArray>
#include <QString>

// Appends the bytes in one write to the end of the file, creating it when missing;
// false when the file cannot be opened or written. One write per entry means that a
// writer that bypasses the file's mutex can add its lines between two entries, never
// inside one.
bool AppendToFile(const QString& path, const QByteArray& bytes);
