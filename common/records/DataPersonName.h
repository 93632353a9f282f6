#pragma once
// A DICOM person name as records keep it: three component groups of five texts each
// and the character set the name came in.
//
// XML form: the name's element holds "SingleByte", "Ideographic" and "Phonetic" (each
// only when that group is not empty) and "CharacterSet" (when not empty); a group's
// element holds "Prefix", "GivenName", "MiddleName", "FamilyName" and "Suffix", each
// only when not empty.

#include "common/xml/PersistObject.h"

#include <QString>

namespace common {

struct PersonNameComponents;

class CDataPersonNameGroup : public CPersistObject {
public:
    CDataPersonNameGroup();

    void Load(XmlDocumentContext& context, const QDomElement& element) override;
    void Save(XmlDocumentContext& context, QDomNode parent) override;

    bool IsEmpty() const;

    QString Prefix;
    QString GivenName;
    QString MiddleName;
    QString FamilyName;
    QString Suffix;
};

class CDataPersonName : public CPersistObject {
public:
    CDataPersonName();

    // Empties CharacterSet first, so a name without a "CharacterSet" child has none.
    void Load(XmlDocumentContext& context, const QDomElement& element) override;
    void Save(XmlDocumentContext& context, QDomNode parent) override;
    // Save under another element name (the patient record's referring physician).
    void SaveElement(XmlDocumentContext& context, QDomNode parent, const QString& name);

    // True when all fifteen name texts are empty; CharacterSet does not count.
    bool IsEmpty() const;
    // Empties the fifteen texts; CharacterSet becomes "?".
    void Reset();
    // Copies everything, the element names included.
    void CopyFrom(const CDataPersonName& other);
    // Takes the three groups of a parsed name (0 single-byte, 1 ideographic, 2
    // phonetic); CharacterSet and the element names stay.
    void SetGroups(const PersonNameComponents& components);
    // Given, middle and family name of the group that the "DICOM" settings prefer
    // among the groups that are not empty; three empty texts when all are empty.
    void GetNameParts(QString& given, QString& middle, QString& family) const;

    CDataPersonNameGroup SingleByte;
    CDataPersonNameGroup Ideographic;
    CDataPersonNameGroup Phonetic;
    QString CharacterSet;
};

}  // namespace common
