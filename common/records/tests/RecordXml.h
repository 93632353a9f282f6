#pragma once
// Saving a record into a fresh document and loading one from a text, for the tests.

#include "common/xml/PersistObject.h"
#include "common/xml/XmlDocumentFile.h"

#include <QString>

#include <gtest/gtest.h>

// The document's text after the record saved itself under a new root element.
inline QString savedUnder(const QString& root, common::CPersistObject& record)
{
    common::XmlDocumentContext context = common::NewXmlDocument(root);
    record.Save(context, context.root);
    return context.document.toString(-1);
}

// Loads the record from the first element below the root of `xml`.
inline void loadFrom(const QString& xml, common::CPersistObject& record)
{
    common::XmlDocumentContext context;
    ASSERT_TRUE(context.document.setContent(xml)) << xml.toStdString();
    context.root = context.document.documentElement();
    record.Load(context, context.root.firstChildElement());
}
