#pragma once
// Template 131: the preset editor's controls, with the controls of each of its four
// ranges in one table.

#include "platform/widgets/DialogTemplate.h"

#include <array>

namespace lumivol {

// The controls of one range (0 where the range has none).
struct RangeControls {
    int use, low, high, transparency, brightnessText;
    int lowSlider, highSlider, brightnessSlider, colour, group;
    int fromLabel, toLabel, transparencyLabel, percentLabel, brightnessLabel, brightnessPercent;
};
extern const std::array<RangeControls, 4> kRangeControls;

enum ThresholdControlId : int {
    IDC_DATASET_MIN = 1039,
    IDC_DATASET_MAX = 1040,
    IDC_APPLY = 1037,
    IDC_RESET_DEFAULTS = 1038,
    IDC_REMOVE_OBJECT = 1073,
    IDC_PREVIEW_PICTURE = 1106,
    IDC_PREVIEW = 1107,
    IDC_FULL_RESOLUTION_PREVIEW = 1109,
    IDC_EDITOR_OK = 1,
    IDC_EDITOR_CANCEL = 2,
};

const platform::DialogTemplate& thresholdDialogTemplate();

}  // namespace lumivol
