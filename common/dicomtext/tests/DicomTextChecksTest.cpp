// The checks of typed query fields: the flags of texts and name groups, and what the
// dialog is told to show and focus.

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicomtext/DicomTextChecks.h"
#include "common/dicomtext/PersonNameStrings.h"

#include <gtest/gtest.h>

using common::CDicomCharacterRepertoire;
using common::CheckDicomPersonName;
using common::CheckDicomShortString;
using common::ClearPersonNameComponents;
using common::DicomFieldFinding;
using common::DicomShortStringField;
using common::FindCharacterRepertoire;
using common::IDC_ACCESSION_NUMBER;
using common::IDC_FIRST_NAME;
using common::IDC_LAST_NAME;
using common::IDC_PATIENT_ID;
using common::IDC_STUDY_ID;
using common::IDS_PN_ERROR_HEADING;
using common::IDS_PN_ILLEGAL_BACKSLASH;
using common::IDS_PN_ILLEGAL_CARET;
using common::IDS_PN_PHONETIC_UNSUPPORTED;
using common::IDS_PN_TOO_MANY_CHARACTERS;
using common::NameErrorFlags;
using common::PersonNameComponents;
using common::PersonNameString;
using common::SetNameComponent;
using common::ValidateDicomText;
using common::ValidateNameComponent;
using common::ValidateNameGroup;
using common::kFamilyName;
using common::kGivenName;
using common::kMiddleName;
using common::kNoFieldControl;

namespace {

// The repertoire without ideographic and phonetic support in these tests: names in groups 1 and 2
// are expected to be reported as unsupported.
const CDicomCharacterRepertoire& latin1()
{
    return *FindCharacterRepertoire(QByteArray("ISO_IR 100"));
}

// The repertoire used where ideographic names and characters beyond one byte must be accepted, or
// where a unit must fail for another reason than missing support.
const CDicomCharacterRepertoire& utf8()
{
    return *FindCharacterRepertoire(QByteArray("ISO_IR 192"));
}

// Builds the expected dialog message from the same string lookup as the texts themselves, so the
// rows follow whatever wording is loaded. The literal comparison at the end of PersonNameFindings
// pins the built-in wording.
QString heading(unsigned id)
{
    return PersonNameString(IDS_PN_ERROR_HEADING).replace(QLatin1String("%s"), PersonNameString(id));
}

}  // namespace

// Runs ValidateDicomText over plain texts, where the limit is passed in and findings carry no
// location bits.
TEST(DicomTextChecks, TextFlags)
{
    // One character in two units, D83D and DE00. Two of them fit a maximum of 2 although they take
    // four units.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char* name;
        const CDicomCharacterRepertoire* repertoire;
        QString text;
        int maximum;
        NameErrorFlags expected;
    };
    // Order matters in the overflow rows: a backslash before 16 letters is seen and the 17th
    // character adds 0x10, but a backslash that is itself the 17th character gives 0x10 alone. A
    // carriage return gives the control flag 0x20, while a tab counts as outside the repertoire,
    // 0x40.
    const Case cases[] = {
        {"empty", &latin1(), "", 16, 0},
        {"at the maximum", &latin1(), QString(16, 'x'), 16, 0},
        {"one past", &latin1(), QString(17, 'x'), 16, 0x10},
        {"error before the overflow kept", &latin1(), "\\" + QString(16, 'x'), 16, 0x1 | 0x10},
        {"error past the overflow not seen", &latin1(), QString(16, 'x') + "\\", 16, 0x10},
        {"control", &latin1(), "a\rb", 16, 0x20},
        {"tab", &latin1(), "a\tb", 16, 0x40},
        {"caret and equals are ordinary", &latin1(), "a^b=c", 16, 0},
        {"all findings together", &latin1(), "\\\n\t", 16, 0x1 | 0x20 | 0x40},
        {"pair counts once", &utf8(), pair + pair, 2, 0},
        {"pair not in Latin-1", &latin1(), pair, 16, 0x40},
        {"lone surrogate", &utf8(), QString(QChar(0xDC00)), 16, 0x40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateDicomText(*c.repertoire, c.text, c.maximum), c.expected) << c.name;
}

// Checks a group already split into components, so a caret or an equals sign inside a component is
// an error here and not a separator as it is for ParseNameGroup.
TEST(DicomTextChecks, NameGroupFlags)
{
    struct Case {
        const char* name;
        const CDicomCharacterRepertoire* repertoire;
        int group;
        QString family, given, middle;
        NameErrorFlags expected;
    };
    // In the single-byte group 62 letters, a caret and 1 letter make 64 and fit; with 63 letters
    // the total is 65 and the given name gets the blame. The ideographic group takes only 63. In
    // "first faulty component wins" the caret in the given name adds nothing after the backslash
    // in the family name. An unsupported group with no text at all gives 0.
    const Case cases[] = {
        {"62 and 1 fit", &latin1(), 0, QString(62, 'a'), "b", "", 0},
        {"63 and 1 do not", &latin1(), 0, QString(63, 'a'), "b", "", 0x10 | 0x200 | 0x2000},
        {"65 family", &latin1(), 0, QString(65, 'a'), "", "", 0x10 | 0x100 | 0x2000},
        {"ideographic budget is 63", &utf8(), 1, QString(63, QChar(0x5C71)), "", "", 0},
        {"ideographic 64", &utf8(), 1, QString(64, QChar(0x5C71)), "", "", 0x10 | 0x100 | 0x4000},
        {"caret in family", &latin1(), 0, "a^b", "", "", 0x10004 | 0x100 | 0x2000},
        {"equals in given", &latin1(), 0, "a", "b=c", "", 0x10008 | 0x200 | 0x2000},
        {"first faulty component wins", &latin1(), 0, "a\\", "b^", "", 0x10001 | 0x100 | 0x2000},
        {"middle name", &latin1(), 0, "", "", "m\n", 0x10020 | 0x400 | 0x2000},
        {"empty family, given checked", &latin1(), 0, "", "\t", "", 0x10040 | 0x200 | 0x2000},
        {"not single-byte", &utf8(), 0, QString("Ren") + QChar(0xE9), "", "", 0x112000 | 0x100},
        {"phonetic in Latin-1", &latin1(), 2, "a", "", "", 0x408000 | 0x100},
        {"ideographic in Latin-1", &latin1(), 1, "", "b", "", 0x204000 | 0x200},
        {"all empty", &latin1(), 2, "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersonNameComponents record;
        // The record starts uninitialised and only three components are set below, so prefix and
        // suffix must be emptied first.
        ClearPersonNameComponents(record);
        // The pointer refers to the QString's own storage; the strings belong to the row and
        // outlive the calls.
        const auto units = [](const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); };
        SetNameComponent(record, c.group, kFamilyName, units(c.family));
        SetNameComponent(record, c.group, kGivenName, units(c.given));
        SetNameComponent(record, c.group, kMiddleName, units(c.middle));
        // The group is passed apart from the record, so its index has to be given again for the
        // location bits.
        EXPECT_EQ(ValidateNameGroup(*c.repertoire, record.group[c.group], c.group), c.expected);
    }

    // Starts at a value that neither call is expected to give, so a count left unwritten would
    // show.
    int used = -1;
    // With a budget of 2 for four letters, the count stops at the budget and the result is the
    // length flag without location bits.
    EXPECT_EQ(ValidateNameComponent(latin1(), u"abcd", 0, 2, used), NameErrorFlags(0x10));
    EXPECT_EQ(used, 2);
    // An empty text fits even when no budget is left.
    EXPECT_EQ(ValidateNameComponent(latin1(), u"", 0, 0, used), 0u);
    EXPECT_EQ(used, 0);
}

// Covers the step from flags to what the user sees: the message and the control that should take
// the focus.
TEST(DicomTextChecks, PersonNameFindings)
{
    struct Case {
        const char* name;
        const CDicomCharacterRepertoire* repertoire;
        int group;
        QString last, first, middle;
        QString message;
        int control;
    };
    // A fault in the middle name gives a message but no control. Without a repertoire nothing is
    // checked, so even "a^b" passes. The 200 letters are cut to 128 on their way into the record,
    // which is still far above the limit, so the length error survives the cut.
    const Case cases[] = {
        {"caret in last name", &latin1(), 0, "Sm^th", "John", "", heading(IDS_PN_ILLEGAL_CARET), IDC_LAST_NAME},
        {"too long with the first name", &latin1(), 0, QString(63, 'a'), "b", "", heading(IDS_PN_TOO_MANY_CHARACTERS),
         IDC_FIRST_NAME},
        {"fits", &latin1(), 0, QString(62, 'a'), "b", "", "", kNoFieldControl},
        {"only a first name", &latin1(), 0, "", "John", "", "", kNoFieldControl},
        {"both empty", &latin1(), 0, "", "", "", "", kNoFieldControl},
        {"phonetic unsupported", &latin1(), 2, "Smith", "", "", heading(IDS_PN_PHONETIC_UNSUPPORTED), IDC_LAST_NAME},
        {"middle name shows but goes on", &latin1(), 0, "", "", "a\\b", heading(IDS_PN_ILLEGAL_BACKSLASH),
         kNoFieldControl},
        {"no repertoire", nullptr, 0, "a^b", "", "", "", kNoFieldControl},
        {"typed text cut at 128 units", &utf8(), 1, QString(200, 'x'), "", "", heading(IDS_PN_TOO_MANY_CHARACTERS),
         IDC_LAST_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DicomFieldFinding finding =
            CheckDicomPersonName(c.repertoire, c.group, c.last, c.first, c.middle, "", "");
        EXPECT_EQ(finding.message, c.message);
        EXPECT_EQ(finding.failControl, c.control);
    }
    // The rows above build their expectation with heading(), so only this literal would notice a
    // change in the wording or in the two spaces after the description.
    EXPECT_EQ(heading(IDS_PN_ILLEGAL_CARET),
              "There is an error in the person's name.  The person's name must meet the DICOM standard for the PN "
              "value representation.\n   Error description: An illegal caret character was encountered  ");
}

// These findings show the bare error text, without the heading that person names get.
TEST(DicomTextChecks, ShortStringFindings)
{
    struct Case {
        DicomShortStringField field;
        QString text;
        const char* message;  // empty: no finding
        int control;
    };
    // The patient ID takes 64 characters and the accession number 16; one more gives the length
    // error and names the field's own control. Caret and equals sign are ordinary characters in
    // these fields.
    const Case cases[] = {
        {DicomShortStringField::PatientId, QString(64, '1'), "", kNoFieldControl},
        {DicomShortStringField::PatientId, QString(65, '1'), "The maximum number of characters was exceeded",
         IDC_PATIENT_ID},
        {DicomShortStringField::AccessionNumber, QString(16, 'A'), "", kNoFieldControl},
        {DicomShortStringField::AccessionNumber, QString(17, 'A'), "The maximum number of characters was exceeded",
         IDC_ACCESSION_NUMBER},
        {DicomShortStringField::StudyId, QString(17, 'S'), "The maximum number of characters was exceeded",
         IDC_STUDY_ID},
        {DicomShortStringField::StudyId, "12\\3", "An illegal backslash character was encountered", IDC_STUDY_ID},
        {DicomShortStringField::StudyId, "12\t3", "A character is not in the current character repertoire",
         IDC_STUDY_ID},
        {DicomShortStringField::StudyId, "1^2=3", "", kNoFieldControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const DicomFieldFinding finding = CheckDicomShortString(c.field, latin1(), c.text);
        // Rows without a finding expect an empty message; QString compares null and empty as
        // equal, so either form passes.
        EXPECT_EQ(finding.message, QLatin1String(c.message));
        EXPECT_EQ(finding.failControl, c.control);
    }
}
