#include "platform/widgets/QtMessageBoxService.h"

#include "platform/ProductName.h"
#include "platform/widgets/SendQueue.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace platform {

namespace {

QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & kMbIconMask) {
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconExclamation:
        return QMessageBox::Warning;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonAnswer {
    int answer;
    QMessageBox::StandardButton button;
};

const ButtonAnswer kButtons[] = {
    {kIdOk, QMessageBox::Ok},       {kIdCancel, QMessageBox::Cancel}, {kIdAbort, QMessageBox::Abort},
    {kIdRetry, QMessageBox::Retry}, {kIdIgnore, QMessageBox::Ignore}, {kIdYes, QMessageBox::Yes},
    {kIdNo, QMessageBox::No},
};

QMessageBox::StandardButton buttonOf(int answer)
{
    for (const ButtonAnswer& entry : kButtons) {
        if (entry.answer == answer)
            return entry.button;
    }
    return QMessageBox::NoButton;
}

int answerOf(int button)
{
    for (const ButtonAnswer& entry : kButtons) {
        if (entry.button == button)
            return entry.answer;
    }
    return 0;
}

// As on Windows, Esc answers Cancel when the box has a Cancel button, OK when OK
// is its only button, and nothing otherwise (a Yes/No box must be answered).
int escapeAnswer(const std::vector<int>& answers)
{
    for (int answer : answers) {
        if (answer == kIdCancel)
            return kIdCancel;
    }
    return answers.size() == 1 ? answers.front() : 0;
}

void addButtons(QMessageBox& box, unsigned flags)
{
    const std::vector<int> answers = messageBoxButtons(flags);
    for (int answer : answers)
        box.addButton(buttonOf(answer));
    box.setDefaultButton(buttonOf(defaultMessageBoxAnswer(flags)));
    if (const int escape = escapeAnswer(answers))
        box.setEscapeButton(box.button(buttonOf(escape)));
}

// The window the box belongs to, and is centred on: the active window, else the
// program's visible main window (nothing may be active while a load runs).
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* largest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog))
            continue;
        if (!largest || w->width() * w->height() > largest->width() * largest->height())
            largest = w;
    }
    return largest;
}

// A box is as wide as its text needs; a long caption would be cut in the title bar.
// The title bar also holds the window buttons: room for them is added.
void makeRoomForCaption(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || caption.isEmpty())
        return;
    const int width = QFontMetrics(box.font()).horizontalAdvance(caption) + 150;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int showOnGuiThread(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(iconOf(flags), caption, text, QMessageBox::NoButton, ownerWindow());
    addButtons(box, flags);
    makeRoomForCaption(box, caption);
    box.exec();
    if (const int answer = answerOf(box.standardButton(box.clickedButton())))
        return answer;
    // Closed without a button (the application is going down): the Esc answer,
    // else the last button, which is the cautious one (No, Cancel, Ignore).
    const std::vector<int> answers = messageBoxButtons(flags);
    const int escape = escapeAnswer(answers);
    return escape != 0 ? escape : answers.back();
}

}  // namespace

int QtMessageBoxService::show(const QString& text, const QString& givenCaption, unsigned flags)
{
    // A box without a caption carries the program's name, so the user sees who asks.
    const QString caption = givenCaption.isEmpty() ? productName() : givenCaption;
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(application))
        return fallbackMessageBoxService().show(text, caption, flags);
    if (QThread::currentThread() == application->thread())
        return showOnGuiThread(text, caption, flags);
    // Through the GUI thread's send queue rather than a plain blocking queued call:
    // the queue is also served while the GUI thread waits for a worker, so a worker
    // that asks for a box while its owner waits for it cannot deadlock.
    int answer = 0;
    SendQueue::instance().send(application, [&] { answer = showOnGuiThread(text, caption, flags); });
    return answer;
}

}  // namespace platform
