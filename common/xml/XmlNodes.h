#pragma once
// The DOM calls that the records need, in one layout: every element is preceded by a
// text node of a line break and one tab (whatever the depth), and nothing is put
// before end tags. Serialised with QDomDocument::toString(-1), so Qt adds no
// indentation of its own.
//
// Element names must be XML names: a name that QtXml refuses raises a CExceptionEx
// (thrown as a heap pointer; the catcher ends it with Delete()) and appends nothing.

#include "common/app/DateHelpers.h"
#include "common/app/ErrorTexts.h"
#include "common/xml/XmlDocumentContext.h"

#include <QDomNode>
#include <QString>

namespace common {

// Strings that word the two failures. Neither program's table holds them, so the
// exception's context is empty.
enum XmlStringId : unsigned { IDS_XML_APPEND_FAILED = 12023, IDS_XML_CREATE_FAILED = 12024 };

QString GetXmlNodeName(const QDomNode& node);
// The text of the node and its descendants; empty for a null node.
QString GetXmlNodeText(const QDomNode& node);

// E_FAIL when the DOM refuses the child, else S_OK.
HRESULT AppendXmlChild(QDomNode parent, const QDomNode& child);

// A new element of the document; throws CExceptionEx (E_INVALIDARG) for a name that
// is not an XML name.
QDomElement CreateXmlElement(XmlDocumentContext& context, const QString& name);

// Appends the line break and tab that precede every element; a failure is ignored.
void AppendXmlIndent(XmlDocumentContext& context, QDomNode parent);

// Replaces the node's content by the text (no text node for an empty text);
// E_INVALIDARG when the DOM refuses the text (a character XML cannot hold).
HRESULT SetXmlNodeText(QDomNode node, const QString& text);

// Creates the element, appends the indent and the element to `parent`, with `text`
// as its content when given. Throws CExceptionEx when the element cannot be created
// or the text holds a character that XML cannot (E_INVALIDARG; nothing is appended
// then), or when it cannot be appended (E_FAIL).
QDomElement AddXmlTextElement(XmlDocumentContext& context, const QString& name, const QString* text, QDomNode parent);
QDomElement AddXmlTextElement(XmlDocumentContext& context, const QString& name, const QString& text,
                              QDomNode parent);

// The value in "%u".
void AddXmlUIntElement(XmlDocumentContext& context, const QString& name, quint32 value, QDomNode parent);
// The date in the invariant short form ("03/15/2010"); an empty element for a date
// that is not valid.
void AddXmlDateElement(XmlDocumentContext& context, const QString& name, const DateTimeValue& value,
                       QDomNode parent);

// Calls visit(name, child) for each child of `element` in document order.
template <typename Visit>
void VisitXmlChildren(const QDomNode& element, Visit visit)
{
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        visit(GetXmlNodeName(child), child);
}

}  // namespace common
