/*
 * Builds the fixed layout of the main window: a left panel of buttons, check boxes, lists and
 * labels, and one square picture area to its right. The column constants feed the small helpers,
 * the helpers fill the control list, and the accessor wraps that list with a title and size in a
 * single shared template. The window's handlers find these controls again by their IDC_ ids, so an
 * id must stay paired with the kind of control they expect, such as a combo box for the View Type.
 */
#include "lumivol/dialogs/LumivolDlgTemplate.h"

namespace lumivol {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

// Wide enough for the longest label of each column ("Semi-AutoCalc", which "Auto Calc"
// shows while slabs are set semi-automatically) in the fonts of a Linux desktop, whose
// letters run wider against their average than those of the Windows dialog font.
constexpr int kLeft = 4;
constexpr int kHalf = 52;
// Spans both columns and the 2-unit gap: 2 * 52 + 2 = 106, so a wide button ends at 110, exactly
// where the right column ends (58 + 52).
constexpr int kWide = 2 * kHalf + 2;
constexpr int kRight = kLeft + kHalf + 2;
// One less than the row pitch of 12, which leaves a 1-unit gap between stacked buttons.
constexpr int kTall = 11;

ControlTemplate button(int id, const char* caption, int x, int y, int w, ControlKind kind = ControlKind::PushButton)
{
    return {id, kind, QString::fromUtf8(caption), QRect(x, y, w, kTall)};
}

// The click handlers set the mark of these boxes themselves with setCheck, as OnPan and OnIdentify
// do. "Slabs" is an AutoCheckButton instead, because OnSlabs only repaints and reads the state
// later.
ControlTemplate check(int id, const char* caption, int x, int y, int w)
{
    return button(id, caption, x, y, w, ControlKind::CheckButton);
}

std::vector<ControlTemplate> buildControls()
{
    using platform::kStyleHidden;
    // All five views share this rectangle, starting at x = 4 + 106 + 6 = 116; only the axial view
    // starts visible.
    const QRect display(kLeft + kWide + 6, 4, 300, 300);
    // Two columns of buttons, 12 dialog units a row.
    auto row = [](int n) { return 4 + 12 * n; };
    // A labelled list takes two rows: its label at row(11) = 136, the list at 144, the next label
    // at row(13) = 160. The progress bar and text overlap the rows from 16 down, so they stay
    // hidden until StartRendering shows them.
    return {
        button(IDC_OPEN_DATASET, "Open Dataset", kLeft, row(0), kWide),
        button(IDC_VIEW_AXIALS, "View Axials", kLeft, row(1), kHalf),
        button(IDC_VIEW_VOLUME, "View Volume", kRight, row(1), kHalf),
        check(IDC_PAGING, "Paging", kLeft, row(2), kHalf),
        check(IDC_WINDOW_LEVEL, "W/L", kRight, row(2), kHalf),
        check(IDC_ROI, "ROI", kLeft, row(3), kHalf),
        check(IDC_DISTANCE, "Distance", kRight, row(3), kHalf),
        check(IDC_IDENTIFY, "Identify", kLeft, row(4), kWide),
        check(IDC_MIP, "MIP", kLeft, row(5), kHalf),
        check(IDC_RADIOGRAPH, "Radiogr.", kRight, row(5), kHalf),
        button(IDC_SLABS, "Slabs", kLeft, row(6), kHalf, ControlKind::AutoCheckButton),
        check(IDC_AUTO_CALC, "Auto Calc", kRight, row(6), kHalf),
        check(IDC_BOX, "Box", kLeft, row(7), kHalf),
        check(IDC_FREEHAND, "Freehand", kRight, row(7), kHalf),
        button(IDC_CALCULATE_PRISMO, "Calculate Prismo", kLeft, row(8), kWide),
        check(IDC_PAN, "Pan", kLeft, row(9), kHalf),
        check(IDC_ZOOM, "Zoom", kRight, row(9), kHalf),
        button(IDC_RESET_PAN_ZOOM, "Reset Pan/Zoom", kLeft, row(10), kWide),
        {IDC_VIEW_DIRECTION_LABEL, ControlKind::Static, "View Direction", QRect(kLeft, row(11), kWide, 8)},
        {IDC_VIEW_DIRECTION, ControlKind::ComboBox, "", QRect(kLeft, row(11) + 8, kWide, 60)},
        {IDC_VIEW_TYPE_LABEL, ControlKind::Static, "View Type", QRect(kLeft, row(13), kWide, 8)},
        {IDC_VIEW_TYPE, ControlKind::ComboBox, "", QRect(kLeft, row(13) + 8, kWide, 60)},
        button(IDC_PRISMO_PARAMS, "Prismo Params", kLeft, row(15), kWide),
        check(IDC_CALC_RM, "Calc R&&M", kLeft, row(16), kWide),
        check(IDC_BONE_WL, "Bone W/L", kLeft, row(17), kHalf),
        check(IDC_SOFT_WL, "Soft W/L", kRight, row(17), kHalf),
        check(IDC_BONE_AS_MIP, "Bone as MIP", kLeft, row(18), kHalf),
        check(IDC_BONE_AS_RAD, "Bone as Rad", kRight, row(18), kHalf),
        {IDC_BONE_THRESHOLD_LABEL, ControlKind::Static, "Bone >", QRect(kLeft, row(19) + 2, 20, 8)},
        {IDC_BONE_THRESHOLD, ControlKind::Edit, "", QRect(kLeft + 22, row(19), 40, 11)},
        {IDC_BONE_THRESHOLD_UNIT, ControlKind::Static, "HU", QRect(kLeft + 64, row(19) + 2, 12, 8)},
        button(IDC_GENERAL_SETUP, "General Setup", kLeft, row(20), kWide),
        button(IDC_EXIT, "Exit", kLeft, row(21), kWide),
        {IDC_AXIAL_VIEW, ControlKind::Picture, "", display},
        {IDC_CC_VIEW, ControlKind::Picture, "", display, kStyleHidden},
        {IDC_RENDERED_VIEW, ControlKind::Picture, "", display, kStyleHidden},
        {IDC_LL_VIEW, ControlKind::Picture, "", display, kStyleHidden},
        {IDC_AP_VIEW, ControlKind::Picture, "", display, kStyleHidden},
        {IDC_PROGRESS, ControlKind::Progress, "", QRect(kLeft, row(16), 10, 60), kStyleHidden | platform::kStyleVertical},
        {IDC_PROGRESS_TEXT, ControlKind::Static, "", QRect(kLeft + 12, row(16), kWide - 12, 8), kStyleHidden},
    };
}

}  // namespace

const platform::DialogTemplate& lumivolDialogTemplate()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The width is 116 + 300 + 4 = 420.
    static const platform::DialogTemplate t{QStringLiteral("Lumivol"), QSize(kLeft + kWide + 6 + 300 + 4, 276), buildControls()};
    return t;
}

}  // namespace lumivol
