/*
 * Turns a constant table of four ranges per slot into ready-made PrismoSettings and hands them out
 * by slot number. The table counts ranges from 0 and the settings count them from 1, so the
 * conversion shifts each row by one. All presets are built together on the first request and
 * shared, read-only, by later callers.
 */
#include "lumivol/presets/BuiltInPresets.h"

namespace lumivol {

namespace {

// The table fills these fields by position, so reordering them means reordering every row. Brace
// initialisation rejects a bound that does not fit in 16 bits.
struct RangeRow {
    std::int16_t low, high;
    bool use;
    ColorRef colour;
    double transparency, slope;
    std::int32_t brightness;
};

// Ranges 1 to 4 of each slot.
const RangeRow kRows[kPresetSlotCount][4] = {
    // 0: Identify tool
    {{-500, 100, false, 0x8080FF, 20.0, 20.0, 45},
     {400, 1000, false, 0x48C2F7, 30.0, 20.0, 45},
     {1800, 3000, false, 0xFFFFFF, 10.0, 30.5, 55},
     {560, 3500, true, 0xFF0000, 0.0, 5.0, 100}},
    // 1: "Bone/Teeth"
    {{-500, 100, false, 0x8080FF, 20.0, 20.0, 45},
     {400, 1300, true, 0x48C2F7, 70.0, 20.0, 40},
     {1400, 2500, true, 0xFFFFFF, 1.0, 30.5, 40},
     {560, 3500, false, 0xFFFF, 0.0, 5.0, 100}},
    // 2: "Bone"
    {{-500, 100, false, 0x8080FF, 90.0, 5.0, 100},
     {301, 4000, true, 0x4896DC, 0.0, 20.0, 50},
     {1800, 3000, false, 0xFFFFFF, 60.0, 50.0, 100},
     {560, 3500, false, 0xFFFF, 0.0, 5.0, 100}},
    // 3: "Skin"
    {{-720, 0, true, 0x93E7FF, 0.0, 10.0, 37},
     {100, 200, true, 0x93E7FF, 0.0, 20.0, 37},
     {1800, 3000, false, 0xFFFFFF, 30.0, 20.0, 100},
     {560, 3500, false, 0xFFFF, 30.0, 5.0, 100}},
    // 4: "Sinus/Bone"
    {{-700, -100, true, 0x0080FF, 2.0, 20.0, 55},
     {600, 1000, false, 0x48C2F7, 0.0, 30.0, 50},
     {0, 3000, true, 0xC0C0C0, 80.0, 20.0, 50},
     {560, 3500, false, 0xFFFF, 0.0, 5.0, 100}},
    // 5: "TMJ"
    {{-500, 100, false, 0x8080FF, 90.0, 5.0, 100},
     {250, 1700, true, 0x4896DC, 0.0, 10.0, 50},
     {1800, 3000, false, 0xFFFFFF, 60.0, 50.0, 100},
     {560, 3500, false, 0xFFFF, 0.0, 5.0, 100}},
    // 6: "Transparent Skin"
    {{-700, -100, true, 0x0080FF, 75.0, 20.0, 55},
     {600, 1000, false, 0x48C2F7, 0.0, 30.0, 50},
     {0, 3000, true, 0xC0C0C0, 80.0, 20.0, 50},
     {560, 3500, false, 0xFFFF, 0.0, 5.0, 100}},
};

// Taking the array by reference fixes its length at four; kRanges must not exceed that, or the
// loop reads past the row.
PrismoSettings MakePreset(const RangeRow (&rows)[4])
{
    PrismoSettings preset;
    // rows[0] fills element 1 and so on; element 0 is not set here.
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        const RangeRow& row = rows[k - 1];
        preset.low[k] = row.low;
        preset.high[k] = row.high;
        preset.use[k] = row.use;
        preset.colour[k] = row.colour;
        preset.transparency[k] = row.transparency;
        preset.slope[k] = row.slope;
        preset.brightness[k] = row.brightness;
    }
    return preset;
}

}  // namespace

const PrismoSettings& BuiltInPreset(int slot)
{
    // Built once, even if several threads ask first. A new slot needs its rows in the table and
    // its own call here.
    static const PrismoSettings kPresets[kPresetSlotCount] = {
        MakePreset(kRows[0]), MakePreset(kRows[1]), MakePreset(kRows[2]), MakePreset(kRows[3]),
        MakePreset(kRows[4]), MakePreset(kRows[5]), MakePreset(kRows[6])};
    // A slot outside the table, such as -1, gets slot 0. The reference stays valid until the
    // program's static objects are destroyed.
    return kPresets[slot >= 0 && slot < kPresetSlotCount ? slot : 0];
}

}  // namespace lumivol
