#pragma once
// A dialog template: the dialog's caption and size and its controls, each with its
// numeric ID, kind, caption, rectangle in dialog units and style. Dialog units convert
// to pixels through the dialog font's metrics (x: a quarter of the average character
// width, y: an eighth of the character height).

#include <QRect>
#include <QString>

#include <vector>

class QFontMetrics;

namespace platform {

enum class ControlKind {
    PushButton,
    // A push-like check button whose check the code sets: a click sends the command
    // but does not toggle the check.
    CheckButton,
    // A push-like check button that toggles its own check on a click.
    AutoCheckButton,
    Static,
    // A picture control with a retained image (PictureControl).
    Picture,
    ComboBox,
    Edit,
    Progress,
    // A horizontal trackbar (Trackbar): user changes arrive at onHScroll.
    Trackbar,
    // A frame with a title; controls inside it are the dialog's, not the frame's.
    GroupBox,
    // A check box that toggles its own check on a click.
    CheckBox,
    // A date picker with a calendar drop-down; shows the user's short date pattern
    // until the code sets another display format.
    DateTimePicker,
    // Four fields of an IPv4 address (IpAddressControl).
    IpAddress,
    // A combo box with an edit field (EditableCombo).
    EditableCombo,
    // A list in report view (ReportList).
    ReportList,
};

enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleHidden = 1,
    kStyleDisabled = 2,
    kStyleDefault = 4,
    kStyleVertical = 8,  // a progress bar that fills from the bottom up
    // Text centred (statics and edits) or right-aligned (statics).
    kStyleCentre = 8,
    kStyleRight = 16,
    // A sunken edge around a static.
    kStyleStaticEdge = 32,
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    QString caption;
    QRect rect;  // dialog units
    unsigned style = kStyleNone;
};

struct DialogTemplate {
    QString caption;
    QSize size;  // dialog units
    std::vector<ControlTemplate> controls;
};

// Pixels of a rectangle in dialog units for a font.
QRect dialogUnitsToPixels(const QRect& units, const QFontMetrics& metrics);

}  // namespace platform
