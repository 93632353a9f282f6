// The colour picker service and its recorder for tests.

#include "platform/widgets/ColorPicker.h"
#include "testsupport/RecordingColorPicker.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ColorPicker, TheRecorderAnswersForItsLifetimeAndRecordsWhereEachRequestStarted)
{
    // Taken before the recorder exists, to compare with the service in force once its scope has
    // ended.
    ColorPickerService* desktop = &colorPicker();
    {
        testsupport::RecordingColorPicker recorder;
        EXPECT_EQ(&colorPicker(), &recorder);
        // Plans are used up in order: the first request gets red, the second the cancel, and the
        // third finds none left.
        recorder.planChoice(QColor(255, 0, 0));
        recorder.planCancel();

        const ColorChoice chosen = colorPicker().pickColor(nullptr, QColor(0, 0, 255));
        EXPECT_EQ(chosen.outcome, ColorChoice::Outcome::Chosen);
        EXPECT_EQ(chosen.colour, QColor(255, 0, 0));
        EXPECT_EQ(colorPicker().pickColor(nullptr, QColor(1, 2, 3)).outcome, ColorChoice::Outcome::Cancelled);
        // Nothing planned: cancelled.
        EXPECT_EQ(colorPicker().pickColor(nullptr, QColor(4, 5, 6)).outcome, ColorChoice::Outcome::Cancelled);
        // The starting colours of cancelled requests are recorded too, so three requests give
        // three entries in call order.
        const std::vector<QColor> starts = {QColor(0, 0, 255), QColor(1, 2, 3), QColor(4, 5, 6)};
        EXPECT_EQ(recorder.requests(), starts);
    }
    EXPECT_EQ(&colorPicker(), desktop);
}
