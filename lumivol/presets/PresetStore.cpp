/*
 * Moves the preset slots between the application profile and memory. Loading reads a slot's
 * section field by field and rejects it at the first failed check, after which the built-in preset
 * replaces the whole slot. Bounds from either source pass through the same clamp, so the dataset
 * range has to be set before loading. Reading a slot and resetting one both overwrite the shared
 * current colours, while saving and the single-colour calls work on the section of CurrentSlot.
 */
#include "lumivol/presets/PresetStore.h"

#include "lumivol/settings/NumericCLocale.h"
#include "platform/Profile.h"

#include <algorithm>

namespace lumivol {

namespace {

// Doubles as the fallback passed to getInt and the mark of a missing slot, so a stored RangeLow1
// of -9999 also counts as absent.
constexpr int kAbsentSlotMark = -9999;
constexpr int kAbsentUseFlag = 10;
constexpr double kMaxSlope = 50.0;
constexpr double kMaxTransparency = 100.0;

// Entry 1 is never used as a bound: a missing RangeLow1 rejects the slot before the other lows are
// read.
const int kLowDefaults[5] = {0, kAbsentSlotMark, 1500, 1500, 560};
const int kHighDefaults[5] = {0, 900, 3000, 3000, 3000};
const ColorRef kColourDefaults[5] = {0, 0x3A598B, 0x5F5F5F, 0xFF00FF, 0xFFFF};
// GetRangeColor falls back to these, whereas ReadPreset uses kColourDefaults; range 4, for
// example, is red here and yellow there.
const ColorRef kColourFallbacks[5] = {0, 0xFFFF, 0xFF0000, 0xFF00, 0xFF};

QString Key(const char* format, int k)
{
    return QString::fromLatin1(format).arg(k);
}

platform::Profile& Settings()
{
    return platform::applicationProfile();
}

}  // namespace

// Pads the slot number with zeros to three digits, so slot 4 gives "Prismo Settings004".
QString PresetStore::SectionName(int slot)
{
    return QStringLiteral("Prismo Settings%1").arg(slot, 3, 10, QLatin1Char('0'));
}

void PresetStore::LoadPresets()
{
    // Two zero bounds become the explicit mark, which callers can see in both fields after
    // loading.
    if (DatasetMin == 0 && DatasetMax == 0)
        DatasetMin = DatasetMax = kNoDatasetRange;
    for (int slot = 0; slot < kPresetSlotCount; ++slot) {
        if (!ReadPreset(slot))
            SetDefaultPreset(slot);
    }
    // Every slot handled above left its own colours in CurrentColours, so without this copy those
    // of slot 6 would remain. The clamp guards the index only; CurrentSlot itself keeps its value.
    const int current = std::clamp(CurrentSlot, 0, kPresetSlotCount - 1);
    for (int k = 1; k <= PrismoSettings::kRanges; ++k)
        CurrentColours[k] = Slots[current].colour[k];
}

std::int16_t PresetStore::ClampToDataset(int value) const
{
    // Either bound at -1, or both at 0, switches the clamp off.
    const bool known = DatasetMin != kNoDatasetRange && DatasetMax != kNoDatasetRange && (DatasetMin != 0 || DatasetMax != 0);
    // With bounds -1000 and 3000, 3500 becomes 3000 and -2000 becomes -1000. Should the minimum
    // exceed the maximum, this nesting still yields the maximum, where std::clamp would be
    // undefined.
    if (known)
        value = std::min(std::max(value, static_cast<int>(DatasetMin)), static_cast<int>(DatasetMax));
    return static_cast<std::int16_t>(value);
}

bool PresetStore::ReadPreset(int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= kPresetSlotCount)
        return false;
    const QString section = SectionName(slotIndex);
    PrismoSettings& slot = Slots[slotIndex];
    const int firstLow = Settings().getInt(section, QStringLiteral("RangeLow1"), kAbsentSlotMark);
    if (firstLow == kAbsentSlotMark)
        return false;
    // From here on the slot is changed in place, so a later failed check leaves it half new;
    // LoadPresets then overwrites it with the defaults.
    slot.low[1] = ClampToDataset(firstLow);
    for (int k = 2; k <= PrismoSettings::kRanges; ++k)
        slot.low[k] = ClampToDataset(Settings().getInt(section, Key("RangeLow%1", k), kLowDefaults[k]));
    for (int k = 1; k <= PrismoSettings::kRanges; ++k)
        slot.high[k] = ClampToDataset(Settings().getInt(section, Key("RangeHigh%1", k), kHighDefaults[k]));
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        // Colours are stored as signed integers; the cast restores the bit pattern, so -1 reads
        // back as 0xFFFFFFFF.
        slot.colour[k] = static_cast<ColorRef>(
            Settings().getInt(section, Key("Range%1Color", k), static_cast<int>(kColourDefaults[k])));
        CurrentColours[k] = slot.colour[k];
    }
    if (!ReadSlopes(section, slot) || !ReadUseFlags(section, slotIndex, slot) ||
        !ReadTransparencies(section, slot))
        return false;
    for (int k = 1; k <= PrismoSettings::kRanges; ++k)
        slot.brightness[k] = Settings().getInt(section, Key("Brightness%1", k), 100);
    return true;
}

bool PresetStore::ReadSlopes(const QString& section, PrismoSettings& slot) const
{
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        // A missing entry reads as "0.0" and passes, but an entry stored as empty text rejects the
        // slot.
        const QString text = Settings().getString(section, Key("Range%1Slope", k), QStringLiteral("0.0"));
        if (text.isEmpty())
            return false;
        const double slope = ParseNumberW(text);
        // Both limits are themselves accepted: 50 passes, 51 does not.
        if (slope < 0.0 || slope > kMaxSlope)
            return false;
        slot.slope[k] = slope;
    }
    return true;
}

bool PresetStore::ReadUseFlags(const QString& section, int slotIndex, PrismoSettings& slot) const
{
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        const int flag = Settings().getInt(section, Key("UseRange%1", k), kAbsentUseFlag);
        // A stored 10 is taken as absent too; any other nonzero number means used.
        if (flag == kAbsentUseFlag)
            return false;
        slot.use[k] = flag != 0;
    }
    // This runs after the loop, so slot 0 still needs all four flags present even though their
    // values are replaced.
    if (slotIndex == 0) {
        // The Identify tool marks one range only: its fourth.
        for (int k = 1; k <= PrismoSettings::kRanges; ++k)
            slot.use[k] = (k == 4);
    }
    return true;
}

bool PresetStore::ReadTransparencies(const QString& section, PrismoSettings& slot) const
{
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        const QString fallback = k == 1 ? QStringLiteral("50.0") : QStringLiteral("0.0");
        const double transparency = ParseNumberW(Settings().getString(section, Key("Range%1Transp", k), fallback));
        // Only the upper limit is checked; a stored -20 is kept as it is.
        if (transparency > kMaxTransparency)
            return false;
        slot.transparency[k] = transparency;
    }
    return true;
}

// The defaults are kept within the dataset's values as stored values are: a series
// whose highest value is below a default's top still gets CT numbers it holds.
void PresetStore::SetDefaultPreset(int slot)
{
    PrismoSettings& target = Slots[std::clamp(slot, 0, kPresetSlotCount - 1)];
    // Copies the shared preset, so the clamping below changes this slot and not the built-in
    // values.
    target = BuiltInPreset(slot);
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        target.low[k] = ClampToDataset(target.low[k]);
        target.high[k] = ClampToDataset(target.high[k]);
    }
    for (int k = 1; k <= PrismoSettings::kRanges; ++k)
        CurrentColours[k] = BuiltInPreset(slot).colour[k];
}

QString PresetStore::TransparencyText(double percent)
{
    return FormatNumber("%3.2f", true, percent);
}

double PresetStore::StoredTransparency(double percent)
{
    // Going through the text rounds to two decimals: 33.333 comes back as 33.33.
    return ParseNumberW(TransparencyText(percent));
}

void PresetStore::SavePreset(const PresetEditorValues& values)
{
    // Only the profile is written; Slots keeps its old contents until the slot is read again.
    const QString section = SectionName(CurrentSlot);
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        Settings().writeInt(section, Key("UseRange%1", k), values.use[k] ? 1 : 0);
        Settings().writeInt(section, Key("RangeLow%1", k), values.low[k]);
        Settings().writeInt(section, Key("RangeHigh%1", k), values.high[k]);
        Settings().writeString(section, Key("Range%1Transp", k), TransparencyText(values.transparency[k]));
        Settings().writeString(section, Key("Range%1Slope", k), QStringLiteral("0.1"));
        // The colours come from CurrentColours, not from the editor's values, so they must belong
        // to the slot being saved.
        Settings().writeInt(section, Key("Range%1Color", k), static_cast<int>(CurrentColours[k]));
        Settings().writeInt(section, Key("Brightness%1", k), values.brightness[k]);
    }
}

ColorRef PresetStore::GetRangeColor(int k) const
{
    if (k < 1 || k > PrismoSettings::kRanges)
        return kColourFallbacks[1];
    // Reads the profile rather than Slots, so a colour written by SetRangeColor shows up without
    // reloading.
    const int stored = Settings().getInt(SectionName(CurrentSlot), Key("Range%1Color", k), -1);
    return stored == -1 ? kColourFallbacks[k] : static_cast<ColorRef>(stored);
}

void PresetStore::SetRangeColor(int k, ColorRef colour)
{
    if (k < 1 || k > PrismoSettings::kRanges)
        return;
    // CurrentColours is left unchanged, and a later SavePreset writes that array over this entry.
    Settings().writeInt(SectionName(CurrentSlot), Key("Range%1Color", k), static_cast<int>(colour));
}

}  // namespace lumivol
