/*
 * Drives a real dialog, built from a small in-memory template, through simulated clicks, keys,
 * timers and painting, and checks what reaches the dialog's handlers. A recording subclass notes
 * each command, timer, close and mouse press in plain vectors and a counter, which the tests read
 * afterwards. Every test builds its own dialog, so no records carry over from one to the next. The
 * QTest calls need a running QApplication.
 */
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/TemplateDialog.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace platform;

namespace {

enum : int { kButton = 1000, kCheck = 1001, kPicture = 1004, kCombo = 1093, kHidden = 1047 };

// Rectangles are in dialog units, not pixels. The picture is 100 units wide and the buttons 50, a
// ratio one of the tests relies on.
DialogTemplate smallTemplate()
{
    DialogTemplate t;
    t.caption = "Test";
    t.size = QSize(200, 120);
    t.controls = {
        {kButton, ControlKind::PushButton, "Open", QRect(4, 4, 50, 14)},
        {kCheck, ControlKind::CheckButton, "MIP", QRect(4, 20, 50, 14)},
        {kIdCancelCommand, ControlKind::PushButton, "Exit", QRect(4, 36, 50, 14)},
        {kPicture, ControlKind::Picture, "", QRect(60, 4, 100, 80)},
        {kCombo, ControlKind::ComboBox, "", QRect(4, 52, 50, 60)},
        {kHidden, ControlKind::Progress, "", QRect(4, 90, 50, 8), kStyleHidden | kStyleDisabled},
    };
    return t;
}

// Records what arrives by ID.
class RecordingDialog : public TemplateDialog {
public:
    RecordingDialog() : TemplateDialog(smallTemplate()) {}
    std::vector<int> commands;
    std::vector<int> timers;
    int closes = 0;
    std::vector<QPoint> downs;

protected:
    // The ID is noted before the base class handles it, because handling the cancel command ends
    // the dialog.
    void onCommand(int id) override
    {
        commands.push_back(id);
        TemplateDialog::onCommand(id);
    }
    // Killing the timer on its first arrival makes each ID appear once; otherwise a repeating
    // timer would keep adding entries.
    void onTimer(int id) override
    {
        timers.push_back(id);
        killWindowTimer(id);
    }
    void onClose() override
    {
        ++closes;
        TemplateDialog::onClose();
    }
    void onLButtonDown(const QPoint& p) override { downs.push_back(p); }
};

}  // namespace

TEST(TemplateDialog, ControlsCarryTheirIdsAndStyles)
{
    RecordingDialog dialog;
    // The casts give all elements one type, which the loop needs to deduce the braced list.
    for (int id : {int(kButton), int(kCheck), kIdCancelCommand, int(kPicture), int(kCombo), int(kHidden)}) {
        ASSERT_NE(dialog.control(id), nullptr) << id;
        EXPECT_EQ(dialog.findChild<QWidget*>(QString::number(id)), dialog.control(id));
    }
    EXPECT_FALSE(dialog.isControlVisible(kHidden));
    EXPECT_FALSE(dialog.isControlEnabled(kHidden));
    EXPECT_TRUE(dialog.isControlEnabled(kButton));
    EXPECT_NE(dialog.picture(kPicture), nullptr);
    // Dialog units scale with the font: the picture is twice as wide as the buttons.
    EXPECT_NEAR(dialog.controlRect(kPicture).width(), 2 * dialog.controlRect(kButton).width(), 2);
}

TEST(TemplateDialog, CheckButtonsKeepTheCheckTheCodeSets)
{
    RecordingDialog dialog;
    dialog.show();
    auto* check = qobject_cast<QPushButton*>(dialog.control(kCheck));
    // A click alone sends the command but leaves the check unchanged, in either state; only
    // setCheck changes it.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(dialog.isChecked(kCheck));
    dialog.setCheck(kCheck, true);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(dialog.isChecked(kCheck));
    EXPECT_EQ(dialog.commands, (std::vector<int>{kCheck, kCheck}));
}

TEST(TemplateDialog, OnlyTheUsersSelectionIsACommand)
{
    RecordingDialog dialog;
    dialog.show();
    auto* combo = qobject_cast<QComboBox*>(dialog.control(kCombo));
    combo->addItems({"AP", "PA", "LL"});
    combo->setCurrentIndex(2);
    EXPECT_TRUE(dialog.commands.empty());
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so emitting it
    // here stands for the user picking "PA".
    emit combo->activated(1);
    EXPECT_EQ(dialog.commands, std::vector<int>{kCombo});
}

TEST(TemplateDialog, EscIsTheExitCommandAndTheCloseBoxHasItsOwnHandler)
{
    {
        RecordingDialog dialog;
        // Queued before exec(), which blocks; the key press runs once the dialog's own event loop
        // has started.
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.commands, std::vector<int>{kIdCancelCommand});
        EXPECT_EQ(dialog.closes, 0);
    }
    {
        RecordingDialog dialog;
        QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
        dialog.exec();
        EXPECT_TRUE(dialog.commands.empty());
        EXPECT_EQ(dialog.closes, 1);
    }
}

TEST(TemplateDialog, TimersArriveByIdAndStopWhenKilled)
{
    RecordingDialog dialog;
    EXPECT_FALSE(dialog.hasAnyWindowTimer());
    dialog.setWindowTimer(105, 5);
    // Started second but with the shorter interval, so 300 is expected before 105.
    dialog.setWindowTimer(300, 1);
    EXPECT_TRUE(dialog.hasWindowTimer(105));
    WAIT_UNTIL(dialog.timers.size() == size_t(2), 5000);
    EXPECT_EQ(dialog.timers, (std::vector<int>{300, 105}));
    EXPECT_FALSE(dialog.hasWindowTimer(105));
    EXPECT_FALSE(dialog.hasAnyWindowTimer());
    // Several intervals long, so a timer that was still running would show up as a third entry.
    QTest::qWait(30);
    EXPECT_EQ(dialog.timers.size(), 2u);
}

TEST(TemplateDialog, PicturesShowTheirRetainedImageAndPassClicksToTheDialog)
{
    RecordingDialog dialog;
    dialog.show();
    PictureControl* picture = dialog.picture(kPicture);
    {
        // The inner block ends the painter before the canvas is shown.
        QPainter p(&picture->canvas());
        p.fillRect(QRect(0, 0, 10, 10), QColor(255, 0, 0));
    }
    picture->repaintNow();
    const QImage shown = picture->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(0, 0, 0));

    // Sent to the window rather than to the picture, so Qt picks the receiving widget. The dialog
    // must get the point in its own coordinates, not as (3, 4) within the picture.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, picture->geometry().topLeft() + QPoint(3, 4));
    ASSERT_EQ(dialog.downs.size(), 1u);
    EXPECT_EQ(dialog.downs[0], picture->geometry().topLeft() + QPoint(3, 4));
}
