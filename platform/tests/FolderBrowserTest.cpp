// The folder browser behind the folder picker, and the listing it shows: every folder,
// whatever bytes its name holds, found again by the path it hands back.

#include "platform/FileNameText.h"
#include "platform/FolderListing.h"
#include "platform/widgets/FolderBrowser.h"
#include "platform/widgets/FolderPicker.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// A folder holding folders named in ASCII (in mixed case), Latin-1, Shift-JIS and with
// stray bytes, a link to a folder, and what is no folder to list: a file, a hidden
// folder, a dangling link.
class FolderBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(m_root, 0700), 0);
        for (const QByteArray& name : kFolders)
            ASSERT_EQ(::mkdir(m_root + '/' + name, 0700), 0) << name.toHex().constData();
        ASSERT_EQ(::mkdir(m_root + "/.hidden", 0700), 0);
        ASSERT_EQ(::symlink(m_root + "/alpha", m_root + "/link"), 0);
        ASSERT_EQ(::symlink(m_root + "/gone", m_root + "/dangling"), 0);
        QFile file(QFile::decodeName(m_root + "/file.dcm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    void TearDown() override
    {
        // Qt cannot list these names, so the sandbox's own clean-up could not remove them.
        for (const QByteArray& name : kFolders)
            ::rmdir(m_root + '/' + name);
    }

    QString root() const { return fileNameText(m_root); }
    QString folder(const QByteArray& name) const { return fileNameText(m_root + '/' + name); }

    const QByteArray m_root = QFile::encodeName(testsupport::sandboxDir() + "/browse");
    const QList<QByteArray> kFolders = {"Beta", "alpha", "caf\xe9", "\x83\x66\x81\x5b", "x\xff\xfe"};
};

QListWidget* listOf(FolderBrowser& browser)
{
    return browser.findChild<QListWidget*>("folders");
}

QStringList listedPaths(FolderBrowser& browser)
{
    QStringList paths;
    for (int i = 0; i < listOf(browser)->count(); ++i)
        paths << listOf(browser)->item(i)->data(Qt::UserRole).toString();
    return paths;
}

}  // namespace

TEST_F(FolderBrowserTest, EveryFolderIsListedByATextThatNamesItAgain)
{
    const QStringList names = subfolderNames(root());
    const QStringList expected = {"alpha", "Beta", fileNameText("caf\xe9"), "link", fileNameText("x\xff\xfe"),
                                  fileNameText("\x83\x66\x81\x5b")};
    EXPECT_EQ(names, expected);
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(displayFileName(name)));
        EXPECT_TRUE(isFolder(root() + '/' + name));
        EXPECT_EQ(subfolderNames(root() + '/' + name), QStringList());
    }
    EXPECT_FALSE(isFolder(root() + "/file.dcm"));
    EXPECT_FALSE(isFolder(root() + "/dangling"));

    // A missing folder, and a text that names no file, list nothing.
    EXPECT_EQ(subfolderNames(root() + "/gone"), QStringList());
    EXPECT_EQ(subfolderNames(root() + QChar(0) + "x"), QStringList());
    EXPECT_EQ(subfolderNames(QString()), QStringList());
}

TEST_F(FolderBrowserTest, TheBrowserWalksTheFoldersAndChoosesTheSelectedOrTheShownOne)
{
    // A start that no longer exists shows its nearest existing parent.
    FolderBrowser browser(nullptr, "Pick", folder("caf\xe9") + "/gone/deeper");
    EXPECT_EQ(browser.windowTitle(), "Pick");
    EXPECT_EQ(browser.folder(), folder("caf\xe9"));
    EXPECT_EQ(browser.chosenFolder(), folder("caf\xe9"));

    browser.findChild<QPushButton*>("up")->click();
    EXPECT_EQ(browser.folder(), root());
    EXPECT_EQ(listedPaths(browser).size(), 6);
    const qsizetype latin = listedPaths(browser).indexOf(folder("caf\xe9"));
    ASSERT_GE(latin, 0);
    EXPECT_EQ(listOf(browser)->item(int(latin))->text(), QString::fromUtf8("caf\xef\xbf\xbd"));
    EXPECT_EQ(browser.findChild<QLabel*>("location")->text(), displayFileName(root()));

    const qsizetype stray = listedPaths(browser).indexOf(folder("x\xff\xfe"));
    ASSERT_GE(stray, 0);
    listOf(browser)->setCurrentRow(int(stray));
    QByteArray narrow;
    ASSERT_TRUE(narrowFileName(browser.chosenFolder(), narrow));
    EXPECT_EQ(narrow, m_root + "/x\xff\xfe");

    // Activating an entry goes into it.
    emit listOf(browser)->itemActivated(listOf(browser)->item(int(stray)));
    EXPECT_EQ(browser.folder(), folder("x\xff\xfe"));
    EXPECT_EQ(listOf(browser)->count(), 0);

    // At the top there is no way up.
    browser.showFolder("/");
    EXPECT_FALSE(browser.findChild<QPushButton*>("up")->isEnabled());
    EXPECT_EQ(parentFolder("/"), QString());
    EXPECT_EQ(parentFolder("/a"), "/");
    EXPECT_EQ(parentFolder("/a/b/"), "/a");
}

// The picker service in force by default is the browser: OK hands back a choice with
// the folder's path, Cancel none.
TEST_F(FolderBrowserTest, ThePickerShowsTheBrowserAndReturnsItsChoice)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* browser = dynamic_cast<FolderBrowser*>(QApplication::activeModalWidget());
            if (!browser)
                return;
            answer.stop();
            listOf(*browser)->setCurrentRow(int(listedPaths(*browser).indexOf(folder("\x83\x66\x81\x5b"))));
            browser->findChild<QDialogButtonBox*>()
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        answer.start(10);
        const FolderChoice choice = folderPicker().pickFolder(nullptr, "Pick", root());
        EXPECT_EQ(choice.outcome, ok ? FolderChoice::Outcome::Chosen : FolderChoice::Outcome::Cancelled);
        EXPECT_EQ(choice.path, ok ? folder("\x83\x66\x81\x5b") : QString());
    }
}
