/*
 * Checks that files are opened, folders created and patterns searched with Windows error numbers
 * and wording on a POSIX file system. Each test works below one root folder that the fixture
 * prepares with a regular file, which also serves as a false folder in failing paths. Failures
 * that depend on the path run as tables of cases, while the denied access runs in a child process
 * under another user. The last test makes a file name that is not valid UTF-8 and follows it from
 * the listing back to the open call.
 */
#include "common/files/TazoFileSystemObject.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using common::CTazoFile;
using common::CreateDirectoryRecursive;
using common::FindFilesByPattern;

namespace {

const QString kPathNotFoundText =
    QStringLiteral("CreateFile() failed with error 3: The system cannot find the path specified.\r\n");

// A folder of its own in the sandbox, with one regular file to put paths through.
class FileClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = testsupport::sandboxDir() + QStringLiteral("/files");
        ASSERT_TRUE(QDir().mkpath(m_root));
        writeFile(path("plain.txt"), "content");
    }
    QString path(const char* relative) const { return m_root + QLatin1Char('/') + QString::fromUtf8(relative); }
    // A failed ASSERT leaves only this helper, not the calling test. The file is closed on return,
    // so later opens see all of its bytes.
    static void writeFile(const QString& filePath, const QByteArray& bytes)
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString m_root;
};

TEST_F(FileClasses, OpeningCreatesAnEmptyFileAndKeepsAnExistingOne)
{
    // The constructor does the opening, and its outcome is read from the members. There is no
    // separate call to check.
    CTazoFile created(path("new.dcm"));
    EXPECT_EQ(created.m_dwError, 0u);
    EXPECT_TRUE(created.m_strError.isEmpty());
    EXPECT_EQ(QFileInfo(path("new.dcm")).size(), 0);
    EXPECT_EQ(created.m_strPath, path("new.dcm"));
    EXPECT_EQ(created.m_strPathW, created.m_strPath);
    EXPECT_EQ(created.m_strPathA, path("new.dcm").toUtf8());

    CTazoFile existing(path("plain.txt"));
    EXPECT_EQ(existing.m_dwError, 0u);
    QFile reread(path("plain.txt"));
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("content"));
}

TEST_F(FileClasses, RelativeAndNonLatinPathsResolveToTheFullName)
{
    // A relative path is resolved against the working directory, which belongs to the whole
    // process and stays changed after this test.
    ASSERT_EQ(::chdir(QFile::encodeName(m_root).constData()), 0);
    // The folder "sub" does not exist, so "sub/.." has to be removed from the text of the path
    // before the file system sees it.
    CTazoFile file(QStringLiteral("./sub/../歯科 3D.dcm"));
    EXPECT_EQ(file.m_dwError, 0u);
    EXPECT_EQ(file.m_strPath, path("歯科 3D.dcm"));
    EXPECT_EQ(file.m_strPathA, path("歯科 3D.dcm").toUtf8());
    EXPECT_TRUE(QFileInfo::exists(path("歯科 3D.dcm")));
}

TEST_F(FileClasses, FullPathLongerThan260CharactersIsNotCut)
{
    // Three names of 120 characters with their slashes add 363 to the root, well past 260, while
    // each name stays below the usual limit of 255 bytes for one component.
    const QString folder = m_root + QLatin1Char('/') + QString(120, QLatin1Char('a')) + QLatin1Char('/')
                           + QString(120, QLatin1Char('b')) + QLatin1Char('/') + QString(120, QLatin1Char('c'));
    ASSERT_EQ(CreateDirectoryRecursive(folder), 0u);
    CTazoFile file(folder + QStringLiteral("/slice.dcm"));
    EXPECT_EQ(file.m_dwError, 0u);
    EXPECT_EQ(file.m_strPath, folder + QStringLiteral("/slice.dcm"));
    EXPECT_GT(file.m_strPath.size(), 360);
}

TEST_F(FileClasses, FailuresAreWordedWithTheCallAndTheSystemText)
{
    struct Case {
        const char* name;
        QString path;
        quint32 error;
        QString text;
        bool fullPathKept;
    };
    // The first two cases fail in the open call, after the full path has been stored. The last two
    // fail while the path is being resolved, so m_strPath stays empty. The narrow path is empty in
    // all four.
    const Case cases[] = {
        {"missing folder", path("missing/x.dcm"), 3, kPathNotFoundText, true},
        {"folder is a file", path("plain.txt/x.dcm"), 3, kPathNotFoundText, true},
        {"empty path", QString(), 123, QString(), false},
        {"embedded NUL", path("x") + QChar(0) + QStringLiteral("y"), 123, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTazoFile file(c.path);
        EXPECT_EQ(file.m_dwError, c.error);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(file.m_strError, c.text);
        } else {
            // For error 123 just the call and the number are compared, not the system's wording.
            EXPECT_TRUE(file.m_strError.startsWith(QStringLiteral("GetFullPathName() failed with error 123: ")));
        }
        EXPECT_EQ(file.m_strPath.isEmpty(), !c.fullPathKept);
        EXPECT_TRUE(file.m_strPathA.isEmpty());
    }
    // A call that stopped at the embedded NUL would have created "x".
    EXPECT_FALSE(QFileInfo::exists(path("x")));
}

// Opens the file named by the argument and reports the outcome as "<code>|<text>".
const testsupport::ChildRegistration openAsChild("tazo-open", [](const QStringList& args) {
    const CTazoFile file(args.value(0));
    std::printf("RESULT %u|%s\n", file.m_dwError, file.m_strError.toUtf8().constData());
    return 0;
});

TEST_F(FileClasses, DeniedPathGivesAccessDenied)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a step as another user";
    // The sandbox is private to root, so an unprivileged user cannot reach into it.
    QByteArray output;
    // The child gives up root's user, group and supplementary groups, then runs this same test
    // program with the registered "tazo-open" step.
    const int exitCode = testsupport::runProgram(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
         testsupport::selfPath(), QStringLiteral("--child"), QStringLiteral("tazo-open"), path("denied.dcm")},
        30000, &output);
    ASSERT_EQ(exitCode, 0) << output.constData();
    EXPECT_TRUE(output.contains("RESULT 5|CreateFile() failed with error 5: Access is denied.\r\n")) << output.constData();
    // This runs as root again, so a file would be seen here if one had been made.
    EXPECT_FALSE(QFileInfo::exists(path("denied.dcm")));
}

TEST_F(FileClasses, CreateDirectoryRecursiveCreatesMissingParents)
{
    ASSERT_TRUE(QDir().mkpath(path("existing")));
    struct Case {
        const char* folder;
        quint32 error;
        bool isFolderAfterwards;
    };
    // Result 0 does not promise a folder: for "plain.txt" the call succeeds although a regular
    // file stands there. Only going below that file fails, with 3.
    const Case cases[] = {
        {"existing", 0, true},
        {"one/two/three", 0, true},
        {"trailing/slash/", 0, true},
        {"plain.txt", 0, false},     // an existing file counts as existing
        {"plain.txt/below", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(c.folder);
        EXPECT_EQ(CreateDirectoryRecursive(folder), c.error);
        EXPECT_EQ(QFileInfo(folder).isDir(), c.isFolderAfterwards);
    }
    // An empty path is reported as a path not found, not as a success with nothing to do.
    EXPECT_EQ(CreateDirectoryRecursive(QString()), 3u);
}

TEST_F(FileClasses, FindFilesByPatternListsMatchingFilesInNameOrder)
{
    ASSERT_EQ(CreateDirectoryRecursive(path("logs/app_old.log")), 0u);  // a folder that matches
    for (const char* name : {"B.LOG", "A.log", "app_2.log", "app_10.log", "c.txt", "App_2.log.bak"})
        writeFile(path("logs/") + QString::fromLatin1(name), "x");

    struct Case {
        const char* pattern;
        quint32 error;
        QStringList files;
    };
    // The order ignores case and compares character by character, so "app_10" comes before
    // "app_2". Error 2 means that nothing matched and 3 that the folder cannot be reached. A
    // pattern that matches only a folder, "app_old*", gives 0 with no files.
    const Case cases[] = {
        {"logs/*.log", 0, {"A.log", "app_10.log", "app_2.log", "B.LOG"}},
        {"logs/APP_?.LOG", 0, {"app_2.log"}},
        {"logs/app_*", 0, {"app_10.log", "app_2.log", "App_2.log.bak"}},
        {"logs/app_old*", 0, {}},
        {"logs/*.xyz", 2, {}},
        {"missing/*.log", 3, {}},
        {"plain.txt/*.log", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The entry placed beforehand shows that results are appended, and that the list is left
        // as it was when the search fails.
        QStringList found{QStringLiteral("earlier entry")};
        EXPECT_EQ(FindFilesByPattern(found, path(c.pattern)), c.error);
        QStringList expected{QStringLiteral("earlier entry")};
        for (const QString& name : c.files)
            expected << path("logs/") + name;
        EXPECT_EQ(found, expected);
    }
}

// A name in an 8-bit code page (Latin-1 "lat\xe9in.dcm", from old media) is listed, and
// its text opens the same file: nothing is created beside it.
TEST_F(FileClasses, NameInAnotherCodePageIsListedAndOpened)
{
    ASSERT_EQ(CreateDirectoryRecursive(path("latin")), 0u);
    const QByteArray narrow = QFile::encodeName(path("latin/")) + QByteArray("lat\xe9in.dcm");
    // The raw call is used because Qt would encode the name as UTF-8 and could not produce the
    // single byte E9. O_EXCL makes sure that the file is new.
    const int fd = ::open(narrow.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // Qt cannot name the file to remove it with the sandbox.
    const struct Removed {
        QByteArray path;
        ~Removed() { ::unlink(path.constData()); }
    } removed{narrow};
    ASSERT_EQ(::write(fd, "slice", 5), 5);
    ::close(fd);

    QStringList found;
    ASSERT_EQ(FindFilesByPattern(found, path("latin/*")), 0u);
    ASSERT_EQ(found.size(), 1);
    const CTazoFile file(found[0]);
    EXPECT_EQ(file.m_dwError, 0u);
    // The listed text has to turn back into exactly the bytes on disk. If E9 had been replaced on
    // the way, the open would name another file.
    EXPECT_EQ(file.m_strPathA, narrow);
    QStringList after;
    ASSERT_EQ(FindFilesByPattern(after, path("latin/*")), 0u);
    // An open that missed the file would have created a second one, and this listing would then
    // have two entries.
    EXPECT_EQ(after, found);
}

}  // namespace
