#pragma once
// Conversion between UTF-16 text and the 8-bit text of a code page, as the library's
// text files and logs write it.
//
// The ANSI code page (kAnsiCodePage) is the 8-bit encoding of the process's current
// locale (LC_CTYPE). The plain "C" locale counts as UTF-8, as Qt reads and writes
// local 8-bit text on this platform; otherwise a log line with a patient's name in it
// would lose every accented letter.

#include <QByteArray>
#include <QString>

namespace common {

namespace codepage {

constexpr int kAnsiCodePage = -1;
constexpr int kUtf8 = 65001;
constexpr int kLatin1 = 28591;
constexpr int kUsAscii = 20127;
constexpr int kWindows1252 = 1252;

// A character that the code page cannot show is written as this.
constexpr char kDefaultChar = '#';

// The text in the code page; characters it lacks (and unpaired surrogates) become "#".
QByteArray encode(const QString& text, int codePage = kAnsiCodePage);

// encode(), then each line feed as carriage return and line feed, as a text-mode
// file of the C runtime writes it.
QByteArray encodeTextMode(const QString& text, int codePage = kAnsiCodePage);

// The 8-bit text read in the code page; bytes that form no character are dropped.
QString decode(const QByteArray& bytes, int codePage = kAnsiCodePage);

}  // namespace codepage

}  // namespace common
