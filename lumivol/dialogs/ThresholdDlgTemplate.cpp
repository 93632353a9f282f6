/*
 * Builds the one template that lays out the preset editor: four equal range groups stacked on the
 * left, a dataset line and the command buttons under them, and the preview picture with its two
 * buttons on the right. The identifier table drives the groups, so each row must keep the field
 * order of RangeControls, or a control gets another one's identifier. The template is put together
 * on the first request and shared by later callers.
 */
#include "lumivol/dialogs/ThresholdDlgTemplate.h"

namespace lumivol {

// Range 4's group box and its two CT labels have no identifier of their own in the
// template; 1118 to 1120 name them here.
const std::array<RangeControls, 4> kRangeControls = {{
    {1016, 1017, 1018, 1019, 1088, 1052, 1053, 1076, 1020, 1108, 1112, 1113, 1061, 1065, 1081, 1089},
    {1021, 1022, 1024, 1025, 1085, 1054, 1055, 1077, 1026, 1110, 1114, 1115, 1062, 1066, 1082, 1090},
    {1027, 1028, 1029, 1030, 1086, 1056, 1057, 1078, 1031, 1111, 1116, 1117, 1063, 1067, 1083, 1091},
    {1032, 1033, 1034, 1035, 1087, 1058, 1060, 1080, 1036, 1118, 1119, 1120, 1064, 1068, 1084, 1092},
}};

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

// Distance from the top of one range group to the next; the lines below the groups and the
// dialog's height derive from it too.
constexpr int kGroupHeight = 58;

// Appends the sixteen controls of range k, one for each field of RangeControls. k must be 0 to 3,
// since the table lookup has no bounds check.
void addRange(std::vector<ControlTemplate>& out, int k)
{
    const RangeControls& c = kRangeControls[size_t(k)];
    // Tops are 4, 62, 120 and 178 for k = 0 to 3.
    const int y = 4 + k * kGroupHeight;
    const QString name = QStringLiteral("Range %1").arg(k + 1);
    // The box is 2 shorter than the pitch, which leaves a gap before the next group.
    out.push_back({c.group, ControlKind::GroupBox, name, QRect(4, y, 252, kGroupHeight - 2)});
    // Offsets and heights in this row differ so that the controls share a centre line: 10 + 10/2,
    // 11 + 8/2 and 9 + 12/2 all give y + 15.
    out.push_back({c.use, ControlKind::CheckBox, "Use Range", QRect(10, y + 10, 52, 10)});
    out.push_back({c.fromLabel, ControlKind::Static, "CT# from", QRect(62, y + 11, 32, 8)});
    out.push_back({c.low, ControlKind::Edit, "", QRect(96, y + 9, 34, 12)});
    out.push_back({c.toLabel, ControlKind::Static, "CT# to", QRect(134, y + 11, 22, 8)});
    out.push_back({c.high, ControlKind::Edit, "", QRect(158, y + 9, 34, 12)});
    out.push_back({c.colour, ControlKind::PushButton, "Color", QRect(200, y + 9, 48, 12)});
    out.push_back({c.lowSlider, ControlKind::Trackbar, "", QRect(10, y + 24, 116, 12)});
    out.push_back({c.highSlider, ControlKind::Trackbar, "", QRect(132, y + 24, 116, 12)});
    out.push_back({c.transparencyLabel, ControlKind::Static, "Transparency", QRect(10, y + 41, 46, 8)});
    out.push_back({c.transparency, ControlKind::Edit, "", QRect(58, y + 39, 28, 12)});
    out.push_back({c.percentLabel, ControlKind::Static, "[%]", QRect(88, y + 41, 12, 8)});
    out.push_back({c.brightnessLabel, ControlKind::Static, "Brightness", QRect(102, y + 41, 38, 8)});
    out.push_back({c.brightnessSlider, ControlKind::Trackbar, "", QRect(140, y + 39, 80, 12)});
    out.push_back({c.brightnessText, ControlKind::Static, "", QRect(222, y + 41, 16, 8)});
    out.push_back({c.brightnessPercent, ControlKind::Static, "%", QRect(240, y + 41, 8, 8)});
}

std::vector<ControlTemplate> buildControls()
{
    std::vector<ControlTemplate> controls;
    for (int k = 0; k < 4; ++k)
        addRange(controls, k);
    // First free line under the four groups: 4 + 4 * 58 = 236.
    const int y = 4 + 4 * kGroupHeight;
    // Captions with identifier 0 share it, so they can't be told apart by identifier.
    controls.push_back({0, ControlKind::Static, "CT Number range in Dataset", QRect(6, y + 2, 104, 8)});
    controls.push_back({IDC_DATASET_MIN, ControlKind::Static, "", QRect(114, y + 2, 30, 8)});
    controls.push_back({0, ControlKind::Static, "through", QRect(146, y + 2, 28, 8)});
    controls.push_back({IDC_DATASET_MAX, ControlKind::Static, "", QRect(176, y + 2, 30, 8)});
    controls.push_back({IDC_APPLY, ControlKind::PushButton, "Apply", QRect(4, y + 14, 40, 14)});
    controls.push_back({IDC_RESET_DEFAULTS, ControlKind::PushButton, "Reset To Defaults", QRect(48, y + 14, 66, 14)});
    controls.push_back({IDC_REMOVE_OBJECT, ControlKind::CheckBox, "Remove Object", QRect(10, y + 14, 70, 12)});
    controls.push_back({IDC_EDITOR_OK, ControlKind::PushButton, "OK", QRect(160, y + 14, 40, 14), platform::kStyleDefault});
    controls.push_back({IDC_EDITOR_CANCEL, ControlKind::PushButton, "Cancel", QRect(204, y + 14, 40, 14)});
    // Starts at x = 262, clear of the group boxes, which end at 4 + 252 = 256.
    controls.push_back({IDC_PREVIEW_PICTURE, ControlKind::Picture, "", QRect(262, 8, 200, 200)});
    controls.push_back({IDC_PREVIEW, ControlKind::PushButton, "Preview", QRect(262, 214, 60, 14)});
    controls.push_back(
        {IDC_FULL_RESOLUTION_PREVIEW, ControlKind::PushButton, "Full Resolution Preview", QRect(326, 214, 90, 14)});
    return controls;
}

}  // namespace

const platform::DialogTemplate& thresholdDialogTemplate()
{
    // The height is 4 + 232 + 34 = 270; the button row ends at 236 + 14 + 14 = 264, so 6 remain
    // below it.
    static const platform::DialogTemplate t{QStringLiteral("Lumivol Setup"), QSize(470, 4 + 4 * kGroupHeight + 34),
                                            buildControls()};
    return t;
}

}  // namespace lumivol
