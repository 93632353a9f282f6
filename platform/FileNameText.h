#pragma once
// File names as the system holds them (bytes) and as the programs' text.
//
// Names are UTF-8 as a rule, but a folder from old media may hold names in an 8-bit
// code page ("lat\xe9in.dcm"), which no text can show as they are. Such bytes become
// the lone surrogates U+DC80 to U+DCFF in the text (each byte that is no part of a UTF-8
// sequence, one for one) and turn back into the same bytes, so that every name a folder
// holds has a text that names the same file again. Qt's own file-name conversion would
// turn them into U+FFFD, a name of no file.

#include <QByteArray>
#include <QString>

namespace platform {

// The text of a name or path as the system holds it.
QString fileNameText(const QByteArray& narrow);

// The bytes of a name or path given as text: UTF-8, and the bytes its lone surrogates
// U+DC80..U+DCFF stand for. False for a text that no name can carry: an embedded NUL or
// another lone surrogate.
bool narrowFileName(const QString& text, QByteArray& narrow);

// The bytes of narrowFileName(), empty for a text that no name can carry (so that it
// opens no file). For calls that take a name as bytes.
QByteArray fileNameBytes(const QString& text);

// The text of a name or path for a person to read: each byte that stands for no
// character shows as U+FFFD.
QString displayFileName(const QString& text);

}  // namespace platform
