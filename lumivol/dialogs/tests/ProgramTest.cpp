// The main window as the running program shows it: the real executable under the test
// host, and the colour-depth check that ends the program.

#include "lumivol/dialogs/tests/DialogFixture.h"

#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "testsupport/TestSupport.h"
#include "testsupport/widgets/ClosingModalWindows.h"

#include <cstdio>

using namespace lumivol;

namespace {

// Prints every message box, so that the parent sees what a child showed before it ended.
class PrintingMessageBoxes : public platform::MessageBoxService {
public:
    int show(const QString& text, const QString& caption, unsigned) override
    {
        std::printf("box: %s | %s\n", qPrintable(caption), qPrintable(text));
        std::fflush(stdout);
        return platform::kIdOk;
    }
};

testsupport::ChildRegistration shallowScreen("sixteen-bit-screen", [](const QStringList&) {
    PrintingMessageBoxes boxes;
    platform::setMessageBoxService(&boxes);
    platform::setScreenOverride(16, 700);
    CAboutDlg::SetCloseDelay(1);
    CLumivolDlg dialog(lumivolApp());
    dialog.show();
    QTest::qWait(2000);
    return 0;  // not reached when the check ends the program
});

}  // namespace

TEST(Program, ASixteenBitScreenEndsTheProgramAtTheFirstPaint)
{
    QByteArray output;
    const int code = testsupport::runProgram(testsupport::selfPath(), {"--child", "sixteen-bit-screen"}, 30000, &output);
    EXPECT_EQ(code, 255) << output.toStdString();
    EXPECT_TRUE(output.contains("box: Information | This program will only run in 24-bit or 32-bit color depth"))
        << output.toStdString();
}

TEST(Program, TheTestHostShowsItsVolumeInLumivolAndGetsItBack)
{
    HostTestLock lock;
    QByteArray output;
    int code = 0;
    {
        const testsupport::ClosingModalWindows closer(1500);
        code = testsupport::runProgram(QStringLiteral(NORVANE_BINARY_DIR "/tools/testhost/testhost"),
                                       {"--lumivol", QStringLiteral(NORVANE_BINARY_DIR "/lumivol/app/lumivol"), "--size",
                                        "64x64x32"},
                                       60000, &output);
    }
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("testhost: 32 slices of 64 x 64 published")) << output.toStdString();
    EXPECT_TRUE(output.contains("testhost: Lumivol ended with exit code 0")) << output.toStdString();
    EXPECT_TRUE(output.contains("testhost: values changed by Lumivol: 0")) << output.toStdString();
    // Closed with the close box: the position is stored, the window levels are not.
    const platform::Profile program("Norvane", "lumivol");
    EXPECT_NE(program.getInt("Default WindowPositions", "DlgLeft", -12345), -12345);
    EXPECT_EQ(program.getInt("WL", "AXW", -12345), -12345);
}

using Shell = DialogFixture;

TEST_F(Shell, AStoredPositionBeyondTheScreenCentresTheWindow)
{
    platform::Profile& profile = platform::applicationProfile();
    profile.writeInt("Default WindowPositions", "DlgLeft", 5000);
    profile.writeInt("Default WindowPositions", "DlgTop", 10);
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    EXPECT_EQ(dialog->x(), (platform::screenWidth() - dialog->width()) / 2);
    dialog.reset();
    profile.writeInt("Default WindowPositions", "DlgLeft", 30);
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    EXPECT_EQ(dialog->pos(), QPoint(30, 10));
}

// The offscreen platform frames a window with a margin: the stored position is the
// frame's, and a frame stored above or left of the screen comes back on it whole.
TEST_F(Shell, TheFrameIsPlacedAndStoredWithItsTitleBarOnTheScreen)
{
    struct Case {
        const char* name;
        QPoint stored, frame;
    };
    const Case cases[] = {{"on the screen", {40, 60}, {40, 60}}, {"above and left of it", {-30, -50}, {0, 0}}};
    platform::Profile& profile = platform::applicationProfile();
    for (const Case& c : cases) {
        profile.writeInt("Default WindowPositions", "DlgLeft", c.stored.x());
        profile.writeInt("Default WindowPositions", "DlgTop", c.stored.y());
        dialog = std::make_unique<CLumivolDlg>(lumivolApp());
        dialog->show();
        WAIT_UNTIL(dialog->windowHandle()->isExposed(), 5000);
        ASSERT_GT(dialog->geometry().top(), dialog->frameGeometry().top()) << "the platform shows a frame";
        EXPECT_EQ(dialog->frameGeometry().topLeft(), c.frame) << c.name;
        QTest::mouseClick(dialog->control(IDC_EXIT), Qt::LeftButton);
        EXPECT_EQ(profile.getInt("Default WindowPositions", "DlgLeft", -1), c.frame.x()) << c.name;
        EXPECT_EQ(profile.getInt("Default WindowPositions", "DlgTop", -1), c.frame.y()) << c.name;
        dialog.reset();
    }
}
