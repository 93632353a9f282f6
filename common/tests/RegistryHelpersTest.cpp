/*
 * Writes settings under registry-style key paths and reads them back as text, whole numbers and
 * flags. The text and number readers return 0 when the value exists and 1 when it does not, while
 * the flag reader returns whether it was found. All three hand the value out through a reference
 * that must stay unchanged when nothing is stored. The number and flag cases rest on the same rule
 * for turning text into a number.
 */
#include "ResourceFixture.h"

#include "common/app/RegistryHelpers.h"
#include "platform/SettingsStore.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using common::BuildCommonKeyPath;
using common::GetCommonProfileBool;
using common::ReadRegistryInt;
using common::ReadRegistryString;
using common::WriteRegistryString;

namespace {

const QString kFamilyKey = QStringLiteral("Software\\Norvane\\Halden");

class RegistryHelpers : public ::testing::Test {
protected:
    void SetUp() override { commontest::registerProgram(testsupport::sandboxDir() + QStringLiteral("/fetchtest")); }
};

TEST_F(RegistryHelpers, MissingValueFailsAndKeepsTheCallersValue)
{
    QString text = QStringLiteral("kept");
    int number = 17;
    EXPECT_EQ(ReadRegistryString(QStringLiteral("SCPList"), text, kFamilyKey), 1);
    EXPECT_EQ(ReadRegistryInt(kFamilyKey, QStringLiteral("SCPList"), number), 1);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(number, 17);
}

TEST_F(RegistryHelpers, LongValueWithQuotesRoundTripsUnderAnyCaseOfItsName)
{
    // Station lists grow past the old 1023-character limit; they must not read as absent.
    QString stations = QStringLiteral("|");
    // Each round adds 32 characters to the single one at the start, so 157 rounds give 5025. The
    // quotes, commas and backslash must survive storage unchanged.
    while (stations.size() < 5000)
        stations += QStringLiteral("CT \"Room\" 1,127.0.0.1,C:\\AE,104|");
    ASSERT_TRUE(WriteRegistryString(stations, kFamilyKey, QStringLiteral("SCPList")));

    QString read;
    // Key path and value name are spelled in another case than when written, and both must still
    // match.
    EXPECT_EQ(ReadRegistryString(QStringLiteral("scplist"), read, QStringLiteral("SOFTWARE\\norvane\\HALDEN")), 0);
    EXPECT_EQ(read, stations);
}

TEST_F(RegistryHelpers, IntegerIsTheTextsLeadingDecimalNumber)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first character that is not
    // a digit, so "  -7 ports" gives -7. Text without a leading number gives 0, and a number too
    // large for int is held at INT_MAX and does not wrap.
    const Case cases[] = {
        {"104", 104}, {"  -7 ports", -7}, {"+12", 12}, {"x12", 0}, {"", 0}, {"99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteRegistryString(QString::fromLatin1(c.text), kFamilyKey, QStringLiteral("Port")));
        // No row expects -1, so a value that was never written would show. Even "x12" returns 0
        // for success, because the value exists.
        int value = -1;
        EXPECT_EQ(ReadRegistryInt(kFamilyKey, QStringLiteral("Port"), value), 0);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(RegistryHelpers, CommonBoolIsTrueForNonzeroNumbers)
{
    const QString commonKey = QStringLiteral("Software\\Norvane\\Common\\DICOM");
    ASSERT_EQ(BuildCommonKeyPath(QStringLiteral("DICOM")), commonKey);
    // Stored as a number and not as text, so the flag reader has to handle both kinds.
    ASSERT_TRUE(platform::SettingsStore::instance().writeDword(commonKey, QStringLiteral("Number2"), 2));

    struct Case {
        const char* name;
        const char* text;  // nullptr: the value stays as stored above, or absent
        bool found;
        bool value;
    };
    // "yes" is found but has no leading number, so it counts as 0 and reads as false. "Absent" is
    // never written, so the caller's true must remain.
    const Case cases[] = {
        {"Zero", "0", true, false},
        {"Two", "2", true, true},
        {"Word", "yes", true, false},
        {"Number2", nullptr, true, true},
        {"Absent", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (c.text) {
            ASSERT_TRUE(WriteRegistryString(QString::fromLatin1(c.text), commonKey, name));
        }
        bool value = true;  // what an absent value must leave untouched
        EXPECT_EQ(GetCommonProfileBool(QStringLiteral("DICOM"), name, value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
