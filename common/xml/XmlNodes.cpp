/*
 * Wraps the DOM calls for reading names and texts and for adding child elements. The typed helpers
 * format their value and pass it to the text version, which creates the element, fills it and only
 * then appends it to the parent. QtXml signals a refusal with a null node, which becomes a result
 * code in the low-level helpers and a thrown exception in those that create elements.
 */
#include "common/xml/XmlNodes.h"

#include "common/app/ExceptionEx.h"
#include "platform/ResourceModule.h"
#include "platform/TextFormat.h"

#include <QDomImplementation>
#include <QDomText>

#include <mutex>

namespace common {

namespace {

// QtXml accepts any name by default and would write unreadable XML; with this policy
// it returns a null node instead, which the helpers turn into an error.
void refuseInvalidNames()
{
    // The policy is one setting for the whole process, so it is set once, however many threads
    // arrive here together.
    static std::once_flag once;
    std::call_once(once, [] { QDomImplementation::setInvalidDataPolicy(QDomImplementation::ReturnNullNode); });
}

template <typename... Args>
QString contextText(unsigned id, const Args&... args)
{
    return platform::formatText(platform::ResourceModule::loadString(id), args...);
}

}  // namespace

QString GetXmlNodeName(const QDomNode& node)
{
    return node.nodeName();
}

QString GetXmlNodeText(const QDomNode& node)
{
    if (node.isElement())
        return node.toElement().text();
    // A document has no text of its own, so its root element answers for it.
    if (node.isDocument())
        return node.toDocument().documentElement().text();
    return node.nodeValue();
}

HRESULT AppendXmlChild(QDomNode parent, const QDomNode& child)
{
    // QDomNode is a handle to shared data, so appending to this by-value copy changes the caller's
    // tree.
    return parent.appendChild(child).isNull() ? kEFail : kSOk;
}

QDomElement CreateXmlElement(XmlDocumentContext& context, const QString& name)
{
    refuseInvalidNames();
    QDomElement element = context.document.createElement(name);
    if (element.isNull())
        throw new CExceptionEx(contextText(IDS_XML_CREATE_FAILED, name), kEInvalidArg);
    return element;
}

void AppendXmlIndent(XmlDocumentContext& context, QDomNode parent)
{
    parent.appendChild(context.document.createTextNode(QStringLiteral("\n\t")));
}

HRESULT SetXmlNodeText(QDomNode node, const QString& text)
{
    refuseInvalidNames();
    // The first child is fetched anew each time, because removing a node cuts its link to the next
    // sibling.
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());
    if (text.isEmpty())
        return kSOk;
    const QDomText textNode = node.ownerDocument().createTextNode(text);
    // The policy set above also covers text: a character that XML cannot hold gives a null node
    // here. The old content has already been removed by then.
    if (textNode.isNull())
        return kEInvalidArg;
    return AppendXmlChild(node, textNode);
}

QDomElement AddXmlTextElement(XmlDocumentContext& context, const QString& name, const QString* text, QDomNode parent)
{
    // The new element stays outside the tree until its text is accepted, so a refused name or text
    // leaves the parent unchanged.
    QDomElement element = CreateXmlElement(context, name);
    // A text that XML cannot hold is refused like a bad name, before anything is
    // appended: an empty element in its place would lose the value without a word.
    if (text && SetXmlNodeText(element, *text) != kSOk)
        throw new CExceptionEx(contextText(IDS_XML_APPEND_FAILED, name, *text), kEInvalidArg);
    // The indent has to go in first, as it stands before the start tag of the element.
    AppendXmlIndent(context, parent);
    const HRESULT appended = AppendXmlChild(parent, element);
    if (appended != kSOk)
        throw new CExceptionEx(contextText(IDS_XML_APPEND_FAILED, name, text ? *text : QString()), appended);
    return element;
}

QDomElement AddXmlTextElement(XmlDocumentContext& context, const QString& name, const QString& text, QDomNode parent)
{
    // Passing the address means that text is given, even if empty. A null pointer skips the text
    // step, and both end as an element without children.
    return AddXmlTextElement(context, name, &text, parent);
}

void AddXmlUIntElement(XmlDocumentContext& context, const QString& name, quint32 value, QDomNode parent)
{
    // The value is written as unsigned decimal, so the largest one gives "4294967295" and not
    // "-1".
    AddXmlTextElement(context, name, QString::number(value), parent);
}

void AddXmlDateElement(XmlDocumentContext& context, const QString& name, const DateTimeValue& value, QDomNode parent)
{
    AddXmlTextElement(context, name, FormatOleDate(value), parent);
}

}  // namespace common
