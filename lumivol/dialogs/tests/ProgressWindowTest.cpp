// The progress window's repaints while a load keeps the user-interface thread busy.

#include "lumivol/dialogs/ProgressWindow.h"
#include "lumivol/dialogs/RepaintThrottle.h"
#include "testsupport/widgets/PaintCounter.h"

#include <gtest/gtest.h>

#include <QTest>

namespace lumivol {

namespace {

TEST(RepaintThrottle, PaintsAtMostEveryFortyMillisecondsButNeverMissesAnEdge)
{
    struct Step {
        const char* what;
        qint64 nowMs;
        int percent;
        bool captionChanged;
        bool painted;
    };
    const Step steps[] = {
        {"first step", 1000, 0, false, true},
        {"soon after", 1005, 1, false, false},
        {"39 ms after the paint", 1039, 2, false, false},
        {"40 ms after the paint", 1040, 3, false, true},
        {"soon after again", 1041, 4, false, false},
        {"new caption", 1042, 4, true, true},
        {"soon after the caption", 1043, 50, false, false},
        {"last step", 1044, 100, false, true},
        {"a new pass starts", 1045, 0, false, true},
        {"soon after the new pass", 1046, 1, false, false},
    };
    lumivol::RepaintThrottle throttle;
    for (const Step& s : steps)
        EXPECT_EQ(throttle.Due(s.nowMs, s.percent, s.captionChanged), s.painted) << s.what;
}

// A load of 400 slices reports 400 steps within a few milliseconds here: only a few
// are painted, and the window still holds the last one.
TEST(ProgressWindow, ManyQuickStepsPaintAFewTimesAndEndOnTheLast)
{
    QWidget parent;
    parent.resize(500, 200);
    lumivol::CProgressWindow window(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QCoreApplication::processEvents();
    testsupport::PaintCounter counter(&window);
    for (int k = 0; k < 400; ++k)
        window.SetProgress(QStringLiteral("Decoding"), k * 100 / 400);
    EXPECT_GE(counter.count, 1);
    EXPECT_LT(counter.count, 100);
    const int before = counter.count;
    window.SetProgress(QStringLiteral("Decoding"), 100);
    EXPECT_GT(counter.count, before) << "the last step is always painted";
    EXPECT_EQ(window.position(), 100);
    EXPECT_EQ(window.caption(), QStringLiteral("Decoding"));
}

}  // namespace

}  // namespace lumivol
