// An HU offset change moves the loaded CT values without losing one: a change that
// would push a value out of the store's range is refused whole, the no-data value
// never moves, and every accepted change can be taken back exactly.

#include "lumivol/setup/HuOffsetChange.h"
#include "lumivol/slices/SliceVolume.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumivol;

namespace {

// Two slices of four values: air, water, dense bone and the no-data value among them.
class SmallStore {
public:
    SmallStore() : m_values{{-1000, 0, 3000, kNoDataValue}, {-500, 1200, kNoDataValue, -1000}} {}

    StoreValues Values() { return {m_pointers, 2, 4}; }
    std::vector<std::vector<std::int16_t>> Now() const { return m_values; }

private:
    std::vector<std::vector<std::int16_t>> m_values;
    std::int16_t* m_pointers[2] = {m_values[0].data(), m_values[1].data()};
};

TEST(HuOffsetChange, TheAllowedDifferencesKeepEveryCtValueBelowTheNoDataValue)
{
    SmallStore store;
    const OffsetDifferences allowed = AllowedOffsetDifferences(store.Values());
    EXPECT_EQ(allowed.lowest, -32768 + 1000);
    EXPECT_EQ(allowed.highest, 32766 - 3000);

    const auto loaded = store.Now();
    for (const int refused : {allowed.highest + 1, allowed.lowest - 1, 32767, -32768, 65535}) {
        EXPECT_FALSE(ApplyOffsetDifference(store.Values(), refused)) << refused;
        EXPECT_EQ(store.Now(), loaded) << refused;
    }

    const std::optional<StoreRange> top = ApplyOffsetDifference(store.Values(), allowed.highest);
    ASSERT_TRUE(top);
    EXPECT_EQ(store.Now()[0], (std::vector<std::int16_t>{28766, 29766, 32766, kNoDataValue}));
    EXPECT_EQ(top->minimum, 28766);
    EXPECT_EQ(top->maximum, kNoDataValue);  // the dataset's range takes the no-data value in
}

// Offsets 0, then 32767, then -32768, then 0 again (each confirmed in the setup window)
// leave the loaded values as they were; so do changes to both ends and back.
TEST(HuOffsetChange, ChangesToTheEndsAndBackRestoreEveryValue)
{
    SmallStore store;
    const auto loaded = store.Now();
    EXPECT_FALSE(ApplyOffsetDifference(store.Values(), 32767));
    EXPECT_FALSE(ApplyOffsetDifference(store.Values(), -32768 - 32767));
    EXPECT_EQ(store.Now(), loaded);

    int total = 0;
    for (int step = 0; step < 3; ++step) {
        const OffsetDifferences allowed = AllowedOffsetDifferences(store.Values());
        const int d = step % 2 == 0 ? allowed.highest : allowed.lowest;
        ASSERT_TRUE(ApplyOffsetDifference(store.Values(), d)) << step;
        total += d;
    }
    ASSERT_TRUE(ApplyOffsetDifference(store.Values(), -total));
    EXPECT_EQ(store.Now(), loaded);
}

TEST(HuOffsetChange, AStoreWithoutCtValuesTakesAnyDifferenceAndChangesNothing)
{
    EXPECT_FALSE(ApplyOffsetDifference(StoreValues{}, 10));
    EXPECT_TRUE(AllowedOffsetDifferences(StoreValues{}).Allows(65535));

    std::vector<std::int16_t> noData(6, kNoDataValue);
    std::int16_t* slices[1] = {noData.data()};
    const StoreValues store{slices, 1, 6};
    EXPECT_TRUE(AllowedOffsetDifferences(store).Allows(-65535));
    const std::optional<StoreRange> range = ApplyOffsetDifference(store, -20000);
    ASSERT_TRUE(range);
    EXPECT_EQ(noData, std::vector<std::int16_t>(6, kNoDataValue));
    EXPECT_EQ(range->minimum, kNoDataValue);
}

TEST(HuOffsetChange, TheOffsetsTheSetupWindowCanAcceptStayWithinSixteenBits)
{
    struct Case {
        int atOpening;
        OffsetDifferences allowed;
        OffsetRange expected;
    };
    const Case cases[] = {
        {0, {-31768, 29766}, {-31768, 29766}},
        {-24, {-31768, 29766}, {-31792, 29742}},
        {-100, {-40000, 40000}, {-32768, 32767}},
        {32767, {-65535, 0}, {-32768, 32767}},
    };
    for (const Case& c : cases) {
        const OffsetRange r = AllowedHuOffsets(c.atOpening, c.allowed);
        EXPECT_EQ(r.lowest, c.expected.lowest) << c.atOpening;
        EXPECT_EQ(r.highest, c.expected.highest) << c.atOpening;
    }
}

}  // namespace
