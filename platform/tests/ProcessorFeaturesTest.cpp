/*
 * Compares the processor feature query with what x86-64 guarantees and with the compiler's own
 * check; an unknown number gives false.
 */
#include "platform/ProcessorFeatures.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ProcessorFeatures, ReportsWhatTheProcessorHas)
{
#if defined(__x86_64__)
    // Every x86-64 processor has MMX, SSE and SSE2.
    EXPECT_TRUE(isProcessorFeaturePresent(kPfMmxInstructionsAvailable));
    EXPECT_TRUE(isProcessorFeaturePresent(kPfXmmiInstructionsAvailable));
    EXPECT_TRUE(isProcessorFeaturePresent(kPfXmmi64InstructionsAvailable));
    // 3DNow! is not part of the x86-64 baseline, so the expected value is asked at run time.
    EXPECT_EQ(isProcessorFeaturePresent(kPf3DNowInstructionsAvailable), __builtin_cpu_supports("3dnow") != 0);
#endif
    EXPECT_FALSE(isProcessorFeaturePresent(9999));
}

}  // namespace
