/*
 * Reads and writes text on a C stream laid over a descriptor that is opened first, because the
 * create and link rules need open flags. Open settles the encoding for reading, and ReadString
 * then takes the UTF-16 or the 8-bit path. WriteString chooses by the open flags instead, and both
 * of its encodings end in WriteBytes. After a failed open there is no stream, so reads and writes
 * answer false.
 */
#include "common/files/StdioFileEx.h"

#include "platform/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace common {

namespace {

// A longer 8-bit line comes back in pieces, one per ReadString call.
constexpr int kMaxLineBytes = 4095;

int openMode(unsigned flags)
{
    int mode = O_RDONLY;
    if (flags & CStdioFileEx::kModeReadWrite)
        mode = O_RDWR;
    else if (flags & CStdioFileEx::kModeWrite)
        mode = O_WRONLY;
    // Create-new outranks create, so a file opened with both flags is never truncated.
    if (flags & CStdioFileEx::kModeCreateNew)
        mode |= O_CREAT | O_EXCL | O_NOFOLLOW;
    else if (flags & CStdioFileEx::kModeCreate)
        mode |= O_CREAT | ((flags & CStdioFileEx::kModeNoTruncate) ? 0 : O_TRUNC);
    return mode | O_CLOEXEC;
}

// fdopen does not truncate, even with "wb"; openMode alone decides that. The mode must still fit
// the descriptor's access.
const char* streamMode(unsigned flags)
{
    if (flags & CStdioFileEx::kModeReadWrite)
        return "r+b";
    return (flags & CStdioFileEx::kModeWrite) ? "wb" : "rb";
}

void dropLineEnd(QString& line)
{
    if (line.endsWith(QLatin1String("\r\n")))
        line.chop(2);
    else if (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n')))
        line.chop(1);
}

}  // namespace

CStdioFileEx::CStdioFileEx() = default;

CStdioFileEx::~CStdioFileEx()
{
    Close();
}

bool CStdioFileEx::IsFileUnicode(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(2);
    return head.size() == 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
           static_cast<unsigned char>(head[1]) == 0xFE;
}

bool CStdioFileEx::Open(const QString& name, unsigned flags, OpenError* error)
{
    Close();
    m_unicode = false;
    // kModeRead is 0 and cannot be tested, so reading means that no create or write-only flag is
    // set. kModeReadWrite alone counts as reading.
    const bool reading = !(flags & (kModeCreate | kModeCreateNew | kModeWrite));
    if ((flags & kTypeText) && reading) {
        m_unicode = IsFileUnicode(name);
        if (m_unicode)
            flags = (flags & ~kTypeText) | kTypeBinary;
    }
    m_openFlags = flags;

    const int fd = ::open(QFile::encodeName(name).constData(), openMode(flags), 0666);
    if (fd >= 0)
        m_stream = ::fdopen(fd, streamMode(flags));
    if (!m_stream) {
        // Saved first, since close may change errno.
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        if (error) {
            error->error = platform::windowsErrorFromErrno(cause);
            error->message = name + QStringLiteral(": ") + platform::systemErrorText(error->error).trimmed();
        }
        return false;
    }
    return true;
}

bool CStdioFileEx::Close()
{
    if (!m_stream)
        return true;
    // fclose flushes what is still buffered, so a write error may show first here. The stream is
    // gone even when it fails, hence the pointer is cleared regardless.
    const bool ok = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    return ok;
}

bool CStdioFileEx::ReadString(QString& line)
{
    if (!m_stream)
        return false;
    const bool read = m_unicode ? ReadUtf16Line(line) : Read8BitLine(line);
    if (read)
        dropLineEnd(line);
    return read;
}

bool CStdioFileEx::ReadUtf16Line(QString& line)
{
    // At the start of the file the two bytes of the mark are consumed, so they do not become part
    // of the first line.
    if (std::ftell(m_stream) == 0) {
        unsigned char mark[2];
        if (std::fread(mark, 1, 2, m_stream) != 2)
            return false;
    }
    QString text;
    unsigned char unit[2];
    while (std::fread(unit, 1, 2, m_stream) == 2) {
        const QChar c(static_cast<char16_t>(unit[0] | unit[1] << 8));
        text.append(c);
        if (c == QLatin1Char('\n'))
            break;
    }
    // A blank line still holds its line feed here, so empty text means the end of the file;
    // ReadString strips the line end afterwards.
    if (text.isEmpty())
        return false;
    line = text;
    return true;
}

bool CStdioFileEx::Read8BitLine(QString& line)
{
    char buffer[kMaxLineBytes + 1];
    if (!std::fgets(buffer, sizeof buffer, m_stream))
        return false;
    line = codepage::decode(QByteArray(buffer), m_codePage);
    return true;
}

bool CStdioFileEx::WriteString(const QString& text)
{
    if (!m_stream)
        return false;
    if (m_openFlags & kModeWriteUnicode) {
        QByteArray bytes;
        // The mark goes out together with the first text: "A" written at position 0 gives FF FE 41
        // 00.
        if (std::ftell(m_stream) == 0)
            bytes.append("\xFF\xFE", 2);
        for (const QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        return WriteBytes(bytes);
    }
    return WriteBytes((m_openFlags & kTypeBinary) ? codepage::encode(text, m_codePage)
                                                  : codepage::encodeTextMode(text, m_codePage));
}

bool CStdioFileEx::WriteBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty() &&
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_stream) != static_cast<size_t>(bytes.size()))
        return false;
    // Write-through: the bytes reach the system now, so a full disk fails this write.
    if (m_openFlags & kModeWriteUnicode)
        return std::fflush(m_stream) == 0;
    return true;
}

}  // namespace common
