#pragma once
// The rules of the Options dialog without its window: the date-format entries, the
// pickers' display format, where the folder picker starts, and the checks made before
// the dialog's values are taken.

#include <QString>
#include <QStringList>

namespace fetchwell {

// The user's pattern (lower case) first, then "mm/dd/yyyy", "dd/mm/yyyy",
// "yyyy/mm/dd", "yyyymmdd" and "yyyyddmm" where they differ from it.
QStringList DateFormatEntries(const QString& localePattern);

// The date pickers' display format of a date-format setting: every "m" becomes "M"
// (a lower-case m would be minutes).
QString PickerFormat(const QString& dateFormat);

// The folder the picker opens on for the text of the root folder edit: the text
// without one trailing "/", walked back folder by folder until it exists; the root
// "/" ends the walk; empty when nothing of it exists or the text is empty.
QString BrowseStartFolder(const QString& folder);

// Options' own fields, checked in the order of the dialog: the receiving port (a whole
// number 1..65535), the local AE title (IsAcceptableAeTitle), the image root (given,
// absolute).
enum class OptionsCheck { Ok, InvalidPort, InvalidAeTitle, NoRootFolder };
OptionsCheck CheckOptionsInput(const QString& port, const QString& localAe, const QString& rootFolder);

// The receiving port of the port edit; false unless a whole number in 1..65535.
bool ParseReceivePort(const QString& text, int& port);

}  // namespace fetchwell
