// The preset store: built-in slots for a fresh installation, stored slots read back,
// and a damaged slot replaced whole by its defaults while the others keep theirs.

#include "lumivol/presets/PresetStore.h"

#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstring>

namespace lumivol {

namespace {

platform::Profile& Settings() { return platform::applicationProfile(); }

// Compares field by field because the record has padding after its flags and an unused element 0
// in each array, neither of which should decide equality. Doubles are compared exactly.
bool SameSlot(const PrismoSettings& a, const PrismoSettings& b)
{
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        if (a.low[k] != b.low[k] || a.high[k] != b.high[k] || a.brightness[k] != b.brightness[k] ||
            a.slope[k] != b.slope[k] || a.transparency[k] != b.transparency[k] || a.colour[k] != b.colour[k] ||
            a.use[k] != b.use[k])
            return false;
    }
    return true;
}

// Saves slot `slot` from `values` through the editor's path.
void Save(int slot, const PresetEditorValues& values, ColorRef colour = 0x123456)
{
    PresetStore store;
    // SavePreset takes its section from CurrentSlot, so this has to be set before saving.
    store.CurrentSlot = slot;
    // Adding k gives each range its own colour, 0x123457 for range 1 up to 0x12345A for range 4,
    // so a mix-up between ranges would show.
    for (int k = 1; k <= PrismoSettings::kRanges; ++k)
        store.CurrentColours[k] = colour + k;
    store.SavePreset(values);
}

// Each test starts from a fresh profile: the slots another test saved are not its own.
class Presets : public ::testing::Test {
protected:
    // If there is no file yet, remove just returns false, which is ignored.
    void SetUp() override { QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Norvane/registry.reg")); }
};

// Each range gets different values that pass all of the loader's checks. Range 1 is used, from
// -100 to 1500, at 12.5 percent transparency and brightness 20; range 4 is unused, from -400 to
// 3000, at 50 percent and brightness 80. The transparencies need at most two decimals, so the
// stored text loses nothing.
PresetEditorValues SampleValues()
{
    PresetEditorValues values;
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        values.use[k] = k % 2 == 1;
        values.low[k] = -100 * k;
        values.high[k] = 1000 + 500 * k;
        values.transparency[k] = 12.5 * k;
        values.brightness[k] = 20 * k;
    }
    return values;
}

TEST_F(Presets, FreshInstallationGivesTheBuiltInSlotsAndWritesNothing)
{
    PresetStore store;
    store.CurrentSlot = 3;
    store.LoadPresets();
    for (int slot = 0; slot < kPresetSlotCount; ++slot)
        EXPECT_TRUE(SameSlot(store.Slots[slot], BuiltInPreset(slot))) << slot;
    // This is range 1 of slot 3. Slot 6, loaded last, has 0x0080FF there, so the check fails if
    // loading leaves the last slot's colours behind.
    EXPECT_EQ(store.CurrentColours[1], 0x93E7FFu);
    // Both bounds started at 0, which loading turns into the mark for an unknown range.
    EXPECT_EQ(store.DatasetMin, PresetStore::kNoDatasetRange);
    // The getInt fallback comes back, as loading the defaults did not store them.
    EXPECT_EQ(Settings().getInt(PresetStore::SectionName(1), QStringLiteral("RangeLow1"), -9999), -9999);
    EXPECT_EQ(PresetStore::SectionName(4), QStringLiteral("Prismo Settings004"));
}

TEST_F(Presets, SavedSlotReadsBackWithItsTextsInTheCLocale)
{
    Save(2, SampleValues());
    // Looks at the raw text, which must have two decimals and a full stop, before any parsing can
    // hide a difference.
    EXPECT_EQ(Settings().getString(PresetStore::SectionName(2), QStringLiteral("Range1Transp"), QString()),
              QStringLiteral("12.50"));
    PresetStore store;
    // No dataset range is set, so the bounds must come back unclamped.
    store.LoadPresets();
    const PrismoSettings& slot = store.Slots[2];
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        EXPECT_EQ(slot.use[k], k % 2 == 1);
        EXPECT_EQ(slot.low[k], -100 * k);
        EXPECT_EQ(slot.high[k], 1000 + 500 * k);
        EXPECT_DOUBLE_EQ(slot.transparency[k], 12.5 * k);
        // The editor's values carry no slope; 0.1 comes from the fixed text that SavePreset
        // writes.
        EXPECT_DOUBLE_EQ(slot.slope[k], 0.1) << "the editor always saves 0.1";
        EXPECT_EQ(slot.colour[k], 0x123456u + k);
        EXPECT_EQ(slot.brightness[k], 20 * k);
    }
}

// One damaged value replaces that slot by its defaults; the other slots keep theirs.
TEST_F(Presets, DamagedSlotFallsBackWhole)
{
    // Each row damages one entry of slot 5. The integers 10 and -9999 are the loader's own marks
    // for absence, so storing them has the same effect as a missing entry. The rows that expect no
    // fallback pin the limits: 50 is still a valid slope, and transparency has no lower limit.
    const struct {
        const char* name;
        const char* key;
        const char* text;  // null: stored as the integer below
        int number;
        bool fallsBack;
    } cases[] = {
        {"slope above 50", "Range3Slope", "51", 0, true},
        {"empty slope", "Range3Slope", "", 0, true},
        {"slope of 50", "Range3Slope", "50", 0, false},
        {"absent use flag", "UseRange2", nullptr, 10, true},
        {"absent slot mark", "RangeLow1", nullptr, -9999, true},
        {"transparency above 100", "Range4Transp", "100.5", 0, true},
        {"negative transparency", "Range4Transp", "-20", 0, false},
    };
    for (const auto& c : cases) {
        // Saving both slots again on every pass repairs the damage done by the previous row, so
        // each row is tested alone.
        for (int slot : {1, 5})
            Save(slot, SampleValues());
        const QString section = PresetStore::SectionName(5);
        if (c.text)
            Settings().writeString(section, QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        else
            Settings().writeInt(section, QString::fromLatin1(c.key), c.number);
        PresetStore store;
        store.LoadPresets();
        // A slot that is kept holds the sample values, whose first low of -100 differs from the
        // built-in -500, so equality can only mean that the defaults were taken.
        EXPECT_EQ(SameSlot(store.Slots[5], BuiltInPreset(5)), c.fallsBack) << c.name;
        // The built-in low of this range is 400, so -200 proves that the stored slot survived.
        EXPECT_EQ(store.Slots[1].low[2], -200) << c.name << ": slot 1 keeps its values";
    }
}

TEST_F(Presets, BoundsAreClampedToTheDatasetRangeWhenOneIsKnown)
{
    PresetEditorValues values = SampleValues();
    // These two bounds lie outside the range of -1000 to 3000 set below, one on each side.
    values.low[1] = -2000;
    values.high[1] = 3500;
    Save(1, values);
    PresetStore clamped;
    clamped.DatasetMin = -1000;
    clamped.DatasetMax = 3000;
    clamped.LoadPresets();
    EXPECT_EQ(clamped.Slots[1].low[1], -1000);
    EXPECT_EQ(clamped.Slots[1].high[1], 3000);
    PresetStore unclamped;
    // The same stored slot gives the full bounds here, which shows that the first load clamped its
    // own copy and left the profile alone.
    unclamped.LoadPresets();
    EXPECT_EQ(unclamped.Slots[1].low[1], -2000);
    EXPECT_EQ(unclamped.Slots[1].high[1], 3500);
}

// A series whose highest value is below the built-in tops: the defaults a slot takes
// (an absent slot, a damaged one, Reset To Defaults) are clamped as stored values are.
TEST_F(Presets, DefaultsAreClampedToTheDatasetRangeToo)
{
    // With every slot stored, slots 2 and 3 fall back only because of the two writes below.
    for (int slot = 0; slot < kPresetSlotCount; ++slot)
        Save(slot, SampleValues());
    Settings().writeInt(PresetStore::SectionName(2), QStringLiteral("RangeLow1"), -9999);
    Settings().writeString(PresetStore::SectionName(3), QStringLiteral("Range3Slope"), QStringLiteral("51"));
    PresetStore store;
    store.DatasetMin = -500;
    store.DatasetMax = 1200;
    store.LoadPresets();
    // Slot 4 was loaded properly from its section; this call covers the third way to the defaults,
    // a direct reset.
    store.SetDefaultPreset(4);
    for (int slot : {2, 3, 4})
        for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
            // Slot 3 shows both ends: the low of range 1 rises from -720 to -500, and range 3,
            // from 1800 to 3000, collapses to 1200 at both bounds.
            EXPECT_EQ(store.Slots[slot].low[k], std::clamp<int>(BuiltInPreset(slot).low[k], -500, 1200)) << slot;
            EXPECT_EQ(store.Slots[slot].high[k], std::clamp<int>(BuiltInPreset(slot).high[k], -500, 1200)) << slot;
        }
    EXPECT_EQ(store.Slots[4].high[4], 1200) << "a top of 3000 comes down to the dataset's highest value";
    // Without a dataset range nothing is clamped.
    PresetStore unclamped;
    // LoadPresets has not run, so both bounds are still 0 and the clamp itself must treat that as
    // unknown.
    unclamped.SetDefaultPreset(4);
    EXPECT_TRUE(SameSlot(unclamped.Slots[4], BuiltInPreset(4)));
}

TEST_F(Presets, IdentifySlotUsesOnlyItsFourthRange)
{
    Save(0, SampleValues());  // ranges 1 and 3 stored as used
    PresetStore store;
    store.LoadPresets();
    // The stored flags are on for ranges 1 and 3 and off for range 4, so the result has to differ
    // from them in three places.
    const bool expected[5] = {false, false, false, false, true};
    for (int k = 1; k <= PrismoSettings::kRanges; ++k)
        EXPECT_EQ(store.Slots[0].use[k], expected[k]) << k;
    // The built-in low would be 400, so the slot did not fall back to its defaults.
    EXPECT_EQ(store.Slots[0].low[2], -200) << "the slot itself is the stored one";
}

TEST_F(Presets, RangeColourFallsBackOnlyThroughGetRangeColor)
{
    Save(1, SampleValues());
    PresetStore store;
    store.CurrentSlot = 1;
    // As a signed integer this is stored as -1, the value GetRangeColor takes for an absent entry.
    store.SetRangeColor(2, 0xFFFFFFFF);
    EXPECT_EQ(store.GetRangeColor(2), 0xFF0000u);
    EXPECT_EQ(store.GetRangeColor(1), 0x123457u);
    store.LoadPresets();
    // Loading has no such rule and keeps the stored bits as the colour.
    EXPECT_EQ(store.Slots[1].colour[2], 0xFFFFFFFFu);
    PresetStore fresh;
    // Slot 6 was never saved in this test, so its colour entry is really absent and range 4 gives
    // red.
    fresh.CurrentSlot = 6;
    EXPECT_EQ(fresh.GetRangeColor(4), 0xFFu);
}

// Every range of every slot, as the table of built-in presets gives it.
TEST(BuiltInPresets, EveryRangeIsAsTheTableGivesIt)
{
    struct Row {
        int slot, range, low, high;
        bool use;
        ColorRef colour;
        double transparency, slope;
        int brightness;
    };
    // Seven slots of four ranges, written out as literals so that the expected values do not
    // depend on the code under test.
    const Row table[] = {
        {0, 1, -500, 100, false, 0x8080FF, 20.0, 20.0, 45},
        {0, 2, 400, 1000, false, 0x48C2F7, 30.0, 20.0, 45},
        {0, 3, 1800, 3000, false, 0xFFFFFF, 10.0, 30.5, 55},
        {0, 4, 560, 3500, true, 0xFF0000, 0.0, 5.0, 100},
        {1, 1, -500, 100, false, 0x8080FF, 20.0, 20.0, 45},
        {1, 2, 400, 1300, true, 0x48C2F7, 70.0, 20.0, 40},
        {1, 3, 1400, 2500, true, 0xFFFFFF, 1.0, 30.5, 40},
        {1, 4, 560, 3500, false, 0xFFFF, 0.0, 5.0, 100},
        {2, 1, -500, 100, false, 0x8080FF, 90.0, 5.0, 100},
        {2, 2, 301, 4000, true, 0x4896DC, 0.0, 20.0, 50},
        {2, 3, 1800, 3000, false, 0xFFFFFF, 60.0, 50.0, 100},
        {2, 4, 560, 3500, false, 0xFFFF, 0.0, 5.0, 100},
        {3, 1, -720, 0, true, 0x93E7FF, 0.0, 10.0, 37},
        {3, 2, 100, 200, true, 0x93E7FF, 0.0, 20.0, 37},
        {3, 3, 1800, 3000, false, 0xFFFFFF, 30.0, 20.0, 100},
        {3, 4, 560, 3500, false, 0xFFFF, 30.0, 5.0, 100},
        {4, 1, -700, -100, true, 0x0080FF, 2.0, 20.0, 55},
        {4, 2, 600, 1000, false, 0x48C2F7, 0.0, 30.0, 50},
        {4, 3, 0, 3000, true, 0xC0C0C0, 80.0, 20.0, 50},
        {4, 4, 560, 3500, false, 0xFFFF, 0.0, 5.0, 100},
        {5, 1, -500, 100, false, 0x8080FF, 90.0, 5.0, 100},
        {5, 2, 250, 1700, true, 0x4896DC, 0.0, 10.0, 50},
        {5, 3, 1800, 3000, false, 0xFFFFFF, 60.0, 50.0, 100},
        {5, 4, 560, 3500, false, 0xFFFF, 0.0, 5.0, 100},
        {6, 1, -700, -100, true, 0x0080FF, 75.0, 20.0, 55},
        {6, 2, 600, 1000, false, 0x48C2F7, 0.0, 30.0, 50},
        {6, 3, 0, 3000, true, 0xC0C0C0, 80.0, 20.0, 50},
        {6, 4, 560, 3500, false, 0xFFFF, 0.0, 5.0, 100},
    };
    for (const Row& r : table) {
        const PrismoSettings& preset = BuiltInPreset(r.slot);
        const int k = r.range;
        // Adds the slot and range to any failure message below, since all rows share the same
        // checks.
        SCOPED_TRACE(testing::Message() << "slot " << r.slot << " range " << k);
        EXPECT_EQ(preset.low[k], r.low);
        EXPECT_EQ(preset.high[k], r.high);
        EXPECT_EQ(preset.use[k], r.use);
        EXPECT_EQ(preset.colour[k], r.colour);
        EXPECT_DOUBLE_EQ(preset.transparency[k], r.transparency);
        EXPECT_DOUBLE_EQ(preset.slope[k], r.slope);
        EXPECT_EQ(preset.brightness[k], r.brightness);
    }
}

TEST(BuiltInPresets, RelatedSlotsDifferOnlyWhereTheyShould)
{
    // A copy is needed because BuiltInPreset returns a const reference to the preset.
    PrismoSettings sinus = BuiltInPreset(4);
    sinus.transparency[1] = 75.0;
    // Slots 4 and 6 may differ only in the transparency of range 1, 2 percent against 75, so a
    // change to one must be repeated in the other.
    EXPECT_TRUE(SameSlot(sinus, BuiltInPreset(6)));
    PrismoSettings bone = BuiltInPreset(2);
    bone.low[2] = 250;
    bone.high[2] = 1700;
    bone.slope[2] = 10.0;
    // Slots 2 and 5 may differ only in the bounds and slope of range 2.
    EXPECT_TRUE(SameSlot(bone, BuiltInPreset(5)));
}

}  // namespace

}  // namespace lumivol
