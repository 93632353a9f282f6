// Lumivol's start-up in process: the image library written out, loaded and removed
// again, the messages and exit code of each failure, the library folder's checks, and
// copies of two builds starting at once in two processes.

#include "lumivol/app/LibraryFolder.h"
#include "lumivol/app/LumivolApp.h"
#include "lumivol/app/LumivolStrings.h"
#include "lumivol/app/ResourceFileWriter.h"
#include "lumivol/app/startup/LumivolStartup.h"
#include "lumivol/dialogs/AboutDlg.h"
#include "lumivol/imaging/ImageLibrary.h"

#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivol {

namespace {

QString libraryFolder()
{
    return qEnvironmentVariable("TMP") + "/lumivol-" + QString::number(::geteuid());
}

BinaryResource carried(int number)
{
    BinaryResource resource;
    EXPECT_TRUE(FindBinaryResource(number, "DLL", resource));
    return resource;
}

QByteArray bytesOf(const BinaryResource& resource)
{
    return QByteArray(reinterpret_cast<const char*>(resource.data), static_cast<int>(resource.size));
}

// Where the carried file goes in the library folder.
QString installedPath(int number, const QString& fileName)
{
    return libraryFolder() + "/" + ResourceFileName(fileName, carried(number));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// What the main dialog could see of the library while it ran.
struct LibraryState {
    bool dialogRan = false;
    bool bound = false;
    int filterResult = -100;
    QString iplPath, iplpxPath;
    QByteArray iplBytes, iplpxBytes;
    ino_t iplInode = 0, iplpxInode = 0;
};

ino_t inodeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Starts Lumivol with a main dialog that only looks at the library.
int startObserving(LibraryState& state, platform::MessageBoxService& boxes)
{
    LumivolServices services;
    services.messageBoxes = &boxes;
    services.mainDialog = [&state](CLumivolApp& app) {
        state.dialogRan = true;
        state.bound = ImageLibrary::IsBound();
        unsigned char in[9] = {0, 0, 0, 0, 160, 0, 0, 0, 0}, out[9] = {};
        ImgHeader from = ImageLibrary::Describe(in, 3, 3, 1);
        ImgHeader to = ImageLibrary::Describe(out, 3, 3, 1);
        state.filterResult = ImageLibrary::FixedFilter(&from, &to, kImgFilterGaussian3x3);
        state.iplPath = app.IplPath;
        state.iplpxPath = app.IplpxPath;
        state.iplBytes = readFile(app.IplPath);
        state.iplpxBytes = readFile(app.IplpxPath);
        state.iplInode = inodeOf(app.IplPath);
        state.iplpxInode = inodeOf(app.IplpxPath);
        return std::unique_ptr<QDialog>();
    };
    return runLumivol({"lumivol"}, services);
}

// Child entry: starts Lumivol <rounds> times as a build of its own, whose two library
// files are the carried ones with <tag> appended (a loader ignores bytes after the
// sections), and exits with the number of rounds in which start-up failed or the
// library in use was not its own.
//   start-build <tag> <rounds>
const testsupport::ChildRegistration startBuildChild("start-build", [](const QStringList& args) {
    static const int kNumbers[2] = {IDR_IMAGE_LIBRARY_INTERFACE, IDR_IMAGE_LIBRARY_KERNELS};
    static QByteArray files[2];
    for (int i = 0; i < 2; ++i) {
        BinaryResource carriedFile;
        if (!FindBinaryResource(kNumbers[i], "DLL", carriedFile))
            return 100;
        files[i] = bytesOf(carriedFile) + args.value(0).toUtf8();
    }
    lumivolApp().SetResourceFinder([](int number, const char* type, BinaryResource& resource) {
        for (int i = 0; i < 2; ++i) {
            if (number == kNumbers[i] && std::strcmp(type, "DLL") == 0) {
                resource = {reinterpret_cast<const unsigned char*>(files[i].constData()), size_t(files[i].size())};
                return true;
            }
        }
        return FindBinaryResource(number, type, resource);
    });
    int failed = 0;
    for (int round = 0; round < args.value(1).toInt(); ++round) {
        testsupport::RecordingMessageBoxService boxes;
        LibraryState state;
        const int code = startObserving(state, boxes);
        if (code == 0 && state.bound && state.filterResult == kImgOk && state.iplBytes == files[0]
            && state.iplpxBytes == files[1])
            continue;
        ++failed;
        std::fprintf(stderr, "round %d: exit %d, bound %d, filter %d, own interface %d, own kernels %d, %s\n", round,
                     code, int(state.bound), state.filterResult, int(state.iplBytes == files[0]),
                     int(state.iplpxBytes == files[1]),
                     boxes.boxes().empty() ? "no message" : qPrintable(boxes.boxes()[0].text));
    }
    return std::min(failed, 99);
});

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { lumivolApp().SetResourceFinder(nullptr); }

    int start(LibraryState& state) { return startObserving(state, m_boxes); }

    // The texts and captions of the boxes shown, in order.
    QStringList shown() const
    {
        QStringList texts;
        for (const testsupport::RecordedMessageBox& box : m_boxes.boxes())
            texts << box.text + " | " + box.caption;
        return texts;
    }

    testsupport::RecordingMessageBoxService m_boxes;
};

const QString kStartupFailure = "A required resource (pl) could not be loaded. | Lumivol Startup Error";

TEST_F(StartupTest, InstallsLoadsAndRemovesTheLibrary)
{
    LibraryState state;
    EXPECT_EQ(start(state), 0);
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();

    ASSERT_TRUE(state.dialogRan);
    EXPECT_TRUE(state.bound);
    EXPECT_EQ(state.filterResult, kImgOk);
    EXPECT_EQ(state.iplPath, installedPath(IDR_IMAGE_LIBRARY_INTERFACE, "ipl.dll"));
    EXPECT_EQ(state.iplpxPath, installedPath(IDR_IMAGE_LIBRARY_KERNELS, "iplpx.dll"));
    EXPECT_EQ(state.iplBytes, bytesOf(carried(IDR_IMAGE_LIBRARY_INTERFACE)));
    EXPECT_EQ(state.iplpxBytes, bytesOf(carried(IDR_IMAGE_LIBRARY_KERNELS)));
    EXPECT_EQ(platform::applicationProfile().getString("Default Settings", "AppPath", ""),
              testsupport::selfPath());

    // At exit the modules are freed and their files deleted; the folder stays private.
    EXPECT_FALSE(ImageLibrary::IsBound());
    EXPECT_TRUE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(libraryFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(StartupTest, AStaleFileOfTheSameSizeIsReplacedAndAnIdenticalOneReused)
{
    ASSERT_TRUE(QDir().mkpath(libraryFolder()));
    QFile::setPermissions(libraryFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray kernels = bytesOf(carried(IDR_IMAGE_LIBRARY_KERNELS));
    const QByteArray interface = bytesOf(carried(IDR_IMAGE_LIBRARY_INTERFACE));
    const QString kernelsPath = installedPath(IDR_IMAGE_LIBRARY_KERNELS, "iplpx.dll");
    const QString interfacePath = installedPath(IDR_IMAGE_LIBRARY_INTERFACE, "ipl.dll");
    writeFile(kernelsPath, kernels);
    writeFile(interfacePath, QByteArray(interface.size(), 'x'));
    const ino_t plantedKernels = inodeOf(kernelsPath);
    const ino_t plantedInterface = inodeOf(interfacePath);

    LibraryState state;
    EXPECT_EQ(start(state), 0);
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    EXPECT_TRUE(state.bound);
    EXPECT_EQ(state.iplpxInode, plantedKernels);
    EXPECT_NE(state.iplInode, plantedInterface);
    EXPECT_EQ(state.iplBytes, interface);
    EXPECT_EQ(state.iplpxBytes, kernels);
}

// A library folder another user could write to, or that is not a folder of ours, is
// never written into: the kernels' write step fails first.
TEST_F(StartupTest, AnUnsafeLibraryFolderIsRefused)
{
    const struct {
        const char* what;
        void (*prepare)(const QString& folder);
    } cases[] = {
        {"a regular file in its place", [](const QString& folder) { writeFile(folder, "not a folder"); }},
        {"writable by others",
         [](const QString& folder) {
             ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
         }},
        {"a link to a folder elsewhere",
         [](const QString& folder) {
             QDir().mkpath(folder + "-elsewhere");
             ASSERT_TRUE(QFile::link(folder + "-elsewhere", folder));
         }},
        {"owned by another user",
         [](const QString& folder) {
             ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
             if (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
                 GTEST_SKIP() << "changing a folder's owner needs root";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(qEnvironmentVariable("TMP")).removeRecursively();
        QDir().mkpath(qEnvironmentVariable("TMP"));
        c.prepare(libraryFolder());
        if (IsSkipped())
            continue;
        m_boxes.clear();
        LibraryState state;
        EXPECT_EQ(start(state), -1);
        EXPECT_FALSE(state.dialogRan);
        EXPECT_EQ(shown(), QStringList({"Cannot install a required resource | Resource Load Error (FC_PL2)",
                                        kStartupFailure}));
        EXPECT_FALSE(ImageLibrary::IsBound());
        EXPECT_FALSE(QFileInfo::exists(installedPath(IDR_IMAGE_LIBRARY_KERNELS, "iplpx.dll")));
    }
}

TEST_F(StartupTest, EachFailedStepShowsItsMessage)
{
    const BinaryResource kernels = carried(IDR_IMAGE_LIBRARY_KERNELS);
    static const unsigned char kNotALibrary[] = "this is not a shared object";
    const struct {
        const char* what;
        int failing;            // the resource number that goes wrong
        BinaryResource replacement;
        bool found;
        QString expected;
    } cases[] = {
        {"kernels missing", IDR_IMAGE_LIBRARY_KERNELS, {}, false,
         "Cannot find a required resource | Resource Load Error (FR_PL2)"},
        {"interface missing", IDR_IMAGE_LIBRARY_INTERFACE, {}, false,
         "Cannot find a required resource | Resource Load Error (FR_PL1)"},
        {"interface empty", IDR_IMAGE_LIBRARY_INTERFACE, {kernels.data, 0}, true,
         "Cannot read a required resource | Resource Load Error (RS_PL1)"},
        {"interface not a library", IDR_IMAGE_LIBRARY_INTERFACE, {kNotALibrary, sizeof kNotALibrary}, true,
         "Cannot use a required resource | Resource Load Error (LL_PL1)"},
        {"interface without the functions", IDR_IMAGE_LIBRARY_INTERFACE, kernels, true,
         "Cannot use a required resource | Resource Load Error (LL_PL1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lumivolApp().SetResourceFinder([&c](int number, const char* type, BinaryResource& resource) {
            if (number != c.failing)
                return FindBinaryResource(number, type, resource);
            resource = c.replacement;
            return c.found;
        });
        m_boxes.clear();
        LibraryState state;
        EXPECT_EQ(start(state), -1);
        EXPECT_FALSE(state.dialogRan);
        EXPECT_EQ(shown(), QStringList({c.expected, kStartupFailure}));
        for (const testsupport::RecordedMessageBox& box : m_boxes.boxes())
            EXPECT_EQ(box.flags, unsigned(platform::kMbOk));
        // Nothing is left behind: the unusable file and the loaded kernels are removed.
        EXPECT_TRUE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Copies of the program started at once, of one build or of builds whose library files
// differ, all start, each with its own library, and the last to exit leaves nothing.
TEST_F(StartupTest, CopiesStartingAtOnceAllRunWithTheirOwnLibrary)
{
    const struct {
        const char* what;
        QStringList tags;
    } cases[] = {
        {"one build", {"build A", "build A"}},
        {"two builds", {"build A", "build B", "build A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<QProcess>> copies;
        for (const QString& tag : c.tags) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->setProcessChannelMode(QProcess::MergedChannels);
            copies.back()->start(testsupport::selfPath(), {"--child", "start-build", tag, "40"});
        }
        for (const std::unique_ptr<QProcess>& copy : copies) {
            ASSERT_TRUE(copy->waitForFinished(120000)) << "did not end";
            EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(copy->exitCode(), 0) << copy->readAll().toStdString();
        }
        EXPECT_TRUE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
}

// A file another running copy holds stays when this copy exits (as a library loaded
// elsewhere cannot be deleted); once nobody holds it, the copy that exits deletes it.
TEST_F(StartupTest, AFileAnotherCopyHoldsOutlivesThisCopysExit)
{
    ASSERT_TRUE(QDir().mkpath(libraryFolder()));
    QFile::setPermissions(libraryFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString kernelsPath = installedPath(IDR_IMAGE_LIBRARY_KERNELS, "iplpx.dll");
    writeFile(kernelsPath, bytesOf(carried(IDR_IMAGE_LIBRARY_KERNELS)));
    QFile other(kernelsPath);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(other.handle(), LOCK_SH), 0);

    LibraryState state;
    EXPECT_EQ(start(state), 0);
    EXPECT_EQ(state.iplpxPath, kernelsPath);
    EXPECT_TRUE(state.bound);
    EXPECT_TRUE(QFileInfo::exists(kernelsPath)) << "deleted under the other copy";
    EXPECT_FALSE(QFileInfo::exists(state.iplPath)) << "the interface was this copy's alone";

    other.close();
    EXPECT_EQ(start(state), 0);
    EXPECT_TRUE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// What another copy or a stray process left under the kernels' name never stops a
// start: a copy stuck while deleting the file (holding its exclusive lock) is not
// waited for, and a pipe is not read; a fresh file goes in its place.
TEST_F(StartupTest, WhatHoldsTheNameUpIsReplacedNotWaitedFor)
{
    const QString kernelsPath = installedPath(IDR_IMAGE_LIBRARY_KERNELS, "iplpx.dll");
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a copy stuck in its exit", false}, {"a pipe", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(libraryFolder()));
        QFile::setPermissions(libraryFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile stuck(kernelsPath);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(kernelsPath).constData(), 0600), 0);
        } else {
            writeFile(kernelsPath, bytesOf(carried(IDR_IMAGE_LIBRARY_KERNELS)));
            ASSERT_TRUE(stuck.open(QIODevice::ReadOnly));
            ASSERT_EQ(::flock(stuck.handle(), LOCK_EX), 0);
        }
        const ino_t planted = inodeOf(kernelsPath);

        LibraryState state;
        EXPECT_EQ(start(state), 0);
        EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
        EXPECT_TRUE(state.bound);
        EXPECT_NE(state.iplpxInode, planted);
        EXPECT_EQ(state.iplpxBytes, bytesOf(carried(IDR_IMAGE_LIBRARY_KERNELS)));
        EXPECT_TRUE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
}

TEST_F(StartupTest, TheMainDialogRunsUntilClosed)
{
    LumivolServices services = DefaultLumivolServices();
    services.messageBoxes = &m_boxes;
    // The splash comes first and closes by itself; then the main dialog runs.
    lumivol::CAboutDlg::SetCloseDelay(1);
    bool closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&closed] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && !dynamic_cast<lumivol::CAboutDlg*>(dialog))
            closed = dialog->close();
    });
    poll.start(100);
    EXPECT_EQ(runLumivol({"lumivol"}, services), 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shown().isEmpty());
}

}  // namespace

}  // namespace lumivol
