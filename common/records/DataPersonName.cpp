/*
 * Keeps a person name as three groups of five texts and moves it to and from XML. One table of
 * member pointers drives loading, saving, the emptiness test and clearing, so these agree on what
 * a group holds. The name class repeats each step over its groups and adds the character set,
 * where "?" means that no name element has been read yet and an empty text means that the element
 * had none. Parsed names enter through SetGroups, and GetNameParts hands out the parts of one
 * chosen group.
 */
#include "common/records/DataPersonName.h"

#include "common/dicom/DicomSettings.h"
#include "common/dicomtext/PersonNameComponents.h"
#include "common/xml/XmlNodes.h"

namespace common {

namespace {

struct GroupField {
    const char* name;
    QString CDataPersonNameGroup::*member;
};

// In the order they are written.
const GroupField kGroupFields[] = {
    {"Prefix", &CDataPersonNameGroup::Prefix},         {"GivenName", &CDataPersonNameGroup::GivenName},
    {"MiddleName", &CDataPersonNameGroup::MiddleName}, {"FamilyName", &CDataPersonNameGroup::FamilyName},
    {"Suffix", &CDataPersonNameGroup::Suffix},
};

const QString kCharacterSet = QStringLiteral("CharacterSet");

}  // namespace

// This element name is only a default; a group inside CDataPersonName gets its own name from that
// class's constructor.
CDataPersonNameGroup::CDataPersonNameGroup()
{
    elementName = QStringLiteral("PatientNameGroup");
}

void CDataPersonNameGroup::Load(XmlDocumentContext&, const QDomElement& element)
{
    // Texts without a child keep their value, so loading into a used group merges the new texts
    // with the old.
    VisitXmlChildren(element, [this](const QString& name, const QDomNode& child) {
        for (const GroupField& field : kGroupFields) {
            if (name == QLatin1String(field.name))
                this->*field.member = GetXmlNodeText(child);
        }
    });
}

void CDataPersonNameGroup::Save(XmlDocumentContext& context, QDomNode parent)
{
    const QDomElement element = AddXmlTextElement(context, elementName, nullptr, parent);
    for (const GroupField& field : kGroupFields) {
        if (!(this->*field.member).isEmpty())
            AddXmlTextElement(context, QLatin1String(field.name), this->*field.member, element);
    }
}

bool CDataPersonNameGroup::IsEmpty() const
{
    for (const GroupField& field : kGroupFields) {
        if (!(this->*field.member).isEmpty())
            return false;
    }
    return true;
}

CDataPersonName::CDataPersonName() : CharacterSet(QStringLiteral("?"))
{
    elementName = QStringLiteral("PatientName");
    // These names serve twice: Save writes them as tags, and Load compares child names with them.
    // Changing one changes both directions.
    SingleByte.elementName = QStringLiteral("SingleByte");
    Ideographic.elementName = QStringLiteral("Ideographic");
    Phonetic.elementName = QStringLiteral("Phonetic");
}

void CDataPersonName::Load(XmlDocumentContext& context, const QDomElement& element)
{
    // Empty instead of "?" lets the patient record tell a name element without a character set
    // from a missing element. The groups are not cleared, so a second load adds to the first.
    CharacterSet = QStringLiteral("");
    VisitXmlChildren(element, [&](const QString& name, const QDomNode& child) {
        for (CDataPersonNameGroup* group : {&SingleByte, &Ideographic, &Phonetic}) {
            if (name == group->elementName)
                group->Load(context, child.toElement());
        }
        if (name == kCharacterSet)
            CharacterSet = GetXmlNodeText(child);
    });
}

void CDataPersonName::Save(XmlDocumentContext& context, QDomNode parent)
{
    SaveElement(context, parent, elementName);
}

// The outer element is written even when all groups are empty, so a caller that wants no empty
// element checks IsEmpty first, as the patient record does. Each group is saved under its own
// element name; only the outer name comes from the parameter.
void CDataPersonName::SaveElement(XmlDocumentContext& context, QDomNode parent, const QString& name)
{
    const QDomElement element = AddXmlTextElement(context, name, nullptr, parent);
    for (CDataPersonNameGroup* group : {&SingleByte, &Ideographic, &Phonetic}) {
        if (!group->IsEmpty())
            group->Save(context, element);
    }
    if (!CharacterSet.isEmpty())
        AddXmlTextElement(context, kCharacterSet, CharacterSet, element);
}

bool CDataPersonName::IsEmpty() const
{
    return SingleByte.IsEmpty() && Ideographic.IsEmpty() && Phonetic.IsEmpty();
}

void CDataPersonName::Reset()
{
    for (CDataPersonNameGroup* group : {&SingleByte, &Ideographic, &Phonetic}) {
        for (const GroupField& field : kGroupFields)
            (group->*field.member).clear();
    }
    CharacterSet = QStringLiteral("?");
}

void CDataPersonName::CopyFrom(const CDataPersonName& other)
{
    *this = other;
}

void CDataPersonName::SetGroups(const PersonNameComponents& components)
{
    // The loop uses one index for this array and for the parsed components, so the order must
    // match the parser's groups, and kNameGroupCount must not exceed these three entries.
    CDataPersonNameGroup* groups[] = {&SingleByte, &Ideographic, &Phonetic};
    for (int g = 0; g < kNameGroupCount; ++g) {
        groups[g]->FamilyName = NameComponentText(components, g, kFamilyName);
        groups[g]->GivenName = NameComponentText(components, g, kGivenName);
        groups[g]->MiddleName = NameComponentText(components, g, kMiddleName);
        groups[g]->Prefix = NameComponentText(components, g, kNamePrefix);
        groups[g]->Suffix = NameComponentText(components, g, kNameSuffix);
    }
}

void CDataPersonName::GetNameParts(QString& given, QString& middle, QString& family) const
{
    // The settings pick among texts; each group's element name stands for its group.
    const CDataPersonNameGroup* groups[] = {&SingleByte, &Ideographic, &Phonetic};
    const QString* tags[3];
    // Null marks a group as having nothing to offer, which keeps empty groups out of the choice.
    for (int g = 0; g < 3; ++g)
        tags[g] = groups[g]->IsEmpty() ? nullptr : &groups[g]->elementName;
    const QString* chosen = SelectNameGroupValue(tags[0], tags[1], tags[2]);
    given.clear();
    middle.clear();
    family.clear();
    for (int g = 0; g < 3; ++g) {
        // Compares addresses, not texts, to find which group was picked. A null choice matches no
        // group and leaves the three outputs empty, as cleared above.
        if (chosen && chosen == tags[g]) {
            given = groups[g]->GivenName;
            middle = groups[g]->MiddleName;
            family = groups[g]->FamilyName;
        }
    }
}

}  // namespace common
