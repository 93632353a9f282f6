// Trackbars in a template dialog: what the user does arrives with the trackbar codes
// the preset editor relies on (ThumbTrack while dragging, EndTrack at the end of every
// user change).

#include "platform/widgets/TemplateDialog.h"
#include "platform/widgets/Trackbar.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <utility>
#include <vector>

using namespace platform;

namespace {

constexpr int kSlider = 1052;

DialogTemplate trackbarTemplate()
{
    DialogTemplate t;
    t.caption = "Trackbar";
    t.size = QSize(220, 60);
    t.controls = {{kSlider, ControlKind::Trackbar, "", QRect(10, 10, 200, 20)}};
    return t;
}

using Scroll = std::pair<int, int>;  // code, position

// Records every scroll notification as a pair of code and position, in order of arrival. Tests
// compare the whole list, so a notification sent during construction would make them fail.
class ScrollDialog : public TemplateDialog {
public:
    // The window must be shown and laid out before a test asks for the thumb's place or sends
    // mouse events. EXPECT is used because the ASSERT macros cannot be used in a constructor.
    ScrollDialog() : TemplateDialog(trackbarTemplate())
    {
        // Zero lies a quarter of the way along this range, which leaves room to move in both
        // directions.
        bar()->setTrackRange(-1000, 3000);
        bar()->setPosition(0);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    Trackbar* bar() const { return trackbar(kSlider); }
    // Asks the current style where it draws the handle, so the tests hold no pixel positions of
    // their own. The result is in the trackbar's coordinates, as the QTest mouse calls expect.
    QPoint thumbCentre() const
    {
        QStyleOptionSlider option;
        option.initFrom(bar());
        option.orientation = Qt::Horizontal;
        option.minimum = bar()->minimum();
        option.maximum = bar()->maximum();
        option.sliderPosition = bar()->sliderPosition();
        option.sliderValue = bar()->value();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        return bar()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar()).center();
    }
    std::vector<Scroll> scrolls;

protected:
    // The trackbar must already hold the new position when the handler runs, so code that reads
    // the bar instead of the argument gets the same value.
    void onHScroll(int id, int code, int position) override
    {
        EXPECT_EQ(id, kSlider);
        EXPECT_EQ(bar()->position(), position);
        scrolls.emplace_back(code, position);
    }
};

}  // namespace

TEST(Trackbar, DraggingTheThumbTracksItAndEndsOnRelease)
{
    ScrollDialog dialog;
    const QPoint thumb = dialog.thumbCentre();
    QTest::mousePress(dialog.bar(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(dialog.bar(), thumb + QPoint(40, 0));
    QTest::mouseMove(dialog.bar(), thumb + QPoint(80, 0));
    QTest::mouseRelease(dialog.bar(), Qt::LeftButton, {}, thumb + QPoint(80, 0));

    ASSERT_GE(dialog.scrolls.size(), 4u);
    const size_t n = dialog.scrolls.size();
    // Leaves out the last two entries, which are checked separately: with four entries, only 0 and
    // 1 must be ThumbTrack.
    for (size_t i = 0; i + 2 < n; ++i)
        EXPECT_EQ(dialog.scrolls[i].first, Trackbar::kThumbTrack) << i;
    EXPECT_EQ(dialog.scrolls[n - 2].first, Trackbar::kThumbPosition);
    EXPECT_EQ(dialog.scrolls[n - 1].first, Trackbar::kEndTrack);
    // The exact value depends on the width of the groove and handle in the current style, so only
    // the direction is checked.
    EXPECT_GT(dialog.scrolls[n - 1].second, 0);
    EXPECT_EQ(dialog.scrolls[n - 1].second, dialog.bar()->position());
}

TEST(Trackbar, APageClickEndsOnRelease)
{
    ScrollDialog dialog;
    // Three pixels inside the right edge, well clear of the thumb, so the press lands on the
    // groove.
    const QPoint rightOfThumb(dialog.bar()->width() - 3, dialog.thumbCentre().y());
    QTest::mousePress(dialog.bar(), Qt::LeftButton, {}, rightOfThumb);
    QTest::mouseRelease(dialog.bar(), Qt::LeftButton, {}, rightOfThumb);
    // One page is a fifth of the range: 4000 / 5 = 800.
    const std::vector<Scroll> expected = {{Trackbar::kPageDown, 800}, {Trackbar::kEndTrack, 800}};
    EXPECT_EQ(dialog.scrolls, expected);
}

TEST(Trackbar, KeysMoveAsOnATrackbarAndEndOnRelease)
{
    struct Case {
        Qt::Key key;
        int code, position;
    };
    // Down and Page Down raise the position, the reverse of QSlider's default keys. Home and End
    // go to the ends of the range.
    const Case cases[] = {
        {Qt::Key_Right, Trackbar::kLineDown, 1},   {Qt::Key_Down, Trackbar::kLineDown, 1},
        {Qt::Key_Left, Trackbar::kLineUp, -1},     {Qt::Key_Up, Trackbar::kLineUp, -1},
        {Qt::Key_PageDown, Trackbar::kPageDown, 800}, {Qt::Key_PageUp, Trackbar::kPageUp, -800},
        {Qt::Key_Home, Trackbar::kTop, -1000},     {Qt::Key_End, Trackbar::kBottom, 3000},
    };
    ScrollDialog dialog;
    dialog.bar()->setFocus();
    for (const Case& c : cases) {
        // Each key starts again from 0, since the expected positions are counted from there;
        // clearing then drops what the previous key recorded.
        dialog.bar()->setPosition(0);
        dialog.scrolls.clear();
        QTest::keyPress(dialog.bar(), c.key);
        QTest::keyRelease(dialog.bar(), c.key);
        const std::vector<Scroll> expected = {{c.code, c.position}, {Trackbar::kEndTrack, c.position}};
        EXPECT_EQ(dialog.scrolls, expected) << c.key;
    }
}

TEST(Trackbar, PositionsTheCodeSetsAreNotReported)
{
    ScrollDialog dialog;
    dialog.bar()->setPosition(1234);
    // The new range no longer holds 1234, so the position is pulled back to 100. That change comes
    // from code too and must stay unreported.
    dialog.bar()->setTrackRange(0, 100);
    EXPECT_EQ(dialog.bar()->position(), 100);
    EXPECT_TRUE(dialog.scrolls.empty());
}
