/*
 * Checks typed patient and study texts against a character repertoire and the DICOM length limits,
 * and turns a fault into a message and the edit to focus. A person name is copied into a scratch
 * group, whose components are walked character by character against one shared budget; the first
 * faulty component decides the result. The short fields take a simpler walk with a fixed maximum
 * each. Error flags carry the result upwards, and no state is kept between calls.
 */
#include "common/dicomtext/DicomTextChecks.h"

#include "common/dicom/CharacterRepertoire.h"
#include "common/dicomtext/PersonNameStrings.h"
#include "common/dicomtext/TextUnits.h"
#include "platform/TextFormat.h"

namespace common {

namespace {

// Budgets of a group: the single-byte group may hold 64 characters, the others 63.
int groupBudget(int groupIndex)
{
    return groupIndex == 0 ? kNameGroupMaxCharacters : kNameGroupMaxCharacters - 1;
}

// The first test that matches decides, so a character yields one finding even if several would
// apply. The order matters: a caret the repertoire does not allow is reported as not in the
// repertoire, an allowed one as a caret.
NameErrorFlags checkNameCharacter(const CDicomCharacterRepertoire& repertoire, int group, char16_t c, char16_t next,
                                  bool pair)
{
    // An unsupported group is reported for whatever character it contains. An empty group passes,
    // as this function is then not called at all.
    if (group == 1 && !repertoire.SupportsIdeographic())
        return kNameErrIdeographicUnsupported | kNameInIdeographic;
    if (group == 2 && !repertoire.SupportsPhonetic())
        return kNameErrPhoneticUnsupported | kNameInPhonetic;
    if (c == repertoire.GetDelimiter())
        return kNameErrBackslash | kNameErrIllegalCharacter;
    if (IsLineBreakUnit(c))
        return kNameErrControl | kNameErrIllegalCharacter;
    if (!repertoire.IsCharacterAllowed(c, next, pair))
        return kNameErrNotInRepertoire | kNameErrIllegalCharacter;
    if (c == u'=')
        return kNameErrEquals | kNameErrIllegalCharacter;
    if (c == u'^')
        return kNameErrCaret | kNameErrIllegalCharacter;
    if (group == 0 && !repertoire.IsSingleByte(c))
        return kNameErrNotSingleByte | kNameErrIllegalCharacter | kNameInSingleByte;
    if (group == 1 && !repertoire.IsIdeographicCharacter(c, next))
        return kNameErrIllegalCharacter | kNameInIdeographic;
    if (group == 2 && !repertoire.IsPhoneticCharacter(c, next))
        return kNameErrIllegalCharacter | kNameInPhonetic;
    return 0;
}

// Tells whether only empty components follow, so that trailing ones cost no caret. An empty
// component before a filled one still counts.
bool isEmptyFrom(const PersonNameGroup& group, int component)
{
    for (int k = component; k < kNameComponentCount; ++k) {
        if (group.component[k][0] != 0)
            return false;
    }
    return true;
}

// Cuts after kNameComponentMax UTF-16 units, not characters, and writes a zero behind them, so the
// target needs room for kNameComponentMax + 1 units.
void copyCut(char16_t* target, const QString& text)
{
    const int n = qMin(int(text.size()), kNameComponentMax);
    for (int i = 0; i < n; ++i)
        target[i] = text.at(i).unicode();
    target[n] = 0;
}

}  // namespace

NameErrorFlags ValidateDicomText(const CDicomCharacterRepertoire& repertoire, const QString& text, int maximum)
{
    // utf16() ends with a zero unit, so looking at units[i + 1] is valid even for the last
    // character.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    NameErrorFlags flags = 0;
    int count = 0;
    for (int i = 0; i < text.size();) {
        // With a maximum of 16 the seventeenth character ends the walk before it is examined
        // itself; faults found earlier stay in the result.
        if (++count > maximum)
            return flags | kNameErrTooLong;
        const char16_t c = units[i];
        const bool pair = StartsSurrogatePair(units, i);
        if (c == repertoire.GetDelimiter())
            flags |= kNameErrBackslash;
        else if (IsLineBreakUnit(c))
            flags |= kNameErrControl;
        else if (!repertoire.IsCharacterAllowed(c, units[i + 1], pair))
            flags |= kNameErrNotInRepertoire;
        i += pair ? 2 : 1;
    }
    return flags;
}

NameErrorFlags ValidateNameComponent(const CDicomCharacterRepertoire& repertoire, const char16_t* text, int group,
                                     int budget, int& used)
{
    NameErrorFlags flags = 0;
    used = 0;
    for (int i = 0; text[i];) {
        const bool pair = StartsSurrogatePair(text, i);
        flags |= checkNameCharacter(repertoire, group, text[i], text[i + 1], pair);
        // used stops at the budget, so the caller's subtraction cannot go below zero. With a
        // budget of 2, "ABC" gives used = 2 and the flag for C, while later characters are still
        // checked for other faults.
        if (used + 1 > budget)
            flags |= kNameErrTooLong;
        else
            ++used;
        i += pair ? 2 : 1;
    }
    return flags;
}

NameErrorFlags ValidateNameGroup(const CDicomCharacterRepertoire& repertoire, const PersonNameGroup& group,
                                 int groupIndex)
{
    int budget = groupBudget(groupIndex);
    // Components share one budget. "AB", an empty given name and "C" join to AB^^C: 64 - 2 = 62,
    // two carets leave 60, and C leaves 59.
    for (int component = 0; component < kNameComponentCount && !isEmptyFrom(group, component); ++component) {
        // A budget that is already used up stays at 0, so the next filled component is reported as
        // too long at its first character.
        if (component > 0 && budget > 0)
            --budget;  // the caret that separates this component from the one before
        int used = 0;
        const NameErrorFlags flags =
            ValidateNameComponent(repertoire, group.component[component], groupIndex, budget, used);
        budget -= used;
        // Components are numbered from 1 in the flags, hence the + 1, while the group index is
        // passed on as it is.
        if (flags)
            return MakeNameErrorFlags(flags, component + 1, groupIndex);
    }
    return 0;
}

DicomFieldFinding CheckDicomPersonName(const CDicomCharacterRepertoire* repertoire, int groupIndex,
                                       const QString& family, const QString& given, const QString& middle,
                                       const QString& prefix, const QString& suffix)
{
    if (!repertoire)
        return {};
    PersonNameGroup scratch;
    copyCut(scratch.component[kFamilyName], family);
    copyCut(scratch.component[kGivenName], given);
    copyCut(scratch.component[kMiddleName], middle);
    copyCut(scratch.component[kNamePrefix], prefix);
    copyCut(scratch.component[kNameSuffix], suffix);
    const NameErrorFlags flags = ValidateNameGroup(*repertoire, scratch, groupIndex);
    if (!flags)
        return {};
    QString description;
    GetNameErrorText(flags, description);
    DicomFieldFinding finding;
    finding.message = platform::formatText(PersonNameString(IDS_PN_ERROR_HEADING), description);
    // The flags name a single component. A fault in the middle name, prefix or suffix still gives
    // a message but leaves failControl unset.
    if (flags & kNameInFamily)
        finding.failControl = IDC_LAST_NAME;
    else if (flags & kNameInGiven)
        finding.failControl = IDC_FIRST_NAME;
    return finding;
}

DicomFieldFinding CheckDicomShortString(DicomShortStringField field, const CDicomCharacterRepertoire& repertoire,
                                        const QString& text)
{
    struct FieldRule {
        int maximum;
        int control;
    };
    static const FieldRule kStudyId = {16, IDC_STUDY_ID};            // SH
    static const FieldRule kPatientId = {64, IDC_PATIENT_ID};        // LO
    static const FieldRule kAccession = {16, IDC_ACCESSION_NUMBER};  // SH
    // Whatever is neither Study ID nor Patient ID gets the accession rule, so a new enumerator
    // needs its own branch here.
    const FieldRule& rule = field == DicomShortStringField::StudyId     ? kStudyId
                            : field == DicomShortStringField::PatientId ? kPatientId
                                                                        : kAccession;
    const NameErrorFlags flags = ValidateDicomText(repertoire, text, rule.maximum);
    if (!flags)
        return {};
    DicomFieldFinding finding;
    // The error text is the whole message; the heading used for person names is not added.
    GetNameErrorText(flags, finding.message);
    finding.failControl = rule.control;
    return finding;
}

}  // namespace common
