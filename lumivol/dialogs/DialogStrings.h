#pragma once
// The main window's strings. Each is looked up in the current resource module first
// (a language module may carry it), then in the English texts compiled in here.

#include <QString>

namespace lumivol {

enum DialogStringId : unsigned {
    IDS_ABOUT_MENU = 101,
    IDS_VR_PARAMETERS_FOR_TYPE = 102,
    IDS_CT_OUTSIDE_DATASET = 103,
    IDS_ERROR = 104,
    IDS_RESET_ALL_PRESETS = 105,
    IDS_WARNING = 106,
    IDS_LUMIVOL_ERROR = 108,
    IDS_DIRECTION_AP = 118,  // 118 to 123: the six view directions
    IDS_PRESET_BONE_TEETH = 124,  // 124 to 127, then 146 and 147: the six presets
    IDS_PRESET_TMJ = 146,
    IDS_PRESET_TRANSPARENT_SKIN = 147,
    IDS_FULL_PRISMO_TITLE = 157,
    IDS_NO_MEMORY_FOR_DATASET = 148,
    IDS_DECODING = 150,
    IDS_SELECT_FOLDER = 166,
    IDS_LOAD_FAILED = 167,
    IDS_LOAD_FAILED_CAPTION = 168,
    IDS_TITLE = 171,
    IDS_NO_MEMORY_FOR_SLICE = 172,
    IDS_NO_MEMORY_CAPTION = 173,
    IDS_COLOR_DEPTH = 174,
    IDS_INFORMATION = 175,
    IDS_NO_MEMORY_FOR_IMAGE = 176,
    IDS_NO_GREYSCALE = 177,
    IDS_NO_GREYSCALE_CAPTION = 178,
    IDS_WINDOW_TITLE = 179,
    IDS_ROI_MEAN = 180,  // 180 to 184: the region's statistics
    IDS_DISTANCE = 186,
    IDS_RENDER_NOT_FINISHED = 187,
    IDS_AUTOCALC_OFF = 192,
    IDS_SEMI_AUTOCALC = 193,
    IDS_AUTOCALC = 194,
    IDS_HU_OFFSET_NOT_SAVED = 196,
};

QString dialogString(unsigned id);

// The text that follows the out-of-memory messages of the slice display.
QString reduceImagesHint();

// An error box of the string table's `text` (followed by `extra`) under `caption`.
void showDialogError(unsigned text, unsigned caption, const QString& extra = {});

}  // namespace lumivol
