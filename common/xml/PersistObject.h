#pragma once
// The base of the records that load themselves from and save themselves to an XML
// element, one child element per value.
//
// Load reads the children of the record's own element (found by the caller) in
// document order; names are compared exactly, unknown children are skipped, a later
// duplicate wins, and values no child supplies keep what the record held. Save
// creates the record's element (named `elementName`) under the parent and adds one
// child per value.

#include "common/xml/XmlDocumentContext.h"

#include <QDomElement>
#include <QDomNode>
#include <QString>

namespace common {

class CPersistObject {
public:
    CPersistObject() = default;
    virtual ~CPersistObject() = default;
    CPersistObject(const CPersistObject&) = default;
    CPersistObject& operator=(const CPersistObject&) = default;

    virtual bool IsValid() const { return true; }
    virtual void Load(XmlDocumentContext& context, const QDomElement& element) {}
    virtual void Save(XmlDocumentContext& context, QDomNode parent) {}
    virtual void SetDefaults() {}

    // The name of the element that Save creates.
    QString elementName;
};

}  // namespace common
