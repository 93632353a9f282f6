// Loaded into a program that a test starts (LD_PRELOAD, see ClosingModalWindows.h):
// closes whatever modal window the program shows (its main dialog, a message box)
// NORVANE_CLOSE_MODAL_MS milliseconds after it opened, so that the real executable
// runs on the offscreen platform and ends by itself. The program carries no part of it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

void armCloser()
{
    bool ok = false;
    const int delayMs = qEnvironmentVariableIntValue("NORVANE_CLOSE_MODAL_MS", &ok);
    // Programs without windows (a test host that starts the program) are left alone.
    if (!ok || delayMs < 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Polls rather than fires once: start-up may show message boxes before the dialog.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start(delayMs);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(armCloser)
