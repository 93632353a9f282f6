#include "platform/widgets/TestCloseHook.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace platform {

void armTestCloseHook(const char* environmentVariable)
{
    bool ok = false;
    const int delayMs = qEnvironmentVariableIntValue(environmentVariable, &ok);
    if (!ok || delayMs < 0)
        return;
    // Polls rather than fires once: start-up may show message boxes before the dialog.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start(delayMs);
}

}  // namespace platform
