#include "platform/widgets/QtMessageBoxService.h"

#include "platform/WorkerThread.h"
#include "platform/widgets/WorkerWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

using namespace platform;

// What the box looked like when it was closed.
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
    QRect frame;
};

// Watches for the modal box on the GUI thread, notes what it shows, and clicks
// `click` (or presses Esc when `click` is NoButton). Gives up after five seconds.
class BoxCloser {
public:
    explicit BoxCloser(QMessageBox::StandardButton click) : m_click(click)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }
    const SeenBox& seen() const { return m_seen; }

private:
    void poll()
    {
        if (++m_polls > 250) {
            m_timer.stop();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_timer.stop();
        m_seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
                  box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton, true,
                  box->frameGeometry()};
        if (m_click == QMessageBox::NoButton) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else {
            box->button(m_click)->click();
        }
    }

    QMessageBox::StandardButton m_click;
    QTimer m_timer;
    int m_polls = 0;
    SeenBox m_seen;
};

TEST(QtMessageBoxService, ShowsTheBoxTheFlagsAskFor)
{
    const struct {
        unsigned flags;
        QMessageBox::StandardButton click;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        int answer;
    } cases[] = {
        {kMbOk, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, kIdOk},
        {kMbOk | kMbIconError, QMessageBox::NoButton, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, kIdOk},
        {kMbYesNo | kMbIconQuestion | kMbDefButton2, QMessageBox::Yes, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kIdYes},
        {kMbYesNoCancel | kMbIconExclamation, QMessageBox::NoButton, QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, kIdCancel},
        {kMbRetryCancel | kMbIconInformation, QMessageBox::Retry, QMessageBox::Information,
         QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, kIdRetry},
    };
    QtMessageBoxService service;
    for (const auto& c : cases) {
        BoxCloser closer(c.click);
        const int answer = service.show("Image Data could not be loaded", "Error Loading Dataset", c.flags);
        ASSERT_TRUE(closer.seen().seen) << std::hex << c.flags;
        EXPECT_EQ(answer, c.answer) << std::hex << c.flags;
        EXPECT_EQ(closer.seen().text, QStringLiteral("Image Data could not be loaded"));
        EXPECT_EQ(closer.seen().caption, QStringLiteral("Error Loading Dataset"));
        EXPECT_EQ(closer.seen().icon, c.icon) << std::hex << c.flags;
        EXPECT_EQ(closer.seen().buttons, c.buttons) << std::hex << c.flags;
        EXPECT_EQ(closer.seen().defaultButton, c.defaultButton) << std::hex << c.flags;
    }
}

// A worker's box is shown by the GUI thread while the worker waits for the answer.
// A box sits in the middle of the program's window, also when no window is active
// (as while a load runs), and is wide enough for its whole caption.
TEST(QtMessageBoxService, TheBoxIsCentredOnTheWindowAndItsCaptionFits)
{
    QWidget window;
    window.setGeometry(50, 40, 700, 500);  // on the offscreen platform's 800 x 600 screen
    window.show();
    QtMessageBoxService service;
    const QString caption = "Error allocating memory for the image data of the selected series folder";
    BoxCloser closer(QMessageBox::Ok);
    service.show("Short.", caption, kMbOk);
    ASSERT_TRUE(closer.seen().seen);
    const QPoint offset = closer.seen().frame.center() - window.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
    EXPECT_GE(closer.seen().frame.width(), QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 100);
}

TEST(QtMessageBoxService, WorkerThreadBoxIsShownOnTheGuiThread)
{
    QtMessageBoxService service;
    BoxCloser closer(QMessageBox::No);
    std::atomic<int> answer{0};
    QEventLoop loop;
    std::thread worker([&] {
        answer = service.show("Would you like to stop the ongoing action?", "Cancel operation", kMbYesNo);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_TRUE(closer.seen().seen);
    EXPECT_EQ(closer.seen().text, QStringLiteral("Would you like to stop the ongoing action?"));
    EXPECT_EQ(answer.load(), kIdNo);
}

// The GUI thread waits for the worker (as a dialog does before it frees a worker)
// while the worker asks for a box: the wait shows it, the worker gets its answer.
TEST(QtMessageBoxService, BoxAskedWhileTheGuiThreadWaitsForTheWorker)
{
    class AskingWorker : public WorkerThread {
    public:
        explicit AskingWorker(MessageBoxService& service) : m_service(service) {}
        std::atomic<int> answer{0};

    protected:
        void run() override { answer = m_service.show("Not enough memory for extraction class", "Prismo Error", kMbOkCancel); }

    private:
        MessageBoxService& m_service;
    };

    QtMessageBoxService service;
    BoxCloser closer(QMessageBox::Cancel);
    AskingWorker worker(service);
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(waitForWorker(&worker, 10000));
    EXPECT_TRUE(closer.seen().seen);
    EXPECT_EQ(worker.answer.load(), kIdCancel);
}

}  // namespace
