#pragma once
// Checks of the texts a user types into the query dialog before they are sent: the
// last and first name as one person-name group, the Patient ID as a Long String (LO,
// at most 64 characters), the Study ID and Accession Number as Short Strings (SH, at
// most 16). The checks return error flags (see PersonNameComponents.h); the field
// checks turn them into what the dialog shows and which edit it focuses.

#include "common/dicomtext/PersonNameComponents.h"

#include <QString>

namespace common {

class CDicomCharacterRepertoire;

// A single-valued text other than a person name: at most `maximum` characters (a
// surrogate pair counts once; 0x10 for the first character past it, and the walk
// stops), no delimiter (0x1), no CR, LF or FF (0x20), only characters the repertoire
// allows (0x40). Caret and equals sign are ordinary characters. No location bits.
NameErrorFlags ValidateDicomText(const CDicomCharacterRepertoire& repertoire, const QString& text, int maximum);

// One name component of a group with `budget` characters left; `used` receives the
// characters that fit. Each faulty character carries its own finding (and 0x10 once
// the budget is spent); the walk covers the whole text.
NameErrorFlags ValidateNameComponent(const CDicomCharacterRepertoire& repertoire, const char16_t* text, int group,
                                     int budget, int& used);

// The components of a group as DICOM would join them with carets: at most 64
// characters (63 for the ideographic and phonetic groups). The flags of the first
// faulty component with its location bits, or 0.
NameErrorFlags ValidateNameGroup(const CDicomCharacterRepertoire& repertoire, const PersonNameGroup& group,
                                 int groupIndex);

// The query dialog's edit controls that the checks can focus.
enum DicomFieldControl : int {
    kNoFieldControl = 0,
    IDC_ACCESSION_NUMBER = 20002,
    IDC_FIRST_NAME = 20015,
    IDC_LAST_NAME = 20019,
    IDC_PATIENT_ID = 20024,
    IDC_STUDY_ID = 20033,
};

// What a dialog does after a field check: show `message` in a box with an OK button
// when it is not empty, then, when `failControl` is set, focus and select that edit
// and fail the exchange.
struct DicomFieldFinding {
    QString message;
    int failControl = kNoFieldControl;
};

// The name fields of one group (the query dialog passes Last Name as family name,
// First Name as given name and empty texts for the rest). Nothing without a
// repertoire. The message is string 23000 with the error text; the exchange fails
// only for a finding in the family name (Last Name) or given name (First Name).
DicomFieldFinding CheckDicomPersonName(const CDicomCharacterRepertoire* repertoire, int groupIndex,
                                       const QString& family, const QString& given, const QString& middle,
                                       const QString& prefix, const QString& suffix);

// The three short-string fields, each with its maximum and edit control.
enum class DicomShortStringField { StudyId, PatientId, AccessionNumber };
DicomFieldFinding CheckDicomShortString(DicomShortStringField field, const CDicomCharacterRepertoire& repertoire,
                                        const QString& text);

}  // namespace common
