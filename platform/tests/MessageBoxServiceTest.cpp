/*
 * Checks how message boxes are answered without a window: by a default worked out from the flags,
 * by the fallback service that prints the box to stderr, and by a recorder that tests can give
 * answers in advance. Callers reach the current service through messageBoxes(). A recorder takes
 * the fallback's place there when it is created and gives it back when destroyed, so its scope
 * bounds its effect.
 */
#include "platform/MessageBoxService.h"
#include "testsupport/RecordingMessageBoxService.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace platform;

TEST(MessageBoxService, DefaultAnswerFollowsTheButtons)
{
    // The default-button flags count by position: the second button is No in a yes/no box but
    // Retry in abort/retry/ignore. Without such a flag the first button answers, and an icon flag
    // changes nothing.
    const struct {
        unsigned flags;
        int answer;
    } cases[] = {
        {kMbOk, kIdOk},
        {kMbOk | kMbIconExclamation, kIdOk},
        {kMbOkCancel, kIdOk},
        {kMbYesNo | kMbIconQuestion, kIdYes},
        {kMbYesNo | kMbIconQuestion | kMbDefButton2, kIdNo},
        {kMbYesNoCancel | kMbDefButton3, kIdCancel},
        {kMbRetryCancel, kIdRetry},
        {kMbAbortRetryIgnore | kMbDefButton2, kIdRetry},
        // A default button the box lacks falls back to the first.
        {kMbOk | kMbDefButton3, kIdOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultMessageBoxAnswer(c.flags), c.answer) << std::hex << c.flags;
}

TEST(MessageBoxService, FallbackAnswersTheDefaultButton)
{
    EXPECT_EQ(&messageBoxes(), &fallbackMessageBoxService());
    // The capture has to begin before show(), as the fallback prints during that call.
    testing::internal::CaptureStderr();
    const int answer = messageBoxes().show("Do you want to clear the log?", "NorvaneLog",
                                           kMbYesNo | kMbIconQuestion | kMbDefButton2);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, kIdNo);
    EXPECT_NE(printed.find("NorvaneLog: Do you want to clear the log?"), std::string::npos);
}

TEST(MessageBoxService, RecorderRecordsAndAnswersAsPlanned)
{
    {
        testsupport::RecordingMessageBoxService recorder;
        EXPECT_EQ(&messageBoxes(), &recorder);
        recorder.planAnswer(kIdNo);
        EXPECT_EQ(messageBoxes().show("Stop?", "Cancel operation", kMbYesNo), kIdNo);
        EXPECT_EQ(messageBoxes().show("Again?", "", kMbYesNo), kIdYes);  // nothing planned: default
        ASSERT_EQ(recorder.count(), 2);
        // Copied by value, so the entry stays valid even if boxes() returns a temporary list.
        const auto first = recorder.boxes().front();
        EXPECT_EQ(first.text, QStringLiteral("Stop?"));
        EXPECT_EQ(first.caption, QStringLiteral("Cancel operation"));
        EXPECT_EQ(first.flags, unsigned(kMbYesNo));
        EXPECT_EQ(first.answer, kIdNo);
    }
    EXPECT_EQ(&messageBoxes(), &fallbackMessageBoxService());
}

TEST(MessageBoxService, RecorderTakesBoxesFromManyThreads)
{
    // The recorder must outlive the workers, which reach it through messageBoxes(). Four threads
    // show 50 boxes each, so a lost entry would leave the count below 200.
    testsupport::RecordingMessageBoxService recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                messageBoxes().show(QString::number(i), "worker", kMbOk);
        });
    }
    // Joined before the count is read, since only then are all boxes in.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(recorder.count(), 200);
}

}  // namespace
