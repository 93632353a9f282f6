// Series of any shape the loader takes, on a small screen too: long series of a few
// columns and rows, slices of many columns and few rows. Each projection view paints
// the volume at one scale along both of its axes, and the rendered view shows an object
// in its proportions at whatever sampling step the series asks for.

#include "DialogFixture.h"

#include <QComboBox>

#include <ostream>
#include <string>

using namespace lumivol;

namespace {

struct Screen {
    int width, workAreaHeight;
};
constexpr Screen kSmallScreen{1024, 728};  // 1024 x 768 less a task bar

// A bar of bone along the slices through the middle half of the columns and rows.
struct Shape {
    int columns, rows, slices;
    int BarLeft() const { return columns / 4; }
    int BarTop() const { return rows / 4; }
    int BarWidth() const { return columns * 3 / 4 - columns / 4; }
    int BarHeight() const { return rows * 3 / 4 - rows / 4; }
};

// Where a view paints the grey of a projection or of the rendering (the boxes, slab
// marks and the current view's frame are coloured), inside the outer 3 pixels that the
// frame takes.
QRect GreyBox(const QImage& canvas, int minimumGrey)
{
    QRect box;
    for (int y = 3; y < canvas.height() - 3; ++y)
        for (int x = 3; x < canvas.width() - 3; ++x) {
            const QRgb p = canvas.pixel(x, y);
            if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > minimumGrey)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Any lit pixel of the rendering inside the view's outer 3 pixels.
QRect LitBox(const QImage& canvas)
{
    QRect box;
    for (int y = 3; y < canvas.height() - 3; ++y)
        for (int x = 3; x < canvas.width() - 3; ++x)
            if (canvas.pixel(x, y) != qRgb(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

class LongSeriesViews : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        loadImageLibrary();
    }

    void openBar(const Shape& shape, Screen screen)
    {
        platform::setScreenOverride(32, screen.workAreaHeight, screen.width);
        holdHostNames();
        volume.assign(size_t(shape.slices), std::vector<int16_t>(size_t(shape.columns) * size_t(shape.rows), -1000));
        std::vector<const int16_t*> table;
        for (std::vector<int16_t>& slice : volume) {
            for (int y = shape.BarTop(); y < shape.BarTop() + shape.BarHeight(); ++y)
                for (int x = shape.BarLeft(); x < shape.BarLeft() + shape.BarWidth(); ++x)
                    slice[size_t(y) * size_t(shape.columns) + size_t(x)] = 1500;
            table.push_back(slice.data());
        }
        const host::HostHeader header{shape.slices, 0.2, 0.2, 0.2, -1000, 1500, shape.columns, shape.rows};
        ASSERT_TRUE(host.publish(header, table, shape.slices));
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        WAIT_UNTIL(atRest(), 10000);
    }

    void closeVolume()
    {
        dialog.reset();
        lumivolApp().FreeSlices();
    }

    QImage canvas(int control) const { return dialog->picture(control)->canvas(); }

    bool renderedAndZoomed() const
    {
        return dialog->Pictures().HasRenderedPicture && renderEngine() && atRest() && dialog->Pictures().ZoomedReady;
    }

    void renderFrom(int direction)
    {
        qobject_cast<QComboBox*>(dialog->control(IDC_VIEW_DIRECTION))->setCurrentIndex(direction);
        dialog->sendCommand(IDC_VIEW_DIRECTION);
        WAIT_UNTIL(renderedAndZoomed(), 20000);
    }
};

struct ProjectionCase {
    const char* name;
    Shape shape;
    Screen screen;
    bool maximum = false;  // the maximum projection instead of the radiograph-like mean
};

void PrintTo(const ProjectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProjectionViews : public LongSeriesViews, public ::testing::WithParamInterface<ProjectionCase> {};

// The bar's place in each picture at the display scale: "CC" holds column c at c + 1
// and row r at r; "AP" column c at c + 1, "LL" row r at r, both the display slices
// 1 to n - 2 from the top (the walk leaves the outer slices out).
TEST_P(ProjectionViews, PaintTheVolumeAtOneScaleAlongBothAxes)
{
    const Shape& s = GetParam().shape;
    openBar(s, GetParam().screen);
    dialog->sendCommand(GetParam().maximum ? IDC_MIP : IDC_RADIOGRAPH);
    WAIT_UNTIL(atRest(), 10000);
    const ViewState& view = dialog->View();
    const double scale = view.geometry.DisplayScale;
    struct Expected {
        const char* name;
        int control;
        double left, top, width, height;  // in voxels of the picture
    };
    const Expected views[] = {
        {"CC", IDC_CC_VIEW, s.BarLeft() + 1.0, double(s.BarTop()), double(s.BarWidth()), double(s.BarHeight())},
        {"AP", IDC_AP_VIEW, s.BarLeft() + 1.0, 1.0, double(s.BarWidth()), s.slices - 2.0},
        {"LL", IDC_LL_VIEW, double(s.BarTop()), 1.0, double(s.BarHeight()), s.slices - 2.0},
    };
    const QRect inside(3, 3, view.geometry.ViewWidth - 6, view.geometry.ViewHeight - 6);
    for (const Expected& e : views) {
        SCOPED_TRACE(e.name);
        // What of the bar the frame of the view leaves to see.
        const QRectF bar(e.left * scale, e.top * scale, e.width * scale, e.height * scale);
        const QRectF expected = bar.intersected(QRectF(inside));
        ASSERT_FALSE(expected.isEmpty());
        const QRect shown = GreyBox(canvas(e.control), 100);
        ASSERT_FALSE(shown.isEmpty()) << "the view shows nothing of the bar";
        EXPECT_NEAR(shown.left(), expected.left(), 1.0);
        EXPECT_NEAR(shown.top(), expected.top(), 1.0);
        EXPECT_NEAR(shown.right() + 1, expected.right(), 1.0);
        EXPECT_NEAR(shown.bottom() + 1, expected.bottom(), 1.0);
    }
    EXPECT_EQ(boxes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SmallScreen, ProjectionViews,
    ::testing::Values(ProjectionCase{"LongSeries", {16, 16, 600}, kSmallScreen},
                      ProjectionCase{"LongSeriesMaximum", {16, 16, 600}, kSmallScreen, true},
                      ProjectionCase{"WideSlices", {1000, 24, 16}, kSmallScreen},
                      ProjectionCase{"ShortSeries", {48, 40, 12}, kSmallScreen},
                      ProjectionCase{"LongSeriesOnALargeScreen", {16, 16, 600}, {2560, 1160}}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

// How the rendered view shows the bar: its width from the front ("AP") and from the
// side ("LL"), its section from above ("Up").
struct SeenBar {
    int front = 0, side = 0;
    QSize above;
};

class RenderedBar : public LongSeriesViews {
protected:
    void renderBar(const Shape& shape, double expectedStep, SeenBar& seen)
    {
        openBar(shape, kSmallScreen);
        dialog->sendCommand(IDC_CALCULATE_PRISMO);
        WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderEngine() && atRest(), 20000);
        EXPECT_EQ(dialog->View().rendered.SamplingStep, expectedStep) << shape.slices;
        renderFrom(0);
        seen.front = LitBox(canvas(IDC_RENDERED_VIEW)).width();
        renderFrom(2);
        seen.side = LitBox(canvas(IDC_RENDERED_VIEW)).width();
        renderFrom(4);
        seen.above = LitBox(canvas(IDC_RENDERED_VIEW)).size();
        EXPECT_EQ(boxes.count(), 0);
        closeVolume();
    }
};

// A series too long for a rendering at every voxel renders at every second one; the
// bar keeps its width from the front and the side and its square section from above,
// as the same bar in a shorter series rendered at every voxel shows it. (The box of the
// views takes 80 % of the slices: 1040 of 1300 do not fit VolPack at step 1.)
TEST_F(RenderedBar, KeepsItsProportionsAtASamplingStep)
{
    SeenBar atStepOne, atStepTwo;
    ASSERT_NO_FATAL_FAILURE(renderBar({32, 32, 400}, 1.0, atStepOne));
    ASSERT_NO_FATAL_FAILURE(renderBar({32, 32, 1300}, 2.0, atStepTwo));
    EXPECT_NEAR(atStepOne.front, 16, 2);
    EXPECT_NEAR(atStepOne.side, 16, 2);
    EXPECT_NEAR(atStepOne.above.width(), 16, 2);
    EXPECT_NEAR(atStepOne.above.height(), 16, 2);
    EXPECT_NEAR(atStepTwo.front, atStepOne.front, 2);
    EXPECT_NEAR(atStepTwo.side, atStepOne.side, 2);
    EXPECT_NEAR(atStepTwo.above.width(), atStepOne.above.width(), 2);
    EXPECT_NEAR(atStepTwo.above.height(), atStepOne.above.height(), 2);
}

}  // namespace
