// The slice blocks of the preparation stages: every slice exactly once, on any thread
// count, however the count divides.

#include "lumivol/render/ParallelSlices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace lumivol {

TEST(ParallelSlices, EverySliceIsHandedOutExactlyOnce)
{
    for (int threads : {1, 3, 8, 64}) {
        SetRenderThreadCount(threads);
        for (int count : {0, 1, 7, 33, 256, 1001}) {
            const auto visits = std::make_unique<std::atomic<int>[]>(count + 1);
            ForEachSliceBlock(count, [&](int first, int last) {
                ASSERT_LE(0, first);
                ASSERT_LT(first, last);
                ASSERT_LE(last, count);
                for (int k = first; k < last; ++k)
                    ++visits[k];
            });
            for (int k = 0; k < count; ++k)
                EXPECT_EQ(visits[k].load(), 1) << count << " slices on " << threads << " threads, slice " << k;
        }
    }
    SetRenderThreadCount(0);
}

}  // namespace lumivol
