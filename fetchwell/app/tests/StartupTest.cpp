// Fetchwell's start-up in process with recording services: the defaults with nothing
// stored, a language module of another version, and a person's settings kept from one
// start to the next through the dialogs.

#include "fetchwell/app/FetchwellApp.h"
#include "fetchwell/app/FetchwellStartup.h"
#include "fetchwell/dialogs/FetchwellDlg.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/Options.h"
#include "fetchwell/dialogs/RemoteNode.h"
#include "fetchwell/dialogs/tests/ShownOptions.h"
#include "fetchwell/settings/LocalAddresses.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/widgets/ReportList.h"
#include "testsupport/RecordingDesktopService.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/SettingsStoreText.h"
#include "testsupport/TestSupport.h"
#include "testsupport/widgets/NextModal.h"
#include "testsupport/widgets/RecordingFolderPicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <vector>

namespace fetchwell {

namespace {

// Gives each test a home folder in the sandbox, English as the language, one fixed local address
// and recording services. The tests then work through start(), which runs the real start-up and
// returns once the dialog has closed.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = testsupport::sandboxDir() + "/home";
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        qputenv("LC_MESSAGES", "en");
        // A fixed address keeps the results independent of the machine's network. It is also the
        // entry that index 0 of the address list stands for in the options below.
        SetLocalAddressSource([] { return QStringList{"192.168.7.20"}; });
        services.messageBoxes = &boxes;
        services.desktop = &desktop;
        services.folderPicker = &picker;
    }
    void TearDown() override
    {
        // The address source and the language module belong to the process, not to the fixture, so
        // they would carry over into the next test.
        SetLocalAddressSource(nullptr);
        platform::ResourceModule::freeLanguageModule();
    }

    // Starts Fetchwell; `use` runs on the main dialog once it shows, then the dialog is
    // closed with its Close button.
    int start(const std::function<void(CFetchwellDlg&)>& use)
    {
        services.mainDialog = [use] {
            auto dialog = std::make_unique<CFetchwellDlg>();
            CFetchwellDlg* shown = dialog.get();
            // The timer can fire only once an event loop runs, which is inside the dialog's
            // exec(), so `use` meets a dialog that is already up. With the dialog as its context,
            // the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, shown, [shown, use] {
                if (use)
                    use(*shown);
                // This ends exec(); without it start() would not return.
                shown->sendCommand(IDCANCEL);
            });
            // The factory type returns a pointer to QDialog, so the derived pointer is converted
            // here and the lambda's return type matches.
            return std::unique_ptr<QDialog>(std::move(dialog));
        };
        return runFetchwell(services);
    }


    QString home;
    testsupport::RecordingMessageBoxService boxes;
    testsupport::RecordingDesktopService desktop;
    testsupport::RecordingFolderPicker picker;
    FetchwellServices services;
};

TEST_F(StartupTest, NothingStoredGivesTheDefaultsAndAskForAnAddress)
{
    ShownOptions seen;
    QString status;
    std::vector<int> widths;
    EXPECT_EQ(start([&](CFetchwellDlg& dialog) {
                  // Status and widths are read before the options dialog is opened, so they show
                  // the state straight after the start.
                  status = dialog.controlText(IDC_STATUS);
                  for (int c = 0; c < 7; ++c)
                      widths.push_back(dialog.reportList(IDC_RESULT_LIST)->columnWidth(c));
                  seen = ShowOptions(dialog);
              }),
              0);
    EXPECT_EQ(boxes.count(), 0);
    // An address is on offer, but none has been chosen and stored yet, so the status asks for one.
    EXPECT_EQ(status, QString("Invalid retrieval IP address. Please select new one."));
    EXPECT_EQ(seen.port, QString("104"));
    EXPECT_EQ(seen.localAe, QString("CALLING_AE"));
    EXPECT_EQ(seen.rootFolder, home + "/ImageRoot");
    EXPECT_EQ(widths, (std::vector<int>{80, 80, 120, 80, 80, 80, 120}));
    EXPECT_TRUE(seen.jpegLossless);
    EXPECT_FALSE(seen.implicitVr);
    // Closing wrote the settings, by their names.
    const QString text = testsupport::settingsStoreText();
    // The profile is named after the program file (here the test program's).
    const QString section = platform::applicationProfile().sectionKeyPath("Settings");
    // The program's name is part of the key, so the test asks the profile for the path and checks
    // only its fixed beginning.
    EXPECT_TRUE(section.startsWith("Software\\Norvane\\")) << section.toStdString();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\" + section + "]"));
    // The store writes numbers in hexadecimal: 68 is port 104 and 78 is 120. Column names count
    // from 1, so "ColumnWidth 7" is the width read at index 6 above.
    EXPECT_TRUE(text.contains("\"RecievePort\"=dword:00000068"));
    EXPECT_TRUE(text.contains("\"ColumnWidth 7\"=dword:00000078"));
}

TEST_F(StartupTest, ALanguageModuleOfAnotherVersionIsReportedOnceThenEnglish)
{
    const QString programVersion = QString("%1,%2,%3,%4")
                                       .arg(NORVANE_VERSION_MAJOR)
                                       .arg(NORVANE_VERSION_MINOR)
                                       .arg(NORVANE_VERSION_PATCH)
                                       .arg(NORVANE_VERSION_TWEAK);
    // Differs from the program's version in the third number alone, which is enough for the module
    // to be refused.
    const QString otherVersion = QString("%1,%2,99,%3")
                                     .arg(NORVANE_VERSION_MAJOR)
                                     .arg(NORVANE_VERSION_MINOR)
                                     .arg(NORVANE_VERSION_TWEAK);
    struct Case {
        const char* language;
        QString message;  // empty: no box
        QString closing;  // the status that Close shows
    };
    // The refused module xb gives a box in its own language, yet the program then closes with the
    // English text. The matching module xa gives no box and its German text is used.
    const Case cases[] = {
        {"xb",
         "Sprachmodul passt nicht.\n\tModul: fetchwell_app_tests_xb.so\n\tModulversion: " + otherVersion +
             "\n\tProgrammversion: " + programVersion,
         "Closing application."},
        {"xa", "", "Programm wird beendet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The recorder is shared by both rounds, so the box of the first must not be counted in
        // the second.
        boxes.clear();
        qputenv("LC_MESSAGES", c.language);
        QString closing;
        QTimer probe;
        EXPECT_EQ(start([&](CFetchwellDlg& dialog) {
                      // The closing status appears only after this callback has returned. It is
                      // therefore read when the dialog reports that it has finished, while its
                      // controls still exist.
                      QObject::connect(&dialog, &QDialog::finished,
                                       [&closing, &dialog] { closing = dialog.controlText(IDC_STATUS); });
                  }),
                  0);
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
        } else {
            // Has to stop the test on failure, since the next lines read the first box.
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, c.message);
            EXPECT_EQ(boxes.boxes()[0].flags, unsigned(platform::kMbOk | platform::kMbIconExclamation));
        }
        EXPECT_EQ(closing, c.closing);
        // TearDown comes only after the whole loop, so the module is released here before the next
        // language is tried.
        platform::ResourceModule::freeLanguageModule();
    }
}

TEST_F(StartupTest, StationsAndOptionsAreFoundAtTheNextStart)
{
    const QString root = testsupport::sandboxDir() + "/images";
    // First start: two stations added, the second picked; options set.
    start([&](CFetchwellDlg& dialog) {
        // Prepared before the command that opens the dialog, because sendCommand does not return
        // until that modal dialog has closed.
        testsupport::onNextModal<CRemoteNode>([](CRemoteNode& stations) {
            static const char* const kStations[][4] = {{"Main", "10.0.0.5", "ARCHIVE", "104"},
                                                       {"Lab", "10.0.0.9", "LABSCP", "11112"}};
            // Each station is typed into the same four fields and saved before the next one
            // overwrites them; OK then closes the dialog.
            for (const auto& s : kStations) {
                stations.setControlText(IDC_STATION, s[0]);
                stations.setControlText(IDC_IP_ADDRESS, s[1]);
                stations.setControlText(IDC_AE_TITLE, s[2]);
                stations.setControlText(IDC_PORT, s[3]);
                stations.sendCommand(IDC_SAVE_STATION);
            }
            stations.sendCommand(IDOK);
        });
        dialog.sendCommand(IDC_CONFIG);
        // Config selects the station but stores the choice only when the user picks one.
        EXPECT_EQ(dialog.controlText(IDC_STATION), QString("Lab"));
        auto* combo = static_cast<QComboBox*>(dialog.control(IDC_STATION));
        // Qt sends activated only for a choice made by the user, not for an index set in code, so
        // the test sends it itself. Index 1 is Lab, the second station.
        emit combo->activated(1);
        testsupport::onNextModal<COptions>([&root](COptions& options) {
            options.setControlText(IDC_RECEIVE_PORT, "11113");
            options.setControlText(IDC_LOCAL_AE, "FETCHWELL");
            options.setControlText(IDC_ROOT_FOLDER, root);
            options.setComboSelection(IDC_DATE_FORMAT, options.comboFindPrefix(IDC_DATE_FORMAT, "dd/mm/yyyy"));
            // Index 0 is the fixed address from SetUp, found again below as LocalIPAddress.
            options.setComboSelection(IDC_IP_ADDRESS_COMBO, 0);
            options.setCheck(IDC_IMPLICIT_VR, true);
            options.setCheck(IDC_AUTO_CLOSE, true);
            options.sendCommand(IDOK);
        });
        // The question comes up while the options command is still running, so its answer has to
        // be waiting beforehand.
        boxes.planAnswer(platform::kIdYes);  // the root is not the workstation's
        dialog.sendCommand(IDC_OPTIONS);
    });
    const QString text = testsupport::settingsStoreText();
    // The stations share one string, with a bar before, between and after them and commas between
    // the fields. The port 11113 is 2b69 in hexadecimal (8192 + 2816 + 96 + 9). Of the two check
    // boxes, the implicit one is stored as the text "1" and the other as a number.
    for (const char* line : {"\"SCPList\"=\"|Main,10.0.0.5,ARCHIVE,104|Lab,10.0.0.9,LABSCP,11112|\"",
                             "\"RecievePort\"=dword:00002b69", "\"LocalAE\"=\"FETCHWELL\"",
                             "\"LocalIPAddress\"=\"192.168.7.20\"", "\"LittleEndianImplicit\"=\"1\"",
                             "\"AutoClose\"=dword:00000001", "\"DateFormat\"=\"dd/mm/yyyy\""})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("\"RootFolder\"=\"" + root + "\""));

    // Second start: everything is back, the second station selected, the address valid.
    ShownOptions seen;
    QString station, status;
    int stations = 0;
    // A new dialog is built for this start, so what it shows has to come from the stored settings.
    start([&](CFetchwellDlg& dialog) {
        station = dialog.controlText(IDC_STATION);
        stations = dialog.comboCount(IDC_STATION);
        status = dialog.controlText(IDC_STATUS);
        seen = ShowOptions(dialog);
    });
    EXPECT_EQ(stations, 2);
    EXPECT_EQ(station, QString("Lab"));
    // An empty status means the stored address was accepted, in contrast to the request shown when
    // nothing is stored.
    EXPECT_EQ(status, QString());
    EXPECT_EQ(seen.port, QString("11113"));
    EXPECT_EQ(seen.localAe, QString("FETCHWELL"));
    EXPECT_EQ(seen.rootFolder, root);
    EXPECT_EQ(seen.dateFormat, QString("dd/mm/yyyy"));
    EXPECT_TRUE(seen.autoClose);
    EXPECT_TRUE(seen.implicitVr);
}

TEST_F(StartupTest, AStationListLongerThanAnOldReaderTookSurvives)
{
    QString list = "|";
    for (int i = 0; i < 40; ++i)
        list += QString("Station number %1,10.0.0.%2,ARCHIVE_%1,%3|").arg(i).arg(i + 1).arg(11112 + i);
    ASSERT_GT(list.size(), 1023);
    // The store is replaced by one that holds nothing but the list, so no value written earlier
    // can affect the result.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane");
    {
        // The inner block closes the file, so its bytes are written out before the program reads
        // them.
        QFile store(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\Halden]\r\n"
                     "\"SCPList\"=\"" + list + "\"\r\n")
                        .toUtf8());
    }
    int stations = 0;
    start([&](CFetchwellDlg& dialog) { stations = dialog.comboCount(IDC_STATION); });
    EXPECT_EQ(stations, 40);
    // The start has ended and its settings are written by now. Comparing the full text shows a
    // list that was cut or changed on the way, which the count of 40 alone might miss.
    EXPECT_TRUE(testsupport::settingsStoreText().contains("\"SCPList\"=\"" + list + "\""));
}

}  // namespace

}  // namespace fetchwell
