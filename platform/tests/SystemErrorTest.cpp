/*
 * Checks the translation of Windows error codes into English message text and of errno values into
 * Windows codes. One test provokes real failures with open(), so that the errno the system sets is
 * covered as well as a fixed table. The last loop joins both halves: whatever code the errno map
 * yields must also have a text.
 */
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace platform;

TEST(SystemError, EnglishTextsEndInALineBreak)
{
    const struct {
        quint32 code;
        const char* text;
    } cases[] = {
        {0, "The operation completed successfully."},
        {2, "The system cannot find the file specified."},
        {3, "The system cannot find the path specified."},
        {5, "Access is denied."},
        {18, "There are no more files."},
        {32, "The process cannot access the file because it is being used by another process."},
        {39, "The disk is full."},
        {80, "The file exists."},
        {87, "The parameter is incorrect."},
        {112, "There is not enough space on the disk."},
        {123, "The filename, directory name, or volume label syntax is incorrect."},
        {145, "The directory is not empty."},
        {183, "Cannot create a file when that file already exists."},
        {206, "The filename or extension is too long."},
        {267, "The directory name is invalid."},
        // HRESULTs: a wrapped Windows code reads as that code.
        {0x80070005u, "Access is denied."},
        {kHresultFail, "Unspecified error"},
    };
    // The line break belongs to the text itself. In 0x80070005 the low 16 bits hold the wrapped
    // code, here 5, so it reads like plain code 5.
    for (const auto& c : cases)
        EXPECT_EQ(systemErrorText(c.code), QString::fromLatin1(c.text) + QStringLiteral("\r\n")) << c.code;
}

TEST(SystemError, CodeWithoutTextGivesEmptyText)
{
    EXPECT_TRUE(systemErrorText(99999).isEmpty());
    // Unwraps to 0x1234, for which there is no text; the result is empty, not a general message.
    EXPECT_TRUE(systemErrorText(0x80071234u).isEmpty());
}

TEST(SystemError, ErrnoOfRealFailuresMapsToTheWindowsCode)
{
    const QString sandbox = qEnvironmentVariable("TMP");
    QFile plain(sandbox + "/plain.txt");
    // The file has to exist before the cases run: one goes through it as if it were a folder,
    // another tries to create it again.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct {
        const char* what;
        QString path;
        int flags;
        quint32 expected;
    } cases[] = {
        {"missing file", sandbox + "/absent.txt", O_RDONLY, kErrorFileNotFound},
        // Root passes permission checks, so a path through a regular file it is.
        {"path through a file", sandbox + "/plain.txt/inner.txt", O_RDONLY, kErrorPathNotFound},
        {"existing, exclusive create", sandbox + "/plain.txt", O_CREAT | O_EXCL | O_WRONLY, kErrorAlreadyExists},
        {"folder opened for writing", sandbox, O_WRONLY, kErrorAccessDenied},
        {"name too long", sandbox + "/" + QString(300, 'n'), O_RDONLY, kErrorFilenameExcedRange},
    };
    for (const auto& c : cases) {
        // Cleared so that an errno left over from an earlier case cannot pass for this one's.
        errno = 0;
        const int fd = ::open(QFile::encodeName(c.path).constData(), c.flags, 0600);
        // The condition also protects errno: close(-1) would overwrite it with EBADF before it is
        // checked.
        if (fd >= 0)
            ::close(fd);
        EXPECT_LT(fd, 0) << c.what;
        EXPECT_EQ(windowsErrorFromErrno(errno), c.expected) << c.what;
    }
}

TEST(SystemError, ErrnoTable)
{
    EXPECT_EQ(windowsErrorFromErrno(0), kErrorSuccess);
    EXPECT_EQ(windowsErrorFromErrno(EACCES), kErrorAccessDenied);
    EXPECT_EQ(windowsErrorFromErrno(ENOSPC), kErrorDiskFull);
    EXPECT_EQ(windowsErrorFromErrno(EINVAL), kErrorInvalidParameter);
    EXPECT_EQ(windowsErrorFromErrno(ENOTEMPTY), kErrorDirNotEmpty);
    EXPECT_EQ(windowsErrorFromErrno(ECONNREFUSED), kWsaConnectionRefused);
    // A number that the map does not know still gives an error code, never success.
    EXPECT_EQ(windowsErrorFromErrno(-12345), kErrorInvalidFunction);
    // Every code the map gives has a text.
    for (int e = 0; e < 140; ++e)
        EXPECT_FALSE(systemErrorText(windowsErrorFromErrno(e)).isEmpty()) << "errno " << e;
}

}  // namespace
