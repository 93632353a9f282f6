// The main dialog's settings: defaults, the column-width clamps, and the round trip by
// name through the settings store.

#include "common/app/RegistryHelpers.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/settings/FetchwellSettings.h"
#include "fetchwell/settings/WorkstationImageRoot.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "testsupport/SettingsStoreText.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <clocale>

using common::WriteRegistryString;

using namespace fetchwell;

namespace {

// Gives each test an empty store, the program's resources and the application profile, in that
// order, before its body runs. The tests can therefore write single entries and know that
// everything else is at its default.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from an empty settings store.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
        // As start-up leaves them: the program's version block names the company.
        platform::ResourceModule::setProgramResources(FetchwellResourceTable(), testsupport::selfPath());
        platform::setApplicationProfile("Norvane", "Fetchwell");
    }
    // The locale belongs to the whole process, so a test that changes it would otherwise affect
    // those after it.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

};

// Loads from the empty store and compares the fields with the defaults of the struct, the locale
// and the workstation root.
TEST_F(SettingsTest, NothingStoredGivesTheDefaults)
{
    // The expected date pattern depends on this locale. Where it isn't installed, setlocale
    // returns null and the test stops here instead of failing later on the pattern.
    ASSERT_NE(std::setlocale(LC_ALL, "en_US.utf8"), nullptr);
    const FetchwellSettings s = LoadFetchwellSettings();
    EXPECT_EQ(s.dateFormat, QString("mm/dd/yyyy"));
    // Neither "RootFolder" nor the family's image root is stored, so both fallbacks apply, one
    // after the other.
    EXPECT_EQ(s.rootFolder, QDir::homePath() + "/ImageRoot");
    EXPECT_EQ(s.receivePort, 104);
    EXPECT_EQ(s.localAe, QString("CALLING_AE"));
    EXPECT_EQ(s.columnWidths, (std::array<int, 7>{80, 80, 120, 80, 80, 80, 120}));
    EXPECT_EQ(s.sortColumn, 0);
    EXPECT_EQ(s.sortDirection, 0);
    EXPECT_EQ(s.fixRange, 0);
    EXPECT_EQ(s.selectedRange, 0);
    EXPECT_TRUE(s.localIpAddress.isEmpty());
    EXPECT_TRUE(s.currentScp.isEmpty());
    EXPECT_EQ(s.flags.jpegLossless, 1);
    EXPECT_EQ(s.flags.explicitLittleEndian, 1);
    EXPECT_EQ(s.flags.implicitLittleEndian, 0);
}

// Checks the limits twice for each value: on ClampColumnWidth alone, and on a width that has
// passed through the profile.
TEST_F(SettingsTest, StoredColumnWidthsAreKeptWithinLimits)
{
    struct Case {
        int stored;
        int read;
    };
    // 10 and 200 are the limits themselves and stay as they are. -5 gives 200 and not 10, because
    // the comparison is unsigned.
    const Case cases[] = {{5, 10}, {500, 200}, {-5, 200}, {300, 200}, {10, 10}, {200, 200}, {0, 10}, {137, 137}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampColumnWidth(c.stored), c.read) << c.stored;
        // Names count from 1 and the array from 0, so "ColumnWidth 3" is read back as
        // columnWidths[2].
        ASSERT_TRUE(platform::applicationProfile().writeInt("Settings", "ColumnWidth 3", c.stored));
        EXPECT_EQ(LoadFetchwellSettings().columnWidths[2], c.read) << c.stored;
    }
}

TEST_F(SettingsTest, AStoredReceivePortOutsideTheRangeGivesTheDefault)
{
    // Never wrapped: 70000 would bind 4464 and -1 65535.
    struct Case {
        int stored;
        int read;
    };
    // 0 and 65536 lie just outside the range, 1 and 65535 are its ends. Refused values give 104
    // rather than the nearest limit, unlike the column widths.
    const Case cases[] = {{70000, 104}, {-1, 104}, {0, 104}, {65536, 104}, {65535, 65535}, {1, 1}, {11112, 11112}};
    platform::Profile& profile = platform::applicationProfile();
    for (const Case& c : cases) {
        ASSERT_TRUE(profile.writeInt("Settings", "RecievePort", c.stored));
        EXPECT_EQ(LoadFetchwellSettings().receivePort, c.read) << c.stored;
    }
}

// A stored local AE title is checked as Options checks a typed one: one that this
// program could not send and answer to alike is taken as not stored, and kept aside
// for the log.
TEST_F(SettingsTest, AStoredLocalAeTitleIsTrimmedAndOneThatCannotBeUsedGivesTheDefault)
{
    // `read` is the title in use after loading; `refused` is the stored text kept aside, empty
    // when the title was accepted.
    struct Case {
        QString stored;
        QString read;
        QString refused;
    };
    // Outer spaces are trimmed and an inner one is kept. The refused rows hold a letter outside
    // ASCII, 17 characters, a backslash, or nothing but spaces, and their text comes back
    // untrimmed.
    const Case cases[] = {
        {"FETCHWELL", "FETCHWELL", ""},
        {"  FETCHWELL ", "FETCHWELL", ""},
        {"MY AE", "MY AE", ""},
        {QString::fromUtf8("FETCHWELL\xc3\x86"), "CALLING_AE", QString::fromUtf8("FETCHWELL\xc3\x86")},
        {QString::fromUtf8("K\xc3\xb6rper"), "CALLING_AE", QString::fromUtf8("K\xc3\xb6rper")},
        {"SEVENTEEN_LETTERS", "CALLING_AE", "SEVENTEEN_LETTERS"},
        {"A\\B", "CALLING_AE", "A\\B"},
        {"   ", "CALLING_AE", "   "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::applicationProfile().writeString("Settings", "LocalAE", c.stored));
        const FetchwellSettings s = LoadFetchwellSettings();
        EXPECT_EQ(s.localAe, c.read) << c.stored.toStdString();
        EXPECT_EQ(s.refusedLocalAe, c.refused) << c.stored.toStdString();
    }
}

// Saves through all three writers, looks at the stored text itself, then loads it again. The text
// check catches a renamed entry, which a round trip alone would miss if reading and writing
// changed together.
TEST_F(SettingsTest, SettingsRoundTripByName)
{
    FetchwellSettings s = DefaultFetchwellSettings();
    s.dateFormat = "yyyy/mm/dd";
    s.rootFolder = "/srv/images";
    s.receivePort = 11112;
    s.localAe = "FETCHWELL";
    s.autoClose = 1;
    s.sortDirection = 1;
    s.sortColumn = 5;
    // 300 is over the limit on purpose: it is stored as given and limited on loading. The other
    // widths differ from each other, so swapped columns would show.
    s.columnWidths = {300, 81, 82, 83, 84, 85, 86};
    s.fixRange = 1;
    s.selectedRange = 3;
    s.localIpAddress = "10.0.0.7";
    SaveFetchwellSettings(s);
    // SaveFetchwellSettings writes neither the station nor the flags, so both need their own calls
    // before the store is read.
    WriteCurrentScp("Main");
    // The values go in the order of the struct's fields: JPEG lossless refused, explicit and
    // implicit little endian accepted.
    WriteTransferSyntaxFlags({0, 1, 1});

    // Flags are stored as quoted decimal text, while profile numbers are hexadecimal dwords:
    // 00002b68 is 11112 and 0000012c is 300.
    const QString text = testsupport::settingsStoreText();
    for (const char* line :
         {"[HKEY_CURRENT_USER\\Software\\Norvane\\Halden]", "\"DateFormat\"=\"yyyy/mm/dd\"",
          "[HKEY_CURRENT_USER\\Software\\Norvane\\Fetchwell]", "\"JPEGLossless\"=\"0\"",
          "\"LittleEndianExplicit\"=\"1\"", "\"LittleEndianImplicit\"=\"1\"",
          "[HKEY_CURRENT_USER\\Software\\Norvane\\Fetchwell\\Settings]", "\"RecievePort\"=dword:00002b68",
          "\"ColumnWidth 1\"=dword:0000012c", "\"RootFolder\"=\"/srv/images\"", "\"CurrentSCP\"=\"Main\"",
          "\"LocalIPAddress\"=\"10.0.0.7\"", "\"LocalAE\"=\"FETCHWELL\""})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();

    // A second struct, filled from the store alone, so a value that was never written shows up as
    // its default.
    const FetchwellSettings back = LoadFetchwellSettings();
    EXPECT_EQ(back.dateFormat, s.dateFormat);
    EXPECT_EQ(back.rootFolder, s.rootFolder);
    EXPECT_EQ(back.receivePort, 11112);
    EXPECT_EQ(back.localAe, s.localAe);
    EXPECT_EQ(back.autoClose, 1);
    EXPECT_EQ(back.sortDirection, 1);
    EXPECT_EQ(back.sortColumn, 5);
    // A width dragged to 300 comes back as 200.
    EXPECT_EQ(back.columnWidths, (std::array<int, 7>{200, 81, 82, 83, 84, 85, 86}));
    EXPECT_EQ(back.fixRange, 1);
    EXPECT_EQ(back.selectedRange, 3);
    EXPECT_EQ(back.localIpAddress, s.localIpAddress);
    EXPECT_EQ(back.currentScp, QString("Main"));
    EXPECT_EQ(back.flags.jpegLossless, 0);
    EXPECT_EQ(back.flags.explicitLittleEndian, 1);
    EXPECT_EQ(back.flags.implicitLittleEndian, 1);
}

// Takes the family value through its three states: missing, empty and set. The first two give the
// folder under the home folder.
TEST_F(SettingsTest, WorkstationImageRootFromTheFamilyDefaults)
{
    const QString key = "Software\\Norvane\\Halden\\Defaults";
    EXPECT_EQ(GetWorkstationImageRoot(), QDir::homePath() + "/ImageRoot");
    ASSERT_TRUE(WriteRegistryString("", key, "Image Root Folder"));
    EXPECT_EQ(GetWorkstationImageRoot(), QDir::homePath() + "/ImageRoot");
    ASSERT_TRUE(WriteRegistryString("/data/ImageRoot", key, "Image Root Folder"));
    EXPECT_EQ(GetWorkstationImageRoot(), QString("/data/ImageRoot"));
    // No "RootFolder" is in the profile, so the family's value comes through as the loaded root.
    EXPECT_EQ(LoadFetchwellSettings().rootFolder, QString("/data/ImageRoot"));
}

}  // namespace
