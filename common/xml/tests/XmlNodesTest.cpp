// The XML helpers: the layout they write, how they read node texts, and how refused
// names and appends fail.

#include "common/app/ExceptionEx.h"
#include "common/log/ApplicationLog.h"
#include "common/xml/XmlDocumentFile.h"
#include "common/xml/XmlNodes.h"
#include "common/xml/XmlValues.h"

#include <QFile>

#include <gtest/gtest.h>

using common::AddXmlDateElement;
using common::AddXmlTextElement;
using common::AddXmlUIntElement;
using common::AppendXmlChild;
using common::CApplicationLog;
using common::CExceptionEx;
using common::CreateXmlElement;
using common::DateTimeValue;
using common::GetXmlNodeName;
using common::GetXmlNodeText;
using common::NewXmlDocument;
using common::SetXmlNodeText;
using common::XmlDocumentContext;
using common::XmlTextToBool;
using common::XmlTextToInt;
using common::kEFail;
using common::kEInvalidArg;
using common::kSOk;

namespace {

// Counts marked lines, not entries, over the whole log, so callers take the difference of two
// calls. A log that cannot be opened counts as 0.
int errorEntriesInLog()
{
    QFile f(CApplicationLog::GetInstance().FilePath(CApplicationLog::kApplicationLog));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(f.readAll()).count(QStringLiteral("| ERROR | "));
}

// Runs `call`, which must throw a CExceptionEx; returns its message.
template <typename Call>
QString thrownMessage(Call call)
{
    try {
        call();
    } catch (CExceptionEx* e) {
        // The exception arrives as a pointer that the handler must release, so the message is
        // copied before Delete and `e` is not used after it.
        const QString message = e->message();
        e->Delete();
        return message;
    }
    // This failure does not stop the test: the caller goes on with an empty message.
    ADD_FAILURE() << "nothing thrown";
    return QString();
}

}  // namespace

TEST(XmlNodes, ElementsAreIndentedByOneTabWithNothingBeforeEndTags)
{
    XmlDocumentContext context = NewXmlDocument(QStringLiteral("Root"));
    // Record and Inner are given no text because they only hold other elements.
    QDomElement record = AddXmlTextElement(context, QStringLiteral("Record"), nullptr, context.root);
    AddXmlTextElement(context, QStringLiteral("Text"), QStringLiteral("a < b & \"c\""), record);
    QDomElement inner = AddXmlTextElement(context, QStringLiteral("Inner"), nullptr, record);
    // The largest unsigned 32-bit value would come out as -1 if it passed through a signed type on
    // the way.
    AddXmlUIntElement(context, QStringLiteral("Count"), 4294967295u, inner);
    // Only the date is written, month first: the time 14:30 leaves no trace in 03/15/2010. A null
    // date still gives its element, but an empty one.
    AddXmlDateElement(context, QStringLiteral("Date"),
                      DateTimeValue::valid(QDate(2010, 3, 15), QTime(14, 30)), inner);
    AddXmlDateElement(context, QStringLiteral("NoDate"), DateTimeValue::null(), inner);
    AddXmlTextElement(context, QStringLiteral("Empty"), QString(), record);
    // With -1 QDom adds no line breaks or indentation of its own, so the white space seen here
    // comes from the helpers. It is one tab at every depth: Count, three levels below Root, has no
    // more than Record. In text, < and & are escaped and quotes are not.
    EXPECT_EQ(context.document.toString(-1),
              QStringLiteral("<Root>\n\t<Record>\n\t<Text>a &lt; b &amp; \"c\"</Text>\n\t<Inner>\n\t<Count>4294967295"
                             "</Count>\n\t<Date>03/15/2010</Date>\n\t<NoDate/></Inner>\n\t<Empty/></Record></Root>"));
}

TEST(XmlNodes, NodeTextIsTheTextOfTheNodeAndItsDescendants)
{
    XmlDocumentContext context;
    ASSERT_TRUE(context.document.setContent(QByteArray("<R><A>Sm<b>i</b><![CDATA[t]]>h</A><B/></R>")));
    // A has four children: the text "Sm", the element b, a CDATA section and the text "h". Their
    // texts joined in document order give "Smith".
    const QDomNode a = context.document.documentElement().firstChild();
    EXPECT_EQ(GetXmlNodeName(a), QStringLiteral("A"));
    EXPECT_EQ(GetXmlNodeText(a), QStringLiteral("Smith"));
    // A text node gives its own text. An empty element and a null node both compare equal to an
    // empty string, so callers need no check before asking.
    EXPECT_EQ(GetXmlNodeText(a.firstChild()), QStringLiteral("Sm"));
    EXPECT_EQ(GetXmlNodeText(a.nextSibling()), QString());
    EXPECT_EQ(GetXmlNodeText(QDomNode()), QString());
}

TEST(XmlNodes, RefusedNameThrowsWithEmptyContextLogsOnceAndAppendsNothing)
{
    XmlDocumentContext context = NewXmlDocument(QStringLiteral("Root"));
    // Earlier tests may have logged errors in the same process, so only the growth of the count is
    // compared.
    const int errorsBefore = errorEntriesInLog();
    const QString message = thrownMessage([&] {
        AddXmlTextElement(context, QStringLiteral("a b"), QStringLiteral("text"), context.root);
    });
    EXPECT_EQ(message, QStringLiteral("\nThe parameter is incorrect.\r\n (HRESULT: 80070057)"));
    // One entry of three lines: the empty context, the system text and the code.
    EXPECT_EQ(errorEntriesInLog() - errorsBefore, 3);
    EXPECT_EQ(context.document.toString(-1), QStringLiteral("<Root/>"));

    // An empty name, a leading digit and the characters < and / are refused too. Here it only
    // matters that something is thrown; the messages are not compared.
    for (const char* refused : {"", "1abc", "a<b", "a/b"}) {
        SCOPED_TRACE(refused);
        thrownMessage([&] { CreateXmlElement(context, QString::fromLatin1(refused)); });
    }
}

TEST(XmlNodes, RefusedAppendThrowsEFail)
{
    XmlDocumentContext context = NewXmlDocument(QStringLiteral("Root"));
    const QString message = thrownMessage([&] {
        // The name and the text are valid, but the null parent cannot take the element. The
        // message is then the empty context's line break alone, without the system text that a
        // refused name brings.
        AddXmlTextElement(context, QStringLiteral("Value"), QStringLiteral("x"), QDomNode());
    });
    EXPECT_EQ(message, QStringLiteral("\n"));
    // The lower-level helper reports the same failure as a return code and throws nothing.
    EXPECT_EQ(AppendXmlChild(context.root, QDomNode()), kEFail);
    EXPECT_EQ(AppendXmlChild(context.root, context.document.createElement(QStringLiteral("Ok"))), kSOk);
}

TEST(XmlNodes, TextThatXmlCannotHoldIsRefused)
{
    XmlDocumentContext context = NewXmlDocument(QStringLiteral("Root"));
    QDomElement element = CreateXmlElement(context, QStringLiteral("Value"));
    // XML 1.0 has no way to hold U+0001, not even escaped. The refusal is a return code, and the
    // element can still be given another text afterwards.
    EXPECT_EQ(SetXmlNodeText(element, QStringLiteral("a") + QChar(1)), kEInvalidArg);
    EXPECT_EQ(SetXmlNodeText(element, QStringLiteral("fine")), kSOk);
    EXPECT_EQ(GetXmlNodeText(element), QStringLiteral("fine"));

    // A value element with such a text is refused as a bad name is: E_INVALIDARG, one
    // log entry, and nothing appended (no empty element that would lose the value).
    for (const QString& text : {QStringLiteral("a") + QChar(1), QStringLiteral("bell") + QChar(7) + QStringLiteral("!"),
                                QString(QChar(0xFFFE))}) {
        // U+FFFE lies outside the characters XML 1.0 allows, just as the control characters U+0001
        // and U+0007 do.
        SCOPED_TRACE(text.toStdString());
        const int errorsBefore = errorEntriesInLog();
        const QString message = thrownMessage([&] { AddXmlTextElement(context, QStringLiteral("Value"), text, context.root); });
        EXPECT_EQ(message, QStringLiteral("\nThe parameter is incorrect.\r\n (HRESULT: 80070057)"));
        EXPECT_EQ(errorEntriesInLog() - errorsBefore, 3);
        EXPECT_EQ(context.document.toString(-1), QStringLiteral("<Root/>"));
    }
}

TEST(XmlValues, NumbersReadAsTheCLibraryReadsThemAndUnsignedTextsRoundTrip)
{
    struct Case {
        const char* text;
        qint32 expected;
    };
    // 2147483648 has no sign and fits 32 unsigned bits, so it wraps to the minimum, while
    // 4294967296 is one too large for that and is clamped to the maximum. The text of twenty nines
    // would overflow even 64 bits without the cap. In "- 5" the space directly after the sign ends
    // the number before any digit. The minimum is written as -2147483647 - 1 because 2147483648
    // does not fit an int literal.
    const Case cases[] = {
        {"42", 42},           {"  -17", -17},       {"+8", 8},
        {"12abc", 12},        {"abc", 0},           {"", 0},
        {"-", 0},             {"4294967295", -1},   {"2147483648", -2147483647 - 1},
        {"4294967296", 2147483647}, {"-99999999999", -2147483647 - 1}, {"99999999999999999999", 2147483647},
        {"\t7", 7},           {"- 5", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlTextToInt(QString::fromLatin1(c.text)), c.expected) << c.text;

    for (const char* yes : {"true", "TRUE", "tRuE"})
        EXPECT_TRUE(XmlTextToBool(QString::fromLatin1(yes))) << yes;
    // The whole text has to match: white space is not skipped as it is for numbers, and "1" does
    // not count as true.
    for (const char* no : {"yes", "1", "", " true", "truth"})
        EXPECT_FALSE(XmlTextToBool(QString::fromLatin1(no))) << no;
}
