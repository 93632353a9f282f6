// Person-name values: parsing with its flags and components, the setters' limits, the
// query key and the error texts.

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicomtext/PersonNameComponents.h"
#include "common/dicomtext/PersonNameStrings.h"

#include <gtest/gtest.h>

#include <array>

using common::BuildNameQueryValue;
using common::CDicomCharacterRepertoire;
using common::ClearPersonNameComponents;
using common::FindCharacterRepertoire;
using common::GetNameErrorText;
using common::IDS_PN_ERROR_HEADING;
using common::IDS_PN_ILLEGAL_BACKSLASH;
using common::IDS_PN_ILLEGAL_CHARACTER;
using common::IDS_PN_ILLEGAL_ESCAPE;
using common::IDS_PN_NOT_IN_REPERTOIRE;
using common::IDS_PN_NOT_SINGLE_BYTE;
using common::IDS_PN_NULL_TEXT;
using common::IDS_PN_PHONETIC_UNSUPPORTED;
using common::MakeNameErrorFlags;
using common::NameComponentText;
using common::NameErrorFlags;
using common::ParseNameGroup;
using common::ParsePersonName;
using common::PersonNameComponents;
using common::PersonNameString;
using common::SetGroupNames;
using common::SetNameComponent;
using common::SetNameGroup;
using common::kFamilyName;
using common::kGivenName;
using common::kMiddleName;
using common::kNameComponentCount;
using common::kNameGroupCount;
using common::kNameSuffix;

namespace {

const CDicomCharacterRepertoire& repertoire(const char* term)
{
    return *FindCharacterRepertoire(QByteArray(term));
}

// The result points into the QString, so the string has to stay alive and unchanged while the
// pointer is used; a caller should pass a named string.
const char16_t* units(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

using Group = std::array<QString, 5>;  // family, given, middle, prefix, suffix

// Compares all five components, so an empty entry in the expected group demands that the component
// really is empty.
void expectGroup(const PersonNameComponents& record, int group, const Group& expected)
{
    for (int component = 0; component < kNameComponentCount; ++component) {
        SCOPED_TRACE(component);
        EXPECT_EQ(NameComponentText(record, group, component), expected[component]);
    }
}

const Group kEmpty = {"", "", "", "", ""};

}  // namespace

// Each row gives one value, its exact flags and the full content of the three groups, so text that
// lands in the wrong group or component fails as well.
TEST(PersonNameComponents, ParsingGivesFlagsAndComponents)
{
    // One character over the limit of a group; the next string is exactly at it. The 61 letters
    // are meant to follow "ABC^", which makes 65 with the caret counted.
    const QString sixtyFive(65, QLatin1Char('A'));
    const QString sixtyFour(64, QLatin1Char('A'));
    const QString sixtyOne(61, QLatin1Char('B'));
    // 64 characters of which the first is a surrogate pair: 65 units.
    const QString wide = QString::fromUcs4(U"\U00020000") + QString(63, QChar(0x4E2D));
    // The high surrogate stands at the end with no low one behind it, so it is checked as a single
    // unit and found outside the repertoire.
    const QString loneSurrogate = QStringLiteral("A") + QChar(0xD800);
    const QString rene = QStringLiteral("REN") + QChar(0xC9);
    const QString eAcute(QChar(0xE9));
    struct Case {
        const char* name;
        const char* term;
        QString value;
        // Written as numbers in the rows, which also pins the values of the flag bits.
        NameErrorFlags flags;
        Group single, ideographic, phonetic;
    };
    // Faulty text is still expected in the components, as with "SM\\TH", except in a group the
    // repertoire cannot carry: "SMITH=YAMADA" in Latin-1 leaves the second group empty. The fifth
    // caret is reported in the suffix, 0x1000, and the F after it is dropped. The same accented
    // name is an error in the single-byte group under UTF-8 but passes in the ideographic one.
    // "A==B" has an empty second group, which raises no flag even though it is unsupported.
    const Case cases[] = {
        {"plain", "ISO_IR 100", "SMITH^JOHN", 0, {"SMITH", "JOHN", "", "", ""}, kEmpty, kEmpty},
        {"five components", "ISO_IR 100", "A^B^C^D^E", 0, {"A", "B", "C", "D", "E"}, kEmpty, kEmpty},
        {"fifth caret", "ISO_IR 100", "A^B^C^D^E^F", 0x4 | 0x1000 | 0x2000, {"A", "B", "C", "D", "E"}, kEmpty, kEmpty},
        {"65 characters", "ISO_IR 100", sixtyFive, 0x10 | 0x100 | 0x2000, {sixtyFive, "", "", "", ""}, kEmpty, kEmpty},
        {"64 characters", "ISO_IR 100", sixtyFour, 0, {sixtyFour, "", "", "", ""}, kEmpty, kEmpty},
        {"65 with a caret", "ISO_IR 100", "ABC^" + sixtyOne, 0x10 | 0x200 | 0x2000, {"ABC", sixtyOne, "", "", ""},
         kEmpty, kEmpty},
        {"ideographic in Latin-1", "ISO_IR 100", "SMITH=YAMADA", 0x200000 | 0x100 | 0x4000, {"SMITH", "", "", "", ""},
         kEmpty, kEmpty},
        {"phonetic in Latin-1", "ISO_IR 100", "A==B", 0x400000 | 0x100 | 0x8000, {"A", "", "", "", ""}, kEmpty, kEmpty},
        {"not single-byte in UTF-8", "ISO_IR 192", rene, 0x110000 | 0x100 | 0x2000, {rene, "", "", "", ""}, kEmpty,
         kEmpty},
        {"ideographic in UTF-8", "ISO_IR 192", "REN=" + rene, 0, {"REN", "", "", "", ""}, {rene, "", "", "", ""},
         kEmpty},
        {"backslash copied", "ISO_IR 100", "SM\\TH^J", 0x1 | 0x100 | 0x2000, {"SM\\TH", "J", "", "", ""}, kEmpty,
         kEmpty},
        {"backslash in given name", "ISO_IR 100", "S^J\\", 0x1 | 0x200 | 0x2000, {"S", "J\\", "", "", ""}, kEmpty,
         kEmpty},
        {"line feed", "ISO_IR 100", "S\nT", 0x20 | 0x100 | 0x2000, {"S\nT", "", "", "", ""}, kEmpty, kEmpty},
        {"not in the default repertoire", "", eAcute, 0x40 | 0x100 | 0x2000, {eAcute, "", "", "", ""}, kEmpty, kEmpty},
        {"tab", "ISO_IR 100", "A\tB", 0x40 | 0x100 | 0x2000, {"A\tB", "", "", "", ""}, kEmpty, kEmpty},
        {"three groups, D ignored", "ISO_IR 192", "A=B=C=D", 0, {"A", "", "", "", ""}, {"B", "", "", "", ""},
         {"C", "", "", "", ""}},
        {"empty", "ISO_IR 100", QStringLiteral(""), 0, kEmpty, kEmpty, kEmpty},
        {"surrogate pair counts once", "ISO_IR 192", "=" + wide, 0, kEmpty, {wide, "", "", "", ""}, kEmpty},
        {"lone surrogate", "ISO_IR 192", "=" + loneSurrogate, 0x40 | 0x100 | 0x4000, kEmpty,
         {loneSurrogate, "", "", "", ""}, kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersonNameComponents record;
        ParsePersonName(repertoire(c.term), QStringLiteral("X^X=X"), &record);  // stale content must go
        EXPECT_EQ(ParsePersonName(repertoire(c.term), c.value, &record), c.flags);
        // The same value without a record: the flags must not depend on whether components are
        // wanted.
        EXPECT_EQ(ParsePersonName(repertoire(c.term), c.value), c.flags);
        // The order follows the group indexes of the record, so g selects both the actual and the
        // expected group.
        const Group* groups[] = {&c.single, &c.ideographic, &c.phonetic};
        for (int g = 0; g < kNameGroupCount; ++g) {
            SCOPED_TRACE(g);
            expectGroup(record, g, *groups[g]);
        }
    }
}

// A null text must be told apart from an empty one, which would clear the record and give 0.
TEST(PersonNameComponents, NullTextLeavesTheRecordUntouched)
{
    PersonNameComponents record;
    ParsePersonName(repertoire("ISO_IR 100"), QStringLiteral("KEEP^ME"), &record);
    // The cast picks the pointer overload, while the next line sends a null QString through the
    // other one. Both must give 0x80 alone, without location bits.
    EXPECT_EQ(ParsePersonName(repertoire("ISO_IR 100"), static_cast<const char16_t*>(nullptr), &record), 0x80u);
    EXPECT_EQ(ParsePersonName(repertoire("ISO_IR 100"), QString(), &record), 0x80u);
    expectGroup(record, 0, {"KEEP", "ME", "", "", ""});
    // ParseNameGroup has its own null check, reached here directly and without a scratch group.
    EXPECT_EQ(ParseNameGroup(repertoire("ISO_IR 100"), nullptr, 0), 0x80u);
}

// Shows that the cut at 128 units and the limit of 64 characters are separate: the flags are
// ignored here and only the stored text is compared.
TEST(PersonNameComponents, ComponentsLongerThan128UnitsAreCut)
{
    const QString long200(200, QLatin1Char('Z'));
    PersonNameComponents record;
    ParsePersonName(repertoire("ISO_IR 100"), long200 + QStringLiteral("^G"), &record);
    EXPECT_EQ(NameComponentText(record, 0, kFamilyName), QString(128, QLatin1Char('Z')));
    // The given name is found only if the search for the caret goes on past the 128 units that
    // were stored.
    EXPECT_EQ(NameComponentText(record, 0, kGivenName), QStringLiteral("G"));
}

// Tries the setters at the boundary: 128 units are accepted whole, 129 are cut and reported.
TEST(PersonNameComponents, SettersKeep128UnitsAndStopAtTheFirstThatDoesNotFit)
{
    PersonNameComponents record;
    ClearPersonNameComponents(record);
    const QString fits(128, QLatin1Char('a'));
    const QString tooLong(129, QLatin1Char('b'));
    EXPECT_TRUE(SetNameComponent(record, 2, kNameSuffix, units(fits)));
    EXPECT_FALSE(SetNameComponent(record, 1, kMiddleName, units(tooLong)));
    // A false result does not mean that nothing was stored; the first 128 units are there.
    EXPECT_EQ(NameComponentText(record, 1, kMiddleName), QString(128, QLatin1Char('b')));
    // A null text empties the component that the cut text has just filled, and counts as success.
    EXPECT_TRUE(SetNameComponent(record, 1, kMiddleName, nullptr));
    EXPECT_TRUE(NameComponentText(record, 1, kMiddleName).isEmpty());

    // Order prefix, given, middle, family, suffix: the middle name does not fit, so the
    // family name and suffix keep their old texts.
    SetGroupNames(record, 0, u"old", u"old", u"old", u"old", u"old");
    EXPECT_FALSE(SetGroupNames(record, 0, u"Dr", u"John", units(tooLong), u"Smith", u"Jr"));
    // Listed in component order, not in the order of setting: prefix and given name were written
    // before the failure, the middle name holds its cut text, and family name and suffix were not
    // reached.
    expectGroup(record, 0, {"old", "John", QString(128, QLatin1Char('b')), "Dr", "old"});

    // Each text names its own component, so two swapped arguments on the way from dialog order to
    // component order would show.
    EXPECT_TRUE(SetNameGroup(record, 2, u"given", u"middle", u"family", u"prefix", u"suffix"));
    expectGroup(record, 2, {"family", "given", "middle", "prefix", "suffix"});
    // The index just above the last group and the one just below the first must both be refused.
    EXPECT_FALSE(SetNameGroup(record, 3, u"x", u"x", u"x", u"x", u"x"));
    EXPECT_FALSE(SetNameGroup(record, -1, u"x", u"x", u"x", u"x", u"x"));
    expectGroup(record, 2, {"family", "given", "middle", "prefix", "suffix"});
}

// Passes states and groups directly, including state 1, which ParseNameGroup does not produce.
TEST(PersonNameComponents, LocationFlagsOfStatesAndGroups)
{
    struct Case {
        int state, group;
        NameErrorFlags expected;
    };
    // State 4 in group 0 gives 0x800 and 0x2000, together 0x2800. States 0 and 1 both give the
    // family bit 0x100. State 6 with group 3, and -1 for both, lie outside the tables and add
    // nothing.
    const Case cases[] = {{0, 0, 0x2100}, {1, 1, 0x4100}, {2, 2, 0x8200}, {3, 0, 0x2400}, {4, 0, 0x2800},
                          {5, 0, 0x3000}, {6, 3, 0},      {-1, -1, 0}};
    // An error bit goes in with each case and has to come out unchanged beside the location bits.
    for (const Case& c : cases)
        EXPECT_EQ(MakeNameErrorFlags(0x40, c.state, c.group), 0x40 | c.expected) << c.state << " " << c.group;
}

// Compares the encoded bytes of the key, with the wildcards at both ends.
TEST(PersonNameComponents, QueryValueWrapsFamilyAndGivenInWildcards)
{
    struct Case {
        const char16_t* family;
        const char16_t* given;
        int group;  // the group the names are put into and asked for
        int askedGroup;
        const char* expected;
    };
    // An asterisk the user typed at the start or end is not doubled, but one inside stays: "SM*"
    // keeps its own before the caret. With only a given name the caret remains, "*^JOHN*". In the
    // last row the names sit in group 1 and group 0 is asked for, so the key is empty.
    const Case cases[] = {
        {u"SMITH", u"JOHN", 0, 0, "*SMITH^JOHN*"},
        {u"SMITH", u"", 0, 0, "*SMITH^*"},
        {u"", u"JOHN", 0, 0, "*^JOHN*"},
        {u"SM*", u"J*", 0, 0, "*SM*^J*"},
        {u"*SM", u"J", 0, 0, "*SM^J*"},
        {u"", u"", 0, 0, ""},
        {u"YAMADA", u"TARO", 1, 1, "*YAMADA^TARO*"},
        {u"PHON", u"ETIC", 2, 2, "*PHON^ETIC*"},
        {u"SINGLE", u"BYTE", 0, 7, "*SINGLE^BYTE*"},  // any other index takes the single-byte group
        {u"IDEO", u"ONLY", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PersonNameComponents record;
        ClearPersonNameComponents(record);
        SetNameComponent(record, c.group, kFamilyName, c.family);
        SetNameComponent(record, c.group, kGivenName, c.given);
        // Set in each case to show that the middle name has no part in the key.
        SetNameComponent(record, c.group, kMiddleName, u"MIDDLE");
        // Old content must be replaced even where the expected key is empty.
        QByteArray out = "stale";
        EXPECT_EQ(BuildNameQueryValue(out, record, repertoire("ISO_IR 100"), c.askedGroup), 0u);
        EXPECT_EQ(out, QByteArray(c.expected));
    }
    PersonNameComponents record;
    ClearPersonNameComponents(record);
    SetNameComponent(record, 0, kFamilyName, u"REN\u00c9");
    QByteArray out;
    BuildNameQueryValue(out, record, repertoire("ISO_IR 192"), 0);
    // The accented letter takes two bytes in UTF-8, C3 and 89, which shows that the key goes
    // through the repertoire's encoding.
    EXPECT_EQ(out, QByteArray("*REN\xc3\x89^*"));
}

// Checks which text is chosen when several bits are set.
TEST(PersonNameComponents, ErrorTextOfTheFirstBitInTheFixedOrder)
{
    struct Case {
        NameErrorFlags flags;
        unsigned expectedId;  // 0: the text stays as it was
    };
    // In 0x10040 the general bit 0x10000 gives way to 0x40, and alone it gives its own text. A
    // bare location bit, 0x2000, selects nothing.
    const Case cases[] = {
        {0x10040, IDS_PN_NOT_IN_REPERTOIRE}, {0x2000, 0},
        {0x110000 | 0x2100, IDS_PN_NOT_SINGLE_BYTE}, {0x10000, IDS_PN_ILLEGAL_CHARACTER},
        {0x10 | 0x1, IDS_PN_ILLEGAL_BACKSLASH}, {0x80 | 0x20000, IDS_PN_NULL_TEXT},
        {0x400000, IDS_PN_PHONETIC_UNSUPPORTED}, {0x2, IDS_PN_ILLEGAL_ESCAPE},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that an untouched output can be told from one that was emptied.
        QString text = QStringLiteral("before");
        GetNameErrorText(c.flags, text);
        EXPECT_EQ(text, c.expectedId ? PersonNameString(c.expectedId) : QStringLiteral("before")) << c.flags;
    }
    EXPECT_EQ(PersonNameString(IDS_PN_NOT_IN_REPERTOIRE),
              QStringLiteral("A character is not in the current character repertoire"));
    // The first id past the range gives an empty string and does not index the table.
    EXPECT_TRUE(PersonNameString(23016).isEmpty());
    // The "%s" is still in place, since the lookup returns the text unformatted and leaves filling
    // it in to the caller.
    EXPECT_EQ(PersonNameString(IDS_PN_ERROR_HEADING),
              QStringLiteral("There is an error in the person's name.  The person's name must meet the DICOM standard "
                             "for the PN value representation.\n   Error description: %s  "));
}
