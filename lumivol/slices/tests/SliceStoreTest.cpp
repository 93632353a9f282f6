// The slice store never ends up half filled, and never frees slices it does not own.

#include "lumivol/slices/SliceStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumivol {

namespace {

TEST(SliceStore, AllocatesWritableSlicesAndReplacesAnOldStore)
{
    CSliceStore store;
    ASSERT_TRUE(store.AllocateSlices(3, 4, 2));
    EXPECT_EQ(store.SliceCount, 3);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 8; ++i)
            store.Slices[s][i] = static_cast<qint16>(s * 100 + i);
    EXPECT_EQ(store.Slices[2][7], 207);

    ASSERT_TRUE(store.AllocateSlices(1, 512, 512));
    EXPECT_EQ(store.SliceCount, 1);
    store.Slices[0][512 * 512 - 1] = -1;
    store.FreeSlices();
    EXPECT_EQ(store.Slices, nullptr);
    EXPECT_EQ(store.SliceCount, 0);
}

TEST(SliceStore, RefusedSizesLeaveTheStoreEmpty)
{
    const struct {
        int count, columns, rows;
    } cases[] = {{4, 0, 512}, {4, 512, -1}, {-1, 8, 8}};
    for (const auto& c : cases) {
        CSliceStore store;
        ASSERT_TRUE(store.AllocateSlices(2, 8, 8));
        EXPECT_FALSE(store.AllocateSlices(c.count, c.columns, c.rows)) << c.count << " " << c.columns;
        EXPECT_EQ(store.Slices, nullptr);
        EXPECT_EQ(store.SliceCount, 0);
    }
}

TEST(SliceStore, SlicesItDoesNotOwnAreLeftAlone)
{
    // A host link points the table at memory it does not own and leaves the count at 0.
    std::vector<qint16> mapped(16, 7);
    CSliceStore store;
    store.Slices = new qint16*[2]{mapped.data(), mapped.data() + 8};
    store.SliceCount = 0;
    store.FreeSlices();
    EXPECT_EQ(store.Slices, nullptr);
    EXPECT_EQ(mapped[15], 7);
}

}  // namespace

}  // namespace lumivol
