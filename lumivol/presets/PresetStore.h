#pragma once
// The seven preset slots as the settings keep them: one section "Prismo Settings%03ld"
// per slot. The preset editor holds one store; every other user builds a store, loads
// it, copies what it needs and drops it. Loading never writes.

#include "lumivol/presets/BuiltInPresets.h"
#include "lumivol/presets/PrismoSettings.h"

#include <QString>

namespace lumivol {

// What the preset editor's controls hold when a slot is saved (ranges 1 to 4).
struct PresetEditorValues {
    bool use[5] = {};
    int low[5] = {};
    int high[5] = {};
    double transparency[5] = {};  // already parsed from the user's text
    int brightness[5] = {};
};

class PresetStore {
public:
    static constexpr std::int16_t kNoDatasetRange = -1;

    // Loads all seven slots: each one from its section, or wholly from the built-in
    // defaults when the section is absent or damaged. The current range colours become
    // those of the current slot. Set DatasetMin/DatasetMax and CurrentSlot first where
    // they matter; both bounds 0 mean that no dataset range is known.
    void LoadPresets();
    // Reads one slot; false when it is absent or invalid (the slot may then be partly
    // overwritten).
    bool ReadPreset(int slot);
    // Fills a slot with its built-in defaults and takes over its colours.
    void SetDefaultPreset(int slot);
    // Writes the current slot's section from the editor's values: slopes as "0.1",
    // transparencies as "%3.2f" with a full stop, the current range colours.
    void SavePreset(const PresetEditorValues& values);

    // The stored colour of range k (1 to 4) of the current slot; an absent value, or
    // one stored as -1, gives the fallback yellow, blue, green or red.
    ColorRef GetRangeColor(int k) const;
    // Writes the colour of range k of the current slot at once.
    void SetRangeColor(int k, ColorRef colour);

    static QString SectionName(int slot);
    // A transparency as its settings text keeps it ("%3.2f"), and as it reads back.
    static QString TransparencyText(double percent);
    static double StoredTransparency(double percent);

    PrismoSettings Slots[kPresetSlotCount];
    int CurrentSlot = 0;
    std::int16_t DatasetMin = 0;
    std::int16_t DatasetMax = 0;
    ColorRef CurrentColours[5] = {};  // ranges 1 to 4 of the slot shown or edited

private:
    std::int16_t ClampToDataset(int value) const;
    bool ReadSlopes(const QString& section, PrismoSettings& slot) const;
    bool ReadUseFlags(const QString& section, int slotIndex, PrismoSettings& slot) const;
    bool ReadTransparencies(const QString& section, PrismoSettings& slot) const;
};

}  // namespace lumivol
