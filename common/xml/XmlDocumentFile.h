#pragma once
// Creating, reading and writing the XML files that hold records. The programs
// themselves never do this; it serves the library's other users.

#include "common/xml/XmlDocumentContext.h"

#include <QString>

namespace common {

// A new document whose root element has the name. Throws CExceptionEx (see
// XmlNodes.h) for a name that is not an XML name.
XmlDocumentContext NewXmlDocument(const QString& rootName);

// Reads the file into `context`; false with the cause in `error` when the file cannot
// be read, is not well-formed XML or has no root element (the context is then left
// as it was).
bool LoadXmlDocument(const QString& path, XmlDocumentContext& context, QString& error);

// Writes the document as UTF-8 with an XML declaration: to a temporary file beside
// the target, renamed into place, so a failure never leaves a partial file. False
// with the cause in `error`.
bool SaveXmlDocument(const XmlDocumentContext& context, const QString& path, QString& error);

// The document as it is saved: the declaration, then the document without
// indentation of its own.
QByteArray XmlDocumentBytes(const XmlDocumentContext& context);

}  // namespace common
