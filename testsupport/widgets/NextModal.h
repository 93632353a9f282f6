#pragma once
// Acting on a modal dialog that code under test opens and runs itself: the action runs
// once, on the first modal window of the given type (other than `except`) that shows.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

template <typename Dialog>
void onNextModal(const std::function<void(Dialog&)>& action, const QWidget* except = nullptr)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, action, except] {
        auto* modal = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!modal || modal == except)
            return;
        timer->stop();
        timer->deleteLater();
        action(*modal);
    });
    timer->start(10);
}

}  // namespace testsupport
