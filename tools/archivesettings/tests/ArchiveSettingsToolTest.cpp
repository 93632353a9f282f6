// The settings edit of scripts/run-archive.sh (archivesettings) on a store written and
// read back by the programs' own settings store: its station is added or updated, the
// user's other stations and settings stay, and it says what it changed.

#include "common/app/RegistryHelpers.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/settings/FetchwellSettings.h"
#include "fetchwell/stations/DicomNode.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "testsupport/SettingsStoreText.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using common::WriteRegistryString;

namespace fetchwell {

namespace {

class ArchiveSettingsTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(storePath());
        platform::ResourceModule::setProgramResources(FetchwellResourceTable(), testsupport::selfPath());
        platform::setApplicationProfile("Norvane", "Fetchwell");
    }

    static QString storePath() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg"; }

    // Runs the tool as run-archive.sh does; its exit code, its output in `printed`.
    int run(QByteArray& printed) const
    {
        return testsupport::runProgram(
            ARCHIVESETTINGS_EXECUTABLE,
            {"--registry", storePath(), "--station", "Local archive", "--archive-ae", "ARCHIVE", "--archive-port",
             "11112", "--receive-port", "11113", "--local-ae", "CALLING_AE", "--address", "10.0.0.7", "--image-root",
             "/home/u/archive/ImageRoot"},
            20000, &printed);
    }

    static QStringList stations()
    {
        CDicomNodeList list;
        LoadNodeList(list);
        QStringList texts;
        for (const CDicomNode& node : list)
            texts << QStringList{node.StationName, node.IPAddress, node.AETitle, node.Port}.join(',');
        return texts;
    }
};

TEST_F(ArchiveSettingsTool, UpdatesItsStationLeavesTheOthersAndSaysWhatChanged)
{
    CDicomNodeList list{CDicomNode("Main", "10.0.0.5", "MAIN", "104"),
                        CDicomNode("local ARCHIVE", "127.0.0.1", "OLD", "4242"),
                        CDicomNode("Lab \"2\"", "10.0.0.9", "LAB\\SCP", "11112")};
    ASSERT_TRUE(SaveNodeList(list));
    platform::Profile& profile = platform::applicationProfile();
    ASSERT_TRUE(profile.writeString("Settings", "LocalAE", "FETCHWELL"));
    ASSERT_TRUE(profile.writeInt("Settings", "RecievePort", 104));
    ASSERT_TRUE(profile.writeInt("Settings", "AutoClose", 1));
    ASSERT_TRUE(profile.writeString("Settings", "LocalIPAddress", "10.0.0.7"));
    ASSERT_TRUE(WriteRegistryString("yyyy/mm/dd", FamilyKeyPath(), "DateFormat"));

    QByteArray printed;
    ASSERT_EQ(run(printed), 0) << printed.toStdString();
    EXPECT_EQ(stations(), QStringList({"Main,10.0.0.5,MAIN,104", "Local archive,127.0.0.1,ARCHIVE,11112",
                                       "Lab \"2\",10.0.0.9,LAB\\SCP,11112"}));
    const FetchwellSettings s = LoadFetchwellSettings();
    EXPECT_EQ(s.localAe, QString("CALLING_AE"));
    EXPECT_EQ(s.receivePort, 11113);
    EXPECT_EQ(s.rootFolder, QString("/home/u/archive/ImageRoot"));
    EXPECT_EQ(s.currentScp, QString("Local archive"));
    EXPECT_EQ(s.localIpAddress, QString("10.0.0.7"));
    EXPECT_EQ(s.autoClose, 1);
    EXPECT_EQ(s.dateFormat, QString("yyyy/mm/dd"));
    for (const char* line : {"station \"Local archive\": local ARCHIVE,127.0.0.1,OLD,4242 -> "
                             "Local archive,127.0.0.1,ARCHIVE,11112",
                             "LocalAE: \"FETCHWELL\" -> \"CALLING_AE\"", "RecievePort: 104 -> 11113",
                             "CurrentSCP: (not set) -> \"Local archive\""})
        EXPECT_TRUE(printed.contains(line)) << line << "\n" << printed.toStdString();
    EXPECT_FALSE(printed.contains("LocalIPAddress")) << printed.toStdString();  // it matched already

    // A second start changes nothing, and says so.
    const QByteArray before = testsupport::settingsStoreText().toUtf8();
    ASSERT_EQ(run(printed), 0);
    EXPECT_TRUE(printed.contains("already match the archive")) << printed.toStdString();
    EXPECT_EQ(testsupport::settingsStoreText().toUtf8(), before);
}

// A store typed by hand reads as the programs read it: a backslash that escapes
// nothing is an ordinary character, and spaces may stand around the "=". The tool
// neither drops such a backslash from another station nor adds a second value beside
// one it did not recognise.
TEST_F(ArchiveSettingsTool, AHandTypedStoreIsReadAsTheProgramsReadIt)
{
    QFile store(storePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\Software\\Norvane\\Halden]\n"
                "\"SCPList\"=\"|Lab,10.0.0.9,LAB\\SCP,11112|\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\Norvane\\Fetchwell\\Settings]\n"
                "\"LocalAE\" = \"FETCHWELL\"\n");
    store.close();
    ASSERT_EQ(stations(), QStringList({"Lab,10.0.0.9,LAB\\SCP,11112"}));

    QByteArray printed;
    ASSERT_EQ(run(printed), 0) << printed.toStdString();
    EXPECT_EQ(stations(), QStringList({"Lab,10.0.0.9,LAB\\SCP,11112", "Local archive,127.0.0.1,ARCHIVE,11112"}));
    EXPECT_EQ(LoadFetchwellSettings().localAe, QString("CALLING_AE"));
    EXPECT_TRUE(printed.contains("LocalAE: \"FETCHWELL\" -> \"CALLING_AE\"")) << printed.toStdString();
    const QString text = testsupport::settingsStoreText();
    EXPECT_EQ(text.count("\"LocalAE\""), 1) << text.toStdString();
}

TEST_F(ArchiveSettingsTool, ANewStoreGetsTheArchiveAlone)
{
    QByteArray printed;
    ASSERT_EQ(run(printed), 0) << printed.toStdString();
    EXPECT_EQ(stations(), QStringList({"Local archive,127.0.0.1,ARCHIVE,11112"}));
    EXPECT_EQ(LoadFetchwellSettings().receivePort, 11113);
    EXPECT_TRUE(printed.contains("station \"Local archive\" added")) << printed.toStdString();
}

}  // namespace

}  // namespace fetchwell
