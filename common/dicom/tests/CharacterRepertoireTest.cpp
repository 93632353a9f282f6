/*
 * Pins down the character repertoires and their registry: which terms are found, which characters
 * each repertoire accepts, and how text turns into bytes and back. The tests share the objects
 * registered in the process and leave them unchanged, so they can run in any order. Tables of
 * cases carry the boundary values, and SCOPED_TRACE names the failing row.
 */
#include "common/dicom/CharacterRepertoireRegistry.h"

#include <gtest/gtest.h>

#include <typeinfo>

using common::AddCharacterRepertoire;
using common::CDicomCRDefault;
using common::CDicomCRLatin1;
using common::CDicomCRUTF8;
using common::CDicomCharacterRepertoire;
using common::FindCharacterRepertoire;
using common::g_pDicomCRDefault;

namespace {

// The result is dereferenced unchecked, so the tests using these two helpers depend on both terms
// being registered.
const CDicomCharacterRepertoire& latin1() { return *FindCharacterRepertoire("ISO_IR 100"); }
const CDicomCharacterRepertoire& utf8() { return *FindCharacterRepertoire("ISO_IR 192"); }

}  // namespace

// Matching is exact: a change of case or one trailing space makes a term unknown, so callers have
// to trim before they look up.
TEST(CharacterRepertoireRegistry, FindsExactlyTheThreeTerms)
{
    struct Case {
        const char* term;
        const std::type_info* type;  // null: not registered
    };
    const Case cases[] = {
        {"", &typeid(CDicomCRDefault)},
        {"ISO_IR 100", &typeid(CDicomCRLatin1)},
        {"ISO_IR 192", &typeid(CDicomCRUTF8)},
        {"iso_ir 100", nullptr},
        {"ISO_IR 100 ", nullptr},
        {"ISO_IR 6", nullptr},
        {"ISO 2022 IR 100", nullptr},
        {"ISO_IR 144", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        CDicomCharacterRepertoire* narrow = FindCharacterRepertoire(QByteArray(c.term));
        // The 8-bit and the QString overload must lead to the same object, and for an unknown term
        // both must give null.
        EXPECT_EQ(narrow, FindCharacterRepertoire(QString::fromLatin1(c.term)));
        if (!c.type) {
            EXPECT_EQ(narrow, nullptr);
            continue;
        }
        // Has to be an ASSERT: typeid of a dereferenced null pointer throws, which would end the
        // whole test instead of failing one row.
        ASSERT_NE(narrow, nullptr);
        // Applied to the object, typeid gives its dynamic type, so a class derived from the
        // expected one would fail too.
        EXPECT_EQ(typeid(*narrow), *c.type);
        EXPECT_EQ(narrow->GetName(), QByteArray(c.term));
    }
    EXPECT_EQ(g_pDicomCRDefault, FindCharacterRepertoire(""));
}

// The rejected object lives on this test's stack. Had it been registered, the registry would point
// to a dead object in later tests, so the refusal matters as much as the unchanged pointer.
TEST(CharacterRepertoireRegistry, AddingAKnownTermKeepsTheRegisteredOne)
{
    CDicomCharacterRepertoire* before = FindCharacterRepertoire("ISO_IR 100");
    CDicomCRLatin1 another;
    EXPECT_FALSE(AddCharacterRepertoire(&another));
    EXPECT_EQ(FindCharacterRepertoire("ISO_IR 100"), before);
}

TEST(CharacterRepertoire, AllowedCharacters)
{
    struct Case {
        const char* what;
        const CDicomCharacterRepertoire* repertoire;
        char16_t character;
        bool inPair;
        bool allowed;
    };
    // Rows sit on both sides of the limits: for Latin-1, 0x9F is the last refused C1 control, 0xA0
    // the first character allowed after it, 0xFF the last and 0x100 is out. ESC passes where TAB
    // does not. A surrogate counts only as part of a pair, and in Latin-1 even a plain letter is
    // refused when flagged as one.
    const Case cases[] = {
        {"default DEL", g_pDicomCRDefault, 0x7F, false, true},
        {"default NBSP", g_pDicomCRDefault, 0xA0, false, false},
        {"default 0x80", g_pDicomCRDefault, 0x80, false, false},
        {"default TAB", g_pDicomCRDefault, 0x09, false, false},
        {"default ESC", g_pDicomCRDefault, 0x1B, false, true},
        {"latin1 NBSP", &latin1(), 0xA0, false, true},
        {"latin1 y-umlaut", &latin1(), 0xFF, false, true},
        {"latin1 C1 control", &latin1(), 0x85, false, false},
        {"latin1 0x9F", &latin1(), 0x9F, false, false},
        {"latin1 0x100", &latin1(), 0x100, false, false},
        {"latin1 TAB", &latin1(), 0x09, false, false},
        {"latin1 ESC", &latin1(), 0x1B, false, true},
        {"latin1 letter inside a pair", &latin1(), u'A', true, false},
        {"utf8 lone high surrogate", &utf8(), 0xD800, false, false},
        {"utf8 lone low surrogate", &utf8(), 0xDC00, false, false},
        {"utf8 high surrogate of a pair", &utf8(), 0xD83D, true, true},
        {"utf8 CJK", &utf8(), 0x4E2D, false, true},
        {"utf8 C1 control", &utf8(), 0x85, false, false},
        {"utf8 unit separator", &utf8(), 0x1F, false, false},
        {"utf8 LF", &utf8(), 0x0A, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.repertoire->IsCharacterAllowed(c.character, 0, c.inPair), c.allowed);
    }
}

TEST(CharacterRepertoire, PersonNameGroupsAndSingleByte)
{
    // The same character, 0xE9, is one byte in Latin-1 but two in UTF-8, where only ASCII stays
    // single.
    EXPECT_TRUE(latin1().IsSingleByte(0xE9));
    EXPECT_FALSE(utf8().IsSingleByte(0xE9));
    EXPECT_TRUE(utf8().IsSingleByte(u'A'));
    EXPECT_FALSE(latin1().SupportsIdeographic());
    EXPECT_FALSE(latin1().SupportsPhonetic());
    EXPECT_TRUE(utf8().SupportsIdeographic());
    EXPECT_TRUE(utf8().SupportsPhonetic());
    EXPECT_EQ(utf8().GetDelimiter(), u'\\');
    EXPECT_EQ(utf8().GetReplacementCharacter(), u'#');
}

TEST(CharacterRepertoire, EncodeAndDecode)
{
    const QString eAcute(QChar(0xE9));
    EXPECT_EQ(latin1().Encode(eAcute), QByteArray("\xE9"));
    // UTF-8 splits 0xE9 into its upper bits 00011 and lower six 101001, giving 0xC3 and 0xA9.
    EXPECT_EQ(utf8().Encode(eAcute), QByteArray("\xC3\xA9"));
    // The default repertoire falls back to the base letter when there is one; a character without
    // such a fallback becomes "?", not the "#" of GetReplacementCharacter.
    EXPECT_EQ(g_pDicomCRDefault->Encode(eAcute), QByteArray("e"));
    EXPECT_EQ(g_pDicomCRDefault->Encode(QString(QChar(0x4E2D))), QByteArray("?"));
    EXPECT_EQ(latin1().Encode(QString(QChar(0x4E2D))), QByteArray("?"));
    EXPECT_EQ(utf8().Decode(QByteArray("\xC3\xA9")), eAcute);
    EXPECT_EQ(latin1().Decode(QByteArray("\xE9")), eAcute);
    EXPECT_EQ(g_pDicomCRDefault->Decode(QByteArray("1.2.840")), QString("1.2.840"));
}

TEST(CharacterRepertoire, NullTextsGiveFalseOrEmpty)
{
    // The cast gives the braced list one element type; without it the loop's type could not be
    // deduced from differing pointer types.
    for (const CDicomCharacterRepertoire* r : {static_cast<const CDicomCharacterRepertoire*>(g_pDicomCRDefault), &latin1(), &utf8()}) {
        SCOPED_TRACE(r->GetName().constData());
        QByteArray bytes("kept");
        QString text("kept");
        // A default-constructed QString or QByteArray is null, not merely empty. The targets start
        // as "kept" to show that a refused call leaves its output untouched rather than clearing
        // it.
        EXPECT_FALSE(r->Encode(QString(), bytes));
        EXPECT_FALSE(r->Decode(QByteArray(), text));
        EXPECT_EQ(bytes, QByteArray("kept"));
        EXPECT_EQ(text, QString("kept"));
        // The one-argument forms have no result flag, so null input shows only as an empty return
        // value.
        EXPECT_TRUE(r->Encode(QString()).isEmpty());
        EXPECT_TRUE(r->Decode(QByteArray()).isEmpty());
    }
}
