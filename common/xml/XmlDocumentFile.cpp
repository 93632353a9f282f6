/*
 * Builds, parses and serialises whole XML documents, passing each around as a document with its
 * root element. Loading and saving report failure by a false result and a text that begins with
 * the path, while a bad root name raises an exception in the node helpers. Saving goes through the
 * same byte form that callers can ask for directly.
 */
#include "common/xml/XmlDocumentFile.h"

#include "common/xml/XmlNodes.h"

#include <QDomProcessingInstruction>
#include <QFile>
#include <QSaveFile>

namespace common {

namespace {

const char kDeclaration[] = "version=\"1.0\" encoding=\"UTF-8\"";

bool isXmlDeclaration(const QDomNode& node)
{
    // QtXml presents the declaration as a processing instruction named "xml".
    return node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml");
}

}  // namespace

XmlDocumentContext NewXmlDocument(const QString& rootName)
{
    XmlDocumentContext context;
    context.root = CreateXmlElement(context, rootName);
    // Creating an element does not attach it. Without this call the document would be saved
    // without its root.
    context.document.appendChild(context.root);
    return context;
}

bool LoadXmlDocument(const QString& path, XmlDocumentContext& context, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Parsing goes into a local document, so the caller's context is untouched until every check
    // has passed.
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!document.setContent(file.readAll(), &parseError, &line, &column)) {
        error = QStringLiteral("%1, line %2, column %3: %4").arg(path).arg(line).arg(column).arg(parseError);
        return false;
    }
    if (document.documentElement().isNull()) {
        error = QStringLiteral("%1: the document has no root element").arg(path);
        return false;
    }
    context.document = document;
    context.root = document.documentElement();
    return true;
}

QByteArray XmlDocumentBytes(const XmlDocumentContext& context)
{
    // A copy, so that the caller's document keeps whatever declaration it was read with.
    QDomDocument copy = context.document.cloneNode(true).toDocument();
    // Removing the old declaration keeps the output from having two. Looking at the first child is
    // enough, since XML allows a declaration only at the very start.
    if (isXmlDeclaration(copy.firstChild()))
        copy.removeChild(copy.firstChild());
    copy.insertBefore(copy.createProcessingInstruction(QStringLiteral("xml"), QLatin1String(kDeclaration)),
                      copy.firstChild());
    return copy.toByteArray(-1);
}

bool SaveXmlDocument(const XmlDocumentContext& context, const QString& path, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = XmlDocumentBytes(context);
    // A short write returns before commit(), and QSaveFile then discards its temporary file, so an
    // existing target keeps its old content.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace common
