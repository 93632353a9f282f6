// Person-name records: their XML form both ways, and the values the query and the
// patient record use.

#include "RecordXml.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicomtext/PersonNameComponents.h"
#include "common/records/DataPersonName.h"

#include <QStringList>

#include <gtest/gtest.h>

using common::CDataPersonName;
using common::CDataPersonNameGroup;
using common::ClearPersonNameComponents;
using common::FindCharacterRepertoire;
using common::NewXmlDocument;
using common::ParsePersonName;
using common::PersonNameComponents;
using common::SetNameComponent;
using common::XmlDocumentContext;
using common::kNameSuffix;

// Saves person names to XML and compares the exact text, loads them from hand-written XML, and
// fills them from a DICOM name string. A name holds three groups of components (single-byte,
// ideographic and phonetic) with a character set beside them. Apart from one direct call of
// SaveElement, the XML goes through savedUnder and loadFrom, which give the record a document of
// its own. The texts are compared character by character, so a change in element order, line
// breaks or tabs fails these tests.
TEST(DataPersonName, SavesOnlyWhatIsNotEmpty)
{
    CDataPersonName fresh;
    EXPECT_TRUE(fresh.IsEmpty());
    // The character set does not count for IsEmpty: a new name is empty and still writes its
    // default ?, while its empty groups leave no element.
    EXPECT_EQ(savedUnder("Root", fresh),
              "<Root>\n\t<PatientName>\n\t<CharacterSet>?</CharacterSet></PatientName></Root>");

    CDataPersonName ideographic;
    ideographic.Ideographic.FamilyName = QStringLiteral("\u5c71\u7530");
    EXPECT_FALSE(ideographic.IsEmpty());
    EXPECT_EQ(savedUnder("Root", ideographic),
              QStringLiteral("<Root>\n\t<PatientName>\n\t<Ideographic>\n\t<FamilyName>\u5c71\u7530</FamilyName>"
                             "</Ideographic>\n\t<CharacterSet>?</CharacterSet></PatientName></Root>"));

    CDataPersonName full;
    full.SingleByte = [] {
        CDataPersonNameGroup g;
        g.Prefix = "Dr";
        g.GivenName = "John";
        g.MiddleName = "Q";
        g.FamilyName = "Smith";
        g.Suffix = "Jr";
        return g;
    }();
    // A group built on its own is called PatientNameGroup, as the end of this test shows, so the
    // element name is set again to make sure the group is saved as SingleByte.
    full.SingleByte.elementName = QStringLiteral("SingleByte");
    full.Phonetic.GivenName = "Jon";
    // An empty character set leaves out its element, unlike the default ? above.
    full.CharacterSet.clear();
    XmlDocumentContext context = NewXmlDocument("Root");
    // The element name comes from the caller here, so the record is written as RefPhysicianName
    // instead of its own PatientName.
    full.SaveElement(context, context.root, "RefPhysicianName");
    // An indent of -1 makes Qt add no white space, so the line breaks and tabs in the expected
    // text come from the saving code itself.
    EXPECT_EQ(context.document.toString(-1),
              "<Root>\n\t<RefPhysicianName>\n\t<SingleByte>\n\t<Prefix>Dr</Prefix>\n\t<GivenName>John</GivenName>"
              "\n\t<MiddleName>Q</MiddleName>\n\t<FamilyName>Smith</FamilyName>\n\t<Suffix>Jr</Suffix></SingleByte>"
              "\n\t<Phonetic>\n\t<GivenName>Jon</GivenName></Phonetic></RefPhysicianName></Root>");

    // Saved by itself, an empty group still writes its element; as part of a name it is left out.
    CDataPersonNameGroup emptyGroup;
    EXPECT_EQ(savedUnder("Root", emptyGroup), "<Root>\n\t<PatientNameGroup/></Root>");
}

TEST(DataPersonName, LoadsKnownChildrenInAnyOrder)
{
    struct Case {
        const char* name;
        const char* children;
        const char* saved;  // the loaded name saved again
    };
    // Saving uses a fixed order whatever the input had: CharacterSet, Phonetic, SingleByte comes
    // back as SingleByte, Phonetic, CharacterSet. Loading without a CharacterSet child also
    // removes the default ?, so the case without children gives a bare PatientName element.
    const Case cases[] = {
        {"other order", "<CharacterSet>ISO_IR 192</CharacterSet><Phonetic><GivenName>b</GivenName></Phonetic>"
                        "<SingleByte><Suffix>s</Suffix><FamilyName>a</FamilyName></SingleByte>",
         "<R>\n\t<PatientName>\n\t<SingleByte>\n\t<FamilyName>a</FamilyName>\n\t<Suffix>s</Suffix></SingleByte>"
         "\n\t<Phonetic>\n\t<GivenName>b</GivenName></Phonetic>\n\t<CharacterSet>ISO_IR 192</CharacterSet>"
         "</PatientName></R>"},
        {"unknown and other-case names ignored",
         "<Other>x</Other><singlebyte><FamilyName>no</FamilyName></singlebyte>"
         "<SingleByte><familyname>no</familyname><Extra>no</Extra><GivenName>yes</GivenName></SingleByte>",
         "<R>\n\t<PatientName>\n\t<SingleByte>\n\t<GivenName>yes</GivenName></SingleByte></PatientName></R>"},
        {"later duplicate wins",
         "<SingleByte><FamilyName>first</FamilyName></SingleByte><SingleByte><FamilyName>second</FamilyName>"
         "</SingleByte><CharacterSet>A</CharacterSet><CharacterSet>B</CharacterSet>",
         "<R>\n\t<PatientName>\n\t<SingleByte>\n\t<FamilyName>second</FamilyName></SingleByte>"
         "\n\t<CharacterSet>B</CharacterSet></PatientName></R>"},
        {"no CharacterSet child empties it", "<Ideographic><Prefix>p</Prefix></Ideographic>",
         "<R>\n\t<PatientName>\n\t<Ideographic>\n\t<Prefix>p</Prefix></Ideographic></PatientName></R>"},
        {"no children", "", "<R>\n\t<PatientName/></R>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataPersonName name;
        loadFrom(QStringLiteral("<R><PatientName>%1</PatientName></R>").arg(QLatin1String(c.children)), name);
        const QString saved = savedUnder("R", name);
        EXPECT_EQ(saved, QLatin1String(c.saved));
        // A second, new record starts without values from the first load, so a field that loading
        // misses shows up as a difference between the two texts.
        CDataPersonName again;
        loadFrom(saved, again);
        EXPECT_EQ(savedUnder("R", again), saved);
    }
}

TEST(DataPersonName, GroupsFromAParsedNameAndThePreferredParts)
{
    // An equals sign separates the groups and a caret the components, in the order family, given,
    // middle, prefix, suffix. The second group, ^^^Dr, thus skips three components and holds only
    // the prefix Dr.
    PersonNameComponents components;
    ParsePersonName(*FindCharacterRepertoire("ISO_IR 192"), QStringLiteral("Smith^John^Q=^^^Dr=Sumisu^Jon"),
                    &components);
    CDataPersonName name;
    name.CharacterSet = QStringLiteral("ISO_IR 192");
    name.SetGroups(components);
    EXPECT_FALSE(name.IsEmpty());
    EXPECT_EQ(name.Ideographic.Prefix, QStringLiteral("Dr"));
    EXPECT_EQ(name.CharacterSet, QStringLiteral("ISO_IR 192"));
    EXPECT_EQ(name.SingleByte.elementName, QStringLiteral("SingleByte"));

    // Default priorities: phonetic, then ideographic, then single-byte.
    QString given = "stale", middle = "stale", family = "stale";
    // One group supplies all three parts. The phonetic group has no middle name, so middle becomes
    // empty although the single-byte group has Q; a fallback for each part would give Q. The stale
    // values show that empty parts are written too.
    name.GetNameParts(given, middle, family);
    EXPECT_EQ(QStringList({given, middle, family}), QStringList({"Jon", "", "Sumisu"}));
    name.Phonetic = CDataPersonNameGroup();
    name.Ideographic = CDataPersonNameGroup();
    name.GetNameParts(given, middle, family);
    EXPECT_EQ(QStringList({given, middle, family}), QStringList({"John", "Q", "Smith"}));

    name.Reset();
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(name.CharacterSet, QStringLiteral("?"));
    name.GetNameParts(given, middle, family);
    EXPECT_EQ(QStringList({given, middle, family}), QStringList({"", "", ""}));

    ClearPersonNameComponents(components);
    // Group index 2 is the phonetic group, as the last check shows. A suffix alone is enough to
    // make the name not empty.
    SetNameComponent(components, 2, kNameSuffix, u"III");
    name.SetGroups(components);
    EXPECT_FALSE(name.IsEmpty());

    CDataPersonName copy;
    copy.elementName = "Other";
    copy.CopyFrom(name);
    // CopyFrom takes over the element name as well, so Other is replaced.
    EXPECT_EQ(copy.elementName, QStringLiteral("PatientName"));
    EXPECT_EQ(copy.Phonetic.Suffix, QStringLiteral("III"));
}
