// Documents in files: the declaration and bytes written, reading back, and failures
// that keep their cause and leave the target untouched.

#include "common/xml/XmlDocumentFile.h"
#include "common/xml/XmlNodes.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using common::AddXmlTextElement;
using common::GetXmlNodeText;
using common::LoadXmlDocument;
using common::NewXmlDocument;
using common::SaveXmlDocument;
using common::XmlDocumentContext;

namespace {

// A file that cannot be opened reads as empty bytes. The comparisons below all expect some
// content, so a missing file still fails them.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
// calling test is marked failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(XmlDocumentFile, SavesUtf8WithDeclarationAndReadsItBack)
{
    const QString path = testsupport::sandboxDir() + QStringLiteral("/KelpoSystem.xml");
    XmlDocumentContext context = NewXmlDocument(QStringLiteral("KelpoSystem"));
    AddXmlTextElement(context, QStringLiteral("Name"), QStringLiteral("Zahnarztpraxis M\u00fcller"), context.root);
    QString error;
    ASSERT_TRUE(SaveXmlDocument(context, path, error)) << error.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KelpoSystem>\n\t<Name>"
                                         "Zahnarztpraxis M\xc3\xbcller</Name></KelpoSystem>"));
    // The listing must hold the target alone, so a temporary file left behind by the save would
    // fail here.
    EXPECT_EQ(QDir(testsupport::sandboxDir()).entryList(QDir::Files), QStringList{"KelpoSystem.xml"});

    XmlDocumentContext loaded;
    ASSERT_TRUE(LoadXmlDocument(path, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.root.nodeName(), QStringLiteral("KelpoSystem"));
    EXPECT_EQ(GetXmlNodeText(loaded.root.firstChildElement(QStringLiteral("Name"))),
              QStringLiteral("Zahnarztpraxis M\u00fcller"));
    // Saved again, a document read with another declaration gets the UTF-8 one.
    writeFile(path, QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>\n<R>\xe9</R>"));
    ASSERT_TRUE(LoadXmlDocument(path, loaded, error)) << error.toStdString();
    ASSERT_TRUE(SaveXmlDocument(loaded, path, error));
    EXPECT_EQ(readFile(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\xc3\xa9</R>"));
}

TEST(XmlDocumentFile, FailuresKeepTheirCauseAndTheContext)
{
    const QString dir = testsupport::sandboxDir();
    struct Case {
        const char* name;
        const char* content;  // null: no file
        const char* cause;
    };
    // A file that cannot be opened must bring the system's text, while a parse failure must name a
    // line. For the empty file the line number is left open.
    const Case cases[] = {
        {"missing.xml", nullptr, "No such file"},
        {"broken.xml", "<R><A></R>", "line 1"},
        {"empty.xml", "", "line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        // Only a null pointer skips the writing. The empty string of empty.xml is not null, so
        // that file exists with no bytes and fails in parsing, not in opening.
        if (c.content)
            writeFile(path, c.content);
        // The context already holds a root before the load, so a failing load that cleared or
        // partly filled it would show in the last check of the loop.
        XmlDocumentContext context = NewXmlDocument(QStringLiteral("Kept"));
        QString error;
        EXPECT_FALSE(LoadXmlDocument(path, context, error));
        EXPECT_TRUE(error.contains(QLatin1String(c.cause))) << error.toStdString();
        EXPECT_TRUE(error.startsWith(path));
        EXPECT_EQ(context.root.nodeName(), QStringLiteral("Kept"));
    }

    // A target below a regular file cannot be written, even by root; nothing is left.
    writeFile(dir + QStringLiteral("/plainfile"), "x");
    XmlDocumentContext context = NewXmlDocument(QStringLiteral("R"));
    QString error;
    EXPECT_FALSE(SaveXmlDocument(context, dir + QStringLiteral("/plainfile/R.xml"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(dir + QStringLiteral("/plainfile")), QByteArray("x"));
}
