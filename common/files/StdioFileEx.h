#pragma once
// A line-oriented text file in one of the two encodings of the library's text files:
// UTF-16 little endian with a byte-order mark, or 8-bit text in a code page.
//
// Reading finds the encoding from the byte-order mark. Writing gives UTF-16 when the
// file was opened with kModeWriteUnicode (the write-through bit: every write is pushed
// to the system at once, so a failure shows at that write), else 8-bit text in the
// ANSI code page with "#" for characters it lacks. In text mode an 8-bit line feed is
// written as carriage return and line feed; UTF-16 units are never translated.
//
// Errors come back as results: an open fills OpenError, a write answers false.

#include "common/files/CodePageText.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace common {

class CStdioFileEx {
public:
    enum OpenFlag : unsigned {
        kModeRead = 0x0000,
        kModeWrite = 0x0001,
        kModeReadWrite = 0x0002,
        kShareExclusive = 0x0010,
        kModeCreate = 0x1000,
        kModeNoTruncate = 0x2000,
        kTypeText = 0x4000,
        kTypeBinary = 0x8000,
        kModeWriteUnicode = 0x20000,
        // Creates a file that must not exist yet: no existing file is opened, and no
        // link (not even one that points nowhere) is followed.
        kModeCreateNew = 0x40000,
    };

    struct OpenError {
        quint32 error = 0;  // Windows error code, 0 when there is no cause
        QString message;    // "<path>: <system text>"
    };

    CStdioFileEx();
    virtual ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    virtual bool Open(const QString& name, unsigned flags, OpenError* error = nullptr);
    // false at the end of the file; the line comes without its line end.
    virtual bool ReadString(QString& line);
    // Writes the text as it is (no line end added); false when the write failed.
    virtual bool WriteString(const QString& text);
    // false when buffered text could not be written; the file is closed either way.
    bool Close();
    bool IsOpen() const { return m_stream != nullptr; }

    // true when the file begins with the byte-order mark FF FE.
    static bool IsFileUnicode(const QString& name);

private:
    bool ReadUtf16Line(QString& line);
    bool Read8BitLine(QString& line);
    bool WriteBytes(const QByteArray& bytes);

    std::FILE* m_stream = nullptr;
    bool m_unicode = false;
    unsigned m_openFlags = 0;
    int m_codePage = codepage::kAnsiCodePage;
};

}  // namespace common
