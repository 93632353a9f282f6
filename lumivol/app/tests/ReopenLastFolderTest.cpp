// The next start with "R" opens the last folder, also one whose name is not UTF-8: in a
// process of its own, which reads the folder from the settings store.

#include "lumivol/app/startup/LumivolStartup.h"
#include "lumivol/dialogs/AboutDlg.h"
#include "lumivol/dialogs/LumivolDlg.h"

#include "platform/FileNameText.h"
#include "platform/Profile.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace lumivol {

namespace {

// Child entry: starts Lumivol with "R" and prints the folder its window opened (its
// bytes in hex) with the number of slices, then closes the window; then the message
// boxes it showed.
const testsupport::ChildRegistration reopenChild("reopen-last", [](const QStringList&) {
    testsupport::RecordingMessageBoxService boxes;
    LumivolServices services = DefaultLumivolServices();
    services.messageBoxes = &boxes;
    CAboutDlg::SetCloseDelay(1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&boxes] {
        auto* dialog = dynamic_cast<CLumivolDlg*>(QApplication::activeModalWidget());
        if (!dialog || (dialog->View().geometry.VolumeSlices == 0 && boxes.count() == 0))
            return;
        QByteArray folder;
        platform::narrowFileName(dialog->View().DataFolder, folder);
        std::printf("opened %s with %d slices\n", folder.toHex().constData(), dialog->View().geometry.VolumeSlices);
        std::fflush(stdout);
        dialog->close();
    });
    poll.start(20);
    const int code = runLumivol({"lumivol", "R"}, services);
    for (const testsupport::RecordedMessageBox& box : boxes.boxes())
        std::printf("box: %s | %s\n", qPrintable(box.caption), qPrintable(box.text));
    return code;
});

TEST(ReopenLastFolder, AFolderWhoseNameIsNotUtf8OpensAtTheNextStart)
{
    const struct {
        const char* what;
        QByteArray name;
    } cases[] = {
        {"Latin-1", "r\xf6ntgen"},
        {"stray bytes", "scan\xff\xc3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plain = QFile::encodeName(testsupport::sandboxDir() + "/plain-" + c.what);
        const QByteArray odd = QFile::encodeName(testsupport::sandboxDir()) + '/' + c.name;
        QByteArray output;
        ASSERT_EQ(testsupport::runProgram(QStringLiteral(NORVANE_BINARY_DIR "/tools/samplect/samplect"),
                                          {QFile::decodeName(plain), "--size", "32x24x12"}, 60000, &output),
                  0)
            << output.toStdString();
        ASSERT_EQ(::rename(plain.constData(), odd.constData()), 0);
        // Qt cannot list the name, so the sandbox's own clean-up could not remove it.
        const auto givePlainNameBack = qScopeGuard([&] { ::rename(odd.constData(), plain.constData()); });
        ASSERT_TRUE(platform::applicationProfile().writeString("Default Settings", "LastFolderLocation",
                                                               platform::fileNameText(odd)));

        EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "reopen-last"}, 60000, &output), 0)
            << output.toStdString();
        EXPECT_TRUE(output.contains("opened " + odd.toHex() + " with 12 slices\n")) << output.toStdString();
        EXPECT_FALSE(output.contains("box:")) << output.toStdString();
    }
}

}  // namespace

}  // namespace lumivol
