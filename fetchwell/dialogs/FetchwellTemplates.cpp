/*
 * Builds the layouts of the program's four dialogs as plain data: a title, a size and a list of
 * controls with ID, kind, text, rectangle and style. Two helpers make the entries, and each
 * template function returns a fresh value, so the dialogs share no state here. Nothing in this
 * code reacts to a click. A dialog class hands its template to TemplateDialog, as COptions and
 * CRemoteNode do, and then reaches the controls by ID, so the IDs must agree on both sides.
 */
#include "fetchwell/dialogs/FetchwellTemplates.h"

namespace fetchwell {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStyleCentre;
using platform::kStyleDefault;
using platform::kStyleDisabled;
using platform::kStyleHidden;
using platform::kStyleRight;
using platform::kStyleStaticEdge;

// A style passed here replaces the default kStyleRight instead of adding to it. The hidden
// Modality label therefore passes kStyleRight | kStyleHidden to stay right-aligned, and the labels
// of the About box pass 0 to drop the alignment.
ControlTemplate label(int id, const char* text, int x, int y, int w, int h, unsigned style = kStyleRight)
{
    return {id, ControlKind::Static, QString::fromUtf8(text), QRect(x, y, w, h), style};
}

// The default style is 0, so a control carries a flag only where a template names one, as Retrieve
// does with kStyleDefault | kStyleDisabled.
ControlTemplate control(int id, ControlKind kind, const char* text, int x, int y, int w, int h, unsigned style = 0)
{
    return {id, kind, QString::fromUtf8(text), QRect(x, y, w, h), style};
}

}  // namespace

// Plain captions and group boxes share IDC_STATIC, so that ID cannot pick out a single one of
// them. A static that has to be reached later needs its own ID, like IDC_STATUS or
// IDC_MODALITY_LABEL.
platform::DialogTemplate FetchwellDlgTemplate()
{
    using K = ControlKind;
    // The Modality label and combo both start hidden and have to be shown as a pair; Retrieve
    // starts disabled. The right edges line up at 380 (7 + 373 for the group box, 330 + 50 for
    // Query and Close), 7 short of the width of 387. A combo's height includes its open list, as
    // in Windows dialog templates: the station combo runs from y 7 to 111, across the rows below
    // it.
    return {"DICOM Query/Retrieve Module",
            QSize(387, 266),
            {
                label(IDC_STATIC, "Remote Station", 22, 9, 63, 9),
                control(IDC_STATION, K::ComboBox, "", 93, 7, 99, 104),
                control(IDC_CONFIG, K::PushButton, "Config", 202, 7, 47, 14),
                control(IDC_STATIC, K::GroupBox, "Query Criteria", 7, 21, 373, 104),
                label(IDC_STATIC, "Patient ID", 50, 36, 35, 9),
                control(IDC_PATIENT_ID, K::Edit, "", 93, 33, 100, 14),
                label(IDC_STATIC, "Accession #", 197, 35, 52, 11),
                control(IDC_ACCESSION_NUMBER, K::Edit, "", 257, 33, 100, 14),
                label(IDC_STATIC, "Last Name", 41, 53, 44, 11),
                control(IDC_LAST_NAME, K::Edit, "", 93, 51, 100, 14),
                label(IDC_STATIC, "First Name", 205, 53, 44, 9),
                control(IDC_FIRST_NAME, K::Edit, "", 257, 50, 100, 14),
                label(IDC_STATIC, "From Date", 43, 71, 42, 11),
                control(IDC_FROM_DATE, K::DateTimePicker, "", 93, 69, 85, 14),
                label(IDC_STATIC, "To Date", 214, 70, 35, 11),
                control(IDC_TO_DATE, K::DateTimePicker, "", 257, 68, 85, 14),
                control(IDC_FIXED_RANGE, K::CheckBox, "Fixed", 55, 84, 30, 12),
                control(IDC_DATE_RANGE, K::ComboBox, "", 93, 84, 85, 93),
                label(IDC_STATIC, "Study ID", 16, 103, 69, 8),
                control(IDC_STUDY_ID, K::Edit, "", 93, 100, 100, 14),
                label(IDC_MODALITY_LABEL, "Modality", 194, 102, 55, 9, kStyleRight | kStyleHidden),
                control(IDC_MODALITY, K::ComboBox, "", 257, 100, 85, 44, kStyleHidden),
                control(IDC_QUERY, K::PushButton, "&Query", 330, 128, 50, 16),
                label(IDC_STATUS, "", 7, 130, 317, 14, kStyleCentre),
                control(IDC_RESULT_LIST, K::ReportList, "", 7, 150, 373, 87),
                control(IDC_OPTIONS, K::PushButton, "&Options", 7, 243, 50, 16),
                control(IDC_VIEW_LOG, K::PushButton, "&View Log", 62, 243, 50, 16),
                control(IDC_CLEAR_LOG, K::PushButton, "&Clear Log", 117, 243, 50, 16),
                control(IDOK, K::PushButton, "&Retrieve", 275, 243, 50, 16, kStyleDefault | kStyleDisabled),
                control(IDCANCEL, K::PushButton, "&Close", 330, 243, 50, 16),
            }};
}

// The icon and version statics start empty and have their own IDs so that they can be filled once
// the box exists.
platform::DialogTemplate AboutDlgTemplate()
{
    using K = ControlKind;
    // The icon ends at x 11 + 21 = 32, which leaves 8 before the two text lines at x 40.
    return {"About Fetchwell",
            QSize(235, 55),
            {
                label(IDC_ABOUT_ICON, "", 11, 10, 21, 20, 0),
                label(IDC_STATIC, "Norvane DICOM Query/Retrive Module", 40, 10, 188, 8, 0),
                label(IDC_VERSION, "", 40, 24, 188, 8, 0),
                control(IDOK, K::PushButton, "OK", 178, 36, 50, 14, kStyleDefault),
            }};
}

// COptions fills and reads these controls by ID, so a control removed or renumbered here must
// change there too. The transfer-syntax boxes are paired with their flags by ID, not by their
// place in this list.
platform::DialogTemplate OptionsTemplate()
{
    using K = ControlKind;
    // Save is IDOK and passes through the checks of COptions before the dialog closes, while
    // Cancel closes it at once.
    return {"Options",
            QSize(315, 246),
            {
                control(IDC_STATIC, K::GroupBox, "Image Root Folder:", 7, 7, 301, 36),
                control(IDC_ROOT_FOLDER, K::Edit, "", 10, 20, 244, 15),
                control(IDC_BROWSE, K::PushButton, "Browse", 257, 20, 49, 16),
                control(IDC_STATIC, K::GroupBox, "DICOM", 7, 44, 301, 120),
                label(IDC_STATIC, "Receiving Port:", 85, 57, 50, 8),
                control(IDC_RECEIVE_PORT, K::Edit, "", 140, 54, 40, 14, kStyleCentre),
                label(IDC_STATIC, "Receiving IP Address:", 60, 73, 75, 9),
                control(IDC_IP_ADDRESS_COMBO, K::ComboBox, "", 140, 71, 92, 39),
                label(IDC_STATIC, "Local AE Title:", 90, 90, 46, 8),
                control(IDC_LOCAL_AE, K::Edit, "", 140, 87, 64, 14, kStyleCentre),
                control(IDC_STATIC, K::GroupBox, "Select Allowable Transfer Syntax(es) for Retrieving Datasets", 14,
                        107, 287, 52),
                control(IDC_JPEG_LOSSLESS, K::CheckBox, "JPEG Lossless VR", 109, 119, 71, 10),
                control(IDC_EXPLICIT_VR, K::CheckBox, "Little Endian Explicit VR", 109, 132, 89, 10),
                control(IDC_IMPLICIT_VR, K::CheckBox, "Little Endian Implicit VR", 109, 145, 89, 10),
                control(IDC_STATIC, K::GroupBox, "Misc.", 7, 167, 301, 52),
                label(IDC_STATIC, "Date Format:", 88, 180, 48, 9),
                control(IDC_DATE_FORMAT, K::ComboBox, "", 141, 178, 92, 70),
                control(IDC_AUTO_CLOSE, K::CheckBox, "Close after a successful retrieval", 105, 199, 147, 10),
                control(IDOK, K::PushButton, "Save", 205, 225, 50, 14, kStyleDefault),
                control(IDCANCEL, K::PushButton, "Cancel", 258, 225, 50, 14),
            }};
}

// The two Save buttons differ in reach. IDC_SAVE_STATION stores the typed station in the dialog's
// list and leaves the dialog open; IDOK ends the dialog and does not store the typed fields
// itself.
platform::DialogTemplate RemoteNodeTemplate()
{
    using K = ControlKind;
    // The station field is an EditableCombo because a new name is typed there as well as an
    // existing one chosen.
    return {"Remote Configurations",
            QSize(265, 178),
            {
                control(IDC_STATIC, K::GroupBox, "DICOM Settings", 7, 7, 177, 102),
                label(IDC_STATION_LABEL, "Station", 21, 22, 36, 8, 0),
                control(IDC_STATION, K::EditableCombo, "", 59, 21, 115, 78),
                label(IDC_IP_ADDRESS_LABEL, "IP Address", 13, 44, 44, 8, 0),
                control(IDC_IP_ADDRESS, K::IpAddress, "", 59, 42, 114, 14),
                label(IDC_STATIC, "AE Title", 13, 66, 44, 8, 0),
                control(IDC_AE_TITLE, K::Edit, "", 59, 64, 57, 14),
                label(IDC_STATIC, "Port", 20, 88, 36, 8, 0),
                control(IDC_PORT, K::Edit, "", 59, 86, 58, 14),
                control(IDC_STATIC, K::GroupBox, "Action", 192, 7, 66, 78),
                control(IDC_SAVE_STATION, K::PushButton, "Save", 200, 20, 50, 16),
                control(IDC_TEST_STATION, K::PushButton, "Test", 200, 40, 50, 16),
                control(IDC_DELETE_STATION, K::PushButton, "Delete", 200, 60, 50, 16),
                control(IDC_STATIC, K::GroupBox, "Message", 7, 113, 251, 36),
                label(IDC_STATUS, "", 17, 127, 231, 14, kStyleCentre | kStyleStaticEdge),
                control(IDOK, K::PushButton, "&Save", 155, 155, 49, 16, kStyleDefault),
                control(IDCANCEL, K::PushButton, "&Cancel", 209, 155, 49, 16),
            }};
}

}  // namespace fetchwell
