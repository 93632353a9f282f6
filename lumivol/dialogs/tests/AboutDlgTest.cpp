// The pictures the program carries: the about box's splash, closed by its timer or by
// Esc, and the main window's icon.

#include "lumivol/dialogs/AboutDlg.h"
#include "lumivol/dialogs/tests/DialogFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

using namespace lumivol;

using AboutBox = DialogFixture;

TEST_F(AboutBox, TheSplashFillsTheWindowAndClosesByItsTimer)
{
    const QImage splash = LoadSplashPicture();
    ASSERT_FALSE(splash.isNull());
    CAboutDlg::SetCloseDelay(200);
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "Lumivol Version 5.0");
    EXPECT_TRUE(about.HasCloseTimer());
    QSize client;
    QImage shown;
    QTimer::singleShot(50, [&] {
        client = about.size();
        shown = about.grab().toImage();
    });
    QElapsedTimer clock;
    clock.start();
    about.exec();
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_EQ(client, splash.size());
    ASSERT_EQ(shown.size(), splash.size());
    for (const QPoint& at : {QPoint(0, 0), QPoint(110, 120), QPoint(splash.width() - 1, splash.height() - 1)})
        EXPECT_EQ(shown.pixelColor(at), splash.pixelColor(at)) << at.x() << "," << at.y();
}

// The box stays its whole time whenever it opens. A timer that may round its wake-up
// to a round time of the clock (Qt's coarse timers, up to 5 % early) closes a box opened
// just after a whole second of the monotonic clock early, at that second; this one is
// opened 80 ms after a whole second with a delay of 2 s.
TEST_F(AboutBox, ItStaysItsWholeTimeWheneverItOpens)
{
    constexpr int kDelayMs = 2000;
    constexpr int kPhaseMs = 80;
    CAboutDlg::SetCloseDelay(kDelayMs);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const int toPhase = int((1000 + kPhaseMs - now.count() % 1000) % 1000);
    QEventLoop aligned;
    QTimer::singleShot(toPhase, Qt::PreciseTimer, &aligned, &QEventLoop::quit);
    aligned.exec();

    QElapsedTimer clock;
    clock.start();
    CAboutDlg about;
    about.exec();
    EXPECT_GE(clock.elapsed(), kDelayMs);
    EXPECT_LT(clock.elapsed(), kDelayMs + 1000);
}

// F1 opens the box over the main window; Esc closes it before its timer. A box
// without its picture has no timer and stays open.
TEST_F(AboutBox, F1OpensItAndEscClosesIt)
{
    publishHostVolume(16, 16, 4);
    openHostVolume();
    CAboutDlg::SetCloseDelay(60000);
    QString title;
    QTimer::singleShot(50, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        title = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(title, "Lumivol Version 5.0");
    EXPECT_LT(clock.elapsed(), 30000);

    CAboutDlg empty(nullptr, QImage());
    EXPECT_FALSE(empty.HasCloseTimer());
}

TEST_F(AboutBox, TheMainWindowWearsTheProgramIcon)
{
    const QImage carried = LoadProgramIcon();
    ASSERT_FALSE(carried.isNull());
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    const QIcon icon = dialog->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(carried.size()).toImage().convertToFormat(carried.format());
    EXPECT_EQ(shown, carried);
}
