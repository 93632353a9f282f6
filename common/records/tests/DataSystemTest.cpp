// The system record: which values each kind of file gives and takes, clamps, the
// raw-data folder it creates, and its defaults.

#include "RecordXml.h"

#include "common/records/DataSystem.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using common::CDataSystem;

// Saves and loads the system record below different root elements and checks what it takes from
// each. The root's name decides: KelpoSystem carries the institution and the two modes,
// KelpoConfig the machine model, the name formats, the raw-data folder and the clamping flag, and
// a root of another name neither. Loading also acts on the disk, because an absolute raw-data
// folder is created while it is read, so that test works in the sandbox. The last test fixes the
// defaults that the load cases fall back to.
TEST(DataSystem, SavesTrimmedInstitutionAndModesOnlyToKelpoSystem)
{
    CDataSystem system;
    system.InstitutionName = QStringLiteral("  Praxis Dr. M\u00fcller \t");
    system.InstitutionAddress = QStringLiteral("   ");
    system.MachineModelName = QStringLiteral("never written");
    // The two modes differ at zero: ReconCTJpegMode is written as 0, while OutputFormat is left
    // out until it is above zero. An address of blanks trims to nothing and leaves no element.
    EXPECT_EQ(savedUnder("KelpoSystem", system),
              QStringLiteral("<KelpoSystem>\n\t<System>\n\t<InstitutionName>Praxis Dr. M\u00fcller</InstitutionName>"
                             "\n\t<ReconCTJpegMode>0</ReconCTJpegMode></System></KelpoSystem>"));
    // Saving changes the record: the trimmed texts are put back into its fields, so a caller sees
    // them without the blanks after Save.
    EXPECT_EQ(system.InstitutionName, QStringLiteral("Praxis Dr. M\u00fcller"));
    EXPECT_TRUE(system.InstitutionAddress.isEmpty());

    system.InstitutionAddress = QStringLiteral(" Hauptstr. 1 ");
    system.ReconCTJpegMode = 1;
    system.OutputFormat = 2;
    EXPECT_EQ(savedUnder("KelpoSystem", system),
              QStringLiteral("<KelpoSystem>\n\t<System>\n\t<InstitutionName>Praxis Dr. M\u00fcller</InstitutionName>"
                             "\n\t<InstitutionAddress>Hauptstr. 1</InstitutionAddress>\n\t<ReconCTJpegMode>1"
                             "</ReconCTJpegMode>\n\t<OutputFormat>2</OutputFormat></System></KelpoSystem>"));
    // Below KelpoConfig the record writes nothing, not even an empty System element, although it
    // can load values from there.
    EXPECT_EQ(savedUnder("KelpoConfig", system), "<KelpoConfig/>");
    EXPECT_EQ(savedUnder("Other", system), "<Other/>");
}

TEST(DataSystem, LoadTakesTheValuesOfItsRootOnly)
{
    struct Case {
        const char* name;
        const char* root;
        const char* children;
        // Gets the record after loading, so a case can check the values it gave and also those
        // that had to stay at their defaults.
        std::function<void(const CDataSystem&)> check;
    };
    const Case cases[] = {
        {"system values", "KelpoSystem",
         "<InstitutionName> Clinic </InstitutionName><InstitutionAddress>Street</InstitutionAddress>"
         "<ReconCTJpegMode>1</ReconCTJpegMode><OutputFormat>1</OutputFormat><MachineModelName>no</MachineModelName>"
         "<RawDataFolder>no</RawDataFolder>",
         [](const CDataSystem& s) {
             // Loading keeps the blanks around the text; they are trimmed when the record is
             // saved.
             EXPECT_EQ(s.InstitutionName, " Clinic ");
             EXPECT_EQ(s.InstitutionAddress, "Street");
             EXPECT_EQ(s.ReconCTJpegMode, 1);
             EXPECT_EQ(s.OutputFormat, 1);
             // The machine model and the raw-data folder belong to KelpoConfig, so below this root
             // their elements are passed over and the defaults stay.
             EXPECT_EQ(s.MachineModelName, "xxxxx");
             EXPECT_EQ(s.RawDataFolder, QDir::homePath() + "/RawData");
         }},
        {"clamped high", "KelpoSystem", "<ReconCTJpegMode>7</ReconCTJpegMode><OutputFormat>5</OutputFormat>",
         [](const CDataSystem& s) {
             // The ranges are 0 to 1 for ReconCTJpegMode and 0 to 2 for OutputFormat: 7 becomes 1
             // and 5 becomes 2.
             EXPECT_EQ(s.ReconCTJpegMode, 1);
             EXPECT_EQ(s.OutputFormat, 2);
         }},
        {"clamped low, letters", "KelpoSystem", "<ReconCTJpegMode>-3</ReconCTJpegMode><OutputFormat>two</OutputFormat>",
         [](const CDataSystem& s) {
             // A negative number is raised to 0, and text that is not a number, such as two, also
             // ends as 0.
             EXPECT_EQ(s.ReconCTJpegMode, 0);
             EXPECT_EQ(s.OutputFormat, 0);
         }},
        {"duplicates, other case", "KelpoSystem",
         "<InstitutionName>A</InstitutionName><institutionname>x</institutionname><InstitutionName>B</InstitutionName>",
         [](const CDataSystem& s) { EXPECT_EQ(s.InstitutionName, "B"); }},
        {"config values", "KelpoConfig",
         "<MachineModelName>K9</MachineModelName><PrjNameFormat>p%d</PrjNameFormat>"
         "<SliceNameFormat>s%d</SliceNameFormat><ImageDataClamped>TRUE</ImageDataClamped>"
         "<InstitutionName>no</InstitutionName><ReconCTJpegMode>1</ReconCTJpegMode>",
         [](const CDataSystem& s) {
             EXPECT_EQ(s.MachineModelName, "K9");
             EXPECT_EQ(s.PrjNameFormat, "p%d");
             EXPECT_EQ(s.SliceNameFormat, "s%d");
             // The flag is 1 by default, so this check alone would pass if the element were
             // ignored. The next two cases close that gap: yes and even 1 turn the flag to 0,
             // while a missing element leaves it at 1.
             EXPECT_EQ(s.ImageDataClamped, 1);
             EXPECT_TRUE(s.InstitutionName.isEmpty());
             EXPECT_EQ(s.ReconCTJpegMode, 0);
         }},
        {"clamped yes", "KelpoConfig", "<ImageDataClamped>yes</ImageDataClamped>",
         [](const CDataSystem& s) { EXPECT_EQ(s.ImageDataClamped, 0); }},
        {"clamped 1", "KelpoConfig", "<ImageDataClamped>1</ImageDataClamped>",
         [](const CDataSystem& s) { EXPECT_EQ(s.ImageDataClamped, 0); }},
        {"other root", "Other", "<InstitutionName>no</InstitutionName><MachineModelName>no</MachineModelName>",
         [](const CDataSystem& s) {
             EXPECT_TRUE(s.InstitutionName.isEmpty());
             EXPECT_EQ(s.MachineModelName, "xxxxx");
         }},
        {"no children", "KelpoSystem", "", [](const CDataSystem& s) { EXPECT_EQ(s.ImageDataClamped, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, because elements that are missing or ignored leave the
        // former value in place.
        CDataSystem system;
        // The first argument fills both the opening and the closing root tag.
        loadFrom(QStringLiteral("<%1><System>%2</System></%1>").arg(QLatin1String(c.root), QLatin1String(c.children)),
                 system);
        c.check(system);
    }
}

TEST(DataSystem, SavedLoadedAndSavedAgainGivesTheSameText)
{
    CDataSystem system;
    loadFrom("<KelpoSystem><System><OutputFormat>1</OutputFormat><InstitutionName>I</InstitutionName>"
             "</System></KelpoSystem>",
             system);
    // The first saved text is the reference, not the input, because saving puts InstitutionName
    // before OutputFormat and adds the ReconCTJpegMode that the input lacks.
    const QString saved = savedUnder("KelpoSystem", system);
    CDataSystem again;
    loadFrom(saved, again);
    EXPECT_EQ(savedUnder("KelpoSystem", again), saved);
}

namespace {

// The root must be KelpoConfig, as the folder is ignored below KelpoSystem. The folder goes into
// the XML as it stands, so it must not contain markup characters.
QString rawDataFolderXml(const QString& folder)
{
    return QStringLiteral("<KelpoConfig><System><RawDataFolder>%1</RawDataFolder></System></KelpoConfig>").arg(folder);
}

}  // namespace

TEST(DataSystem, RawDataFolderCreatesOnlyAnAbsoluteFolderAndItsBak)
{
    const QString sandbox = testsupport::sandboxDir();
    const QString folder = sandbox + QStringLiteral("/RawData");
    CDataSystem system;
    loadFrom(rawDataFolderXml(folder), system);
    EXPECT_EQ(system.RawDataFolder, folder);
    // Finding bak proves both steps, since it lies inside the raw-data folder, which did not have
    // to exist before loading.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/bak")).isDir());
    // Loading again finds both folders there: nothing fails.
    loadFrom(rawDataFolderXml(folder), system);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/bak")).isDir());

    const QString before = QDir::currentPath();
    // A relative folder would be created below the current directory. With the sandbox as current
    // directory, such a folder would appear in the entry list compared below.
    ASSERT_TRUE(QDir::setCurrent(sandbox));
    const QStringList entriesBefore = QDir(sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty folder name followed by /bak would mean a folder at the root of the file system.
    // The machine may already have one, so its state before and after is compared.
    const bool rootBakBefore = QFileInfo::exists(QStringLiteral("/bak"));
    // On Linux a drive letter does not make a path absolute, so C:\RawData counts as relative,
    // like RawData2.
    for (const char* refused : {"", "C:\\RawData", "RawData2"}) {
        SCOPED_TRACE(refused);
        loadFrom(rawDataFolderXml(QLatin1String(refused)), system);
        // The value is stored even when no folder is created for it.
        EXPECT_EQ(system.RawDataFolder, QLatin1String(refused));
    }
    EXPECT_EQ(QDir(sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entriesBefore);
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("/bak")), rootBakBefore);
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

TEST(DataSystem, DefaultsAndWhatTheyKeep)
{
    CDataSystem system;
    EXPECT_EQ(system.elementName, "System");
    EXPECT_EQ(system.MachineId, "??????????");
    EXPECT_EQ(system.ImageRootFolder, QDir::homePath() + "/ImageRoot");
    EXPECT_EQ(system.PrjNameFormat, "proj%04d.raw");
    EXPECT_EQ(system.SliceNameFormat, "%04i.slice");
    EXPECT_EQ(system.ImageDataClamped, 1);
    // The names as the system's own tools give them.
    QByteArray hostName, userName;
    ASSERT_EQ(testsupport::runProgram("uname", {"-n"}, 10000, &hostName), 0);
    ASSERT_EQ(testsupport::runProgram("id", {"-un"}, 10000, &userName), 0);
    // Both tools end their output with a line break, which must go before the comparison.
    EXPECT_EQ(system.ComputerName, QString::fromLocal8Bit(hostName.trimmed()));
    EXPECT_EQ(system.UserName, QString::fromLocal8Bit(userName.trimmed()));

    system.StudyUid = "1.2.3";
    system.KeyText = "key";
    system.MachineId = "AB-1";
    system.OutputFormat = 2;
    // The study UID and the key text outlive SetDefaults, while the machine id and the output
    // format go back to their first values. A caller that reuses a record for another study must
    // replace those two itself.
    system.SetDefaults();
    EXPECT_EQ(system.StudyUid, "1.2.3");
    EXPECT_EQ(system.KeyText, "key");
    EXPECT_EQ(system.MachineId, "??????????");
    EXPECT_EQ(system.OutputFormat, 0);

    const CDataSystem copy(system);
    EXPECT_EQ(copy.KeyText, "key");
    EXPECT_EQ(copy.elementName, "System");
}
