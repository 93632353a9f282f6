/*
 * Gives the integer ids by which the main window's code finds its controls and tells its commands
 * apart, and declares the accessor for the dialog template. The mouse and picture code pass these
 * ids to calls such as isChecked, setCheck and controlRect, so two controls sharing a number could
 * not be told apart. The export commands have their own enum, with values far above the control
 * ids, so the two sets do not overlap.
 */
#pragma once
// Template 102: the main window's controls.

#include "platform/widgets/DialogTemplate.h"

namespace lumivol {

enum LumivolControlId : int {
    IDC_EXIT = 2,
    IDC_OPEN_DATASET = 1000,
    IDC_VIEW_AXIALS = 1001,
    IDC_VIEW_VOLUME = 1002,
    IDC_GENERAL_SETUP = 1003,
    IDC_AXIAL_VIEW = 1004,
    IDC_CC_VIEW = 1005,
    IDC_LL_VIEW = 1006,
    IDC_AP_VIEW = 1007,
    IDC_RENDERED_VIEW = 1008,
    IDC_MIP = 1009,
    IDC_RADIOGRAPH = 1010,
    IDC_PAGING = 1011,
    IDC_WINDOW_LEVEL = 1012,
    IDC_ROI = 1013,
    IDC_DISTANCE = 1014,
    IDC_IDENTIFY = 1015,
    IDC_PAN = 1041,
    IDC_ZOOM = 1044,
    IDC_BOX = 1046,
    IDC_PROGRESS = 1047,
    IDC_FREEHAND = 1048,
    IDC_CALCULATE_PRISMO = 1049,
    IDC_RESET_PAN_ZOOM = 1050,
    IDC_PROGRESS_TEXT = 1051,
    IDC_SLABS = 1059,
    IDC_CALC_RM = 1069,
    IDC_AUTO_CALC = 1071,
    IDC_PRISMO_PARAMS = 1074,
    IDC_VIEW_DIRECTION = 1093,
    IDC_VIEW_DIRECTION_LABEL = 1096,
    IDC_VIEW_TYPE = 1095,
    IDC_VIEW_TYPE_LABEL = 1097,
    IDC_BONE_WL = 1099,
    IDC_SOFT_WL = 1100,
    IDC_BONE_AS_MIP = 1101,
    IDC_BONE_AS_RAD = 1102,
    IDC_BONE_THRESHOLD = 1103,
    IDC_BONE_THRESHOLD_LABEL = 1104,
    IDC_BONE_THRESHOLD_UNIT = 1105,
};

// The export commands of the views' context menus (also sent by the full-screen view).
enum LumivolExportCommand : int {
    ID_SAVE_JPG = 32773,
    ID_SAVE_TIFF = 32808,
    ID_OPEN_LAST_SAVE_FOLDER = 32828,
};

const platform::DialogTemplate& lumivolDialogTemplate();

}  // namespace lumivol
