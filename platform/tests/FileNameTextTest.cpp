/*
 * Checks the two-way mapping between a file name's raw bytes and its text. Valid UTF-8 decodes
 * normally, while each byte that does not decode becomes one code unit, 0xDC00 plus the byte, so
 * 0xE9 becomes 0xDCE9. Texts that this mapping cannot produce must be refused.
 */
#include "platform/FileNameText.h"

#include <gtest/gtest.h>

namespace {

// Every name a folder can hold turns into a text and back into the same bytes; names
// that are UTF-8 read as they are.
TEST(FileNameText, EveryNameTurnsBackIntoItsBytes)
{
    // The bytes ED B3 A9 would decode to U+DCE9, the very text of the single byte E9. Escaping
    // them one by one keeps the two names apart.
    const struct {
        const char* what;
        QByteArray narrow;
        QString text;
    } cases[] = {
        {"ASCII", "CT0001.dcm", QStringLiteral("CT0001.dcm")},
        {"UTF-8", "\xe6\xad\xaf\xe7\xa7\x91 lat\xc3\xa9in.dcm", QStringLiteral("歯科 latéin.dcm")},
        {"outside the basic plane", "\xf0\x9f\xa6\xb7.dcm", QStringLiteral("🦷.dcm")},
        {"Latin-1", "lat\xe9in.dcm", QStringLiteral("lat") + QChar(0xDCE9) + QStringLiteral("in.dcm")},
        {"a lead byte cut short", "a\xc3", QStringLiteral("a") + QChar(0xDCC3)},
        {"overlong slash", "\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},
        {"UTF-8 of a surrogate", "\xed\xb3\xa9", QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9)},
        {"past U+10FFFF", "\xf4\x90\x80\x80",
         QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::fileNameText(c.narrow), c.text);
        QByteArray narrow;
        ASSERT_TRUE(platform::narrowFileName(c.text, narrow));
        EXPECT_EQ(narrow, c.narrow);
    }
}

TEST(FileNameText, TextsThatNoNameCarriesAreRefused)
{
    // 0xDC41 would stand for the byte 0x41, a plain "A", which decodes as itself and so is never
    // escaped.
    const QString texts[] = {
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("lone ") + QChar(0xD800),
        QStringLiteral("not an escape ") + QChar(0xDC41),
    };
    for (const QString& text : texts) {
        QByteArray narrow;
        EXPECT_FALSE(platform::narrowFileName(text, narrow)) << qPrintable(text);
    }
}

}  // namespace
