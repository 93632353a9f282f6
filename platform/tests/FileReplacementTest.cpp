/*
 * Drives the replacement of a file through its stages: create a temporary file, write to its
 * descriptor, then commit it over the target. The tests check the content and the folder's listing
 * after success, after failures at different stages and after a replacement dropped without a
 * commit. They work on real files in the sandbox and provoke real system errors, using a size
 * limit, a swapped descriptor and a folder name that is not UTF-8.
 */
#include "platform/FileDescriptor.h"
#include "platform/FileNameText.h"
#include "platform/FileReplacement.h"
#include "platform/SystemError.h"
#include "platform/tests/FileSizeLimit.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileReplacement;

namespace {

// The marker tells a file that cannot be opened from an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT here returns from this helper only; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every name in the folder: no temporary file may be left beside the target.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs create, write and commit in that order, stopping at the first failure. The caller passes
// the replacement in so that it can read the error afterwards.
bool Replace(const QString& target, const QByteArray& bytes, FileReplacement& file)
{
    bool ok = file.create();
    // The failure is recorded straight after the write, before another call can change errno.
    if (ok && !platform::writeAll(file.descriptor(), bytes))
        ok = file.failWithErrno();
    return ok && file.commit();
}

TEST(FileReplacement, ReplacesTheTargetWholeAndKeepsItsPermissions)
{
    const QString folder = testsupport::sandboxDir() + "/replace";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/data.bin";
    // Longer than the new content, so writing over it in place without truncating would leave a
    // tail that the comparison catches.
    WriteFile(target, "old content that is longer");
    ::chmod(QFile::encodeName(target).constData(), 0640);

    FileReplacement file(target);
    ASSERT_TRUE(Replace(target, "new", file)) << file.errorText().toStdString();
    EXPECT_EQ(ReadFile(target), "new");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(folder), QStringList{"data.bin"});

    // The same steps must also work where no target exists yet.
    FileReplacement fresh(folder + "/fresh.bin");
    ASSERT_TRUE(Replace(folder + "/fresh.bin", "x", fresh));
    EXPECT_EQ(ReadFile(folder + "/fresh.bin"), "x");
}

TEST(FileReplacement, AFailureLeavesTheOldFileAndNoPartialOne)
{
    const QString folder = testsupport::sandboxDir() + "/fail";
    ASSERT_TRUE(QDir().mkpath(folder + "/folder-target"));
    const QString target = folder + "/data.bin";
    WriteFile(target, "old");
    struct Case {
        const char* name;
        QString target;
        quint32 error;
    };
    // The last two differ in what the system meets on the way: a name that does not exist, and a
    // regular file used as a folder.
    const Case cases[] = {
        {"a folder in the target's place", folder + "/folder-target", platform::kErrorAccessDenied},
        {"a missing folder", folder + "/missing/data.bin", platform::kErrorFileNotFound},
        {"a path through a file", target + "/data.bin", platform::kErrorPathNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileReplacement file(c.target);
        EXPECT_FALSE(Replace(c.target, QByteArray(1000, 'n'), file));
        EXPECT_EQ(file.error(), c.error);
        EXPECT_FALSE(file.errorText().isEmpty());
        EXPECT_FALSE(file.errorText().endsWith('\n'));
    }
    {
        FileReplacement file(target);
        // The limit lasts until the end of this block. 1000 bytes against a limit of 100 make the
        // write fail after the temporary file has been created.
        testsupport::FileSizeLimit limit(100);
        EXPECT_FALSE(Replace(target, QByteArray(1000, 'n'), file));
        EXPECT_EQ(file.error(), 223u);  // "The file size exceeds the limit allowed ..."
    }
    {
        // Leaves scope with data written but no commit, so the destructor has to remove the
        // temporary file.
        FileReplacement abandoned(target);
        ASSERT_TRUE(abandoned.create());
        ASSERT_TRUE(platform::writeAll(abandoned.descriptor(), "partial"));
    }
    // Checked once after all the failures, so a leftover from any of them in this folder would
    // show in the listing.
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_TRUE(QFileInfo(folder + "/folder-target").isDir());
    EXPECT_EQ(Names(folder), (QStringList{"data.bin", "folder-target"}));
}

// A flush that fails still closes the temporary file: its descriptor does not outlive
// the replacement. A pipe put in the file's place makes fsync fail for real.
TEST(FileReplacement, AFailedFlushClosesTheFile)
{
    const QString folder = testsupport::sandboxDir() + "/flush";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/data.bin";
    WriteFile(target, "old");
    FileReplacement file(target);
    ASSERT_TRUE(file.create());
    // The number is kept because it is needed after commit() to ask whether that descriptor is
    // still open.
    const int fd = file.descriptor();
    int pipeEnds[2];
    // Non-blocking, so that the read below returns an error instead of hanging if a writer were
    // still open.
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
    // dup2 closes the temporary file and puts the pipe's write end under the same number, so the
    // replacement goes on using it unawares.
    ASSERT_EQ(::dup2(pipeEnds[1], fd), fd);
    ::close(pipeEnds[1]);

    EXPECT_FALSE(file.commit());
    // fsync answers EINVAL for a pipe, which cannot be synchronised.
    EXPECT_EQ(file.error(), platform::windowsErrorFromErrno(EINVAL));
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor was left open";
    char byte;
    // A read of 0 means end of file, which an empty pipe gives only when no write end is open. The
    // test closes its own copy above, leaving the replacement's as the last.
    EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 0) << "the pipe still has a writer";
    ::close(pipeEnds[0]);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(Names(folder), QStringList{"data.bin"});
}

}  // namespace

// A folder whose name is not UTF-8 (Latin-1 here) takes the file; the folder that the
// lossy form of its name would lead to ("caf?") gets nothing.
TEST(FileReplacement, AFolderWhoseNameIsNotUtf8TakesTheFile)
{
    const QByteArray folder = QFile::encodeName(testsupport::sandboxDir()) + "/caf\xe9";
    const QString lossy = testsupport::sandboxDir() + "/caf?";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // Runs on every exit, including a failed ASSERT. The file goes first, since rmdir removes only
    // empty folders.
    const auto removeFolder = qScopeGuard([&] {
        ::unlink(folder + "/_Offset.txt");
        ::rmdir(folder.constData());
    });
    ASSERT_TRUE(QDir().mkpath(lossy));

    FileReplacement file(platform::fileNameText(folder) + "/_Offset.txt");
    ASSERT_TRUE(Replace(QString(), "25", file)) << file.errorText().toStdString();
    QByteArray written;
    // Opened by its raw bytes, so the check does not rely on the name conversion being tested.
    const platform::FileDescriptor fd(::open(folder + "/_Offset.txt", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    ASSERT_TRUE(platform::readAll(fd.get(), written));
    EXPECT_EQ(written, "25");
    EXPECT_EQ(Names(lossy), QStringList());

    // A text that names no file is refused, not cut short at its NUL.
    FileReplacement refused(testsupport::sandboxDir() + "/x" + QChar(0) + "/y");
    EXPECT_FALSE(refused.create());
}
