#pragma once
// Fetchwell's dialogs on the offscreen platform with recording services: message
// boxes, folder picker and desktop; a home folder and local addresses of the test's
// own; the program's resources and profile as start-up leaves them.

#include "fetchwell/dialogs/FetchwellDlg.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/settings/LocalAddresses.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "testsupport/RecordingDesktopService.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/SettingsStoreText.h"
#include "testsupport/TestSupport.h"
#include "testsupport/widgets/NextModal.h"
#include "testsupport/widgets/RecordingFolderPicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>

namespace fetchwell {

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from an empty settings store.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
        home = testsupport::sandboxDir() + "/home";
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        platform::ResourceModule::setProgramResources(FetchwellResourceTable(), testsupport::selfPath());
        platform::setApplicationProfile("Norvane", "Fetchwell");
        platform::setFolderPickerService(&picker);
        SetLocalAddressSource([this] { return addresses; });
    }

    void TearDown() override
    {
        dialog.reset();
        SetLocalAddressSource(nullptr);
        platform::setFolderPickerService(nullptr);
    }

    void openMain()
    {
        dialog = std::make_unique<CFetchwellDlg>();
        dialog->show();
    }

    // What the main dialog's status line shows.
    QString status() const { return dialog->controlText(IDC_STATUS); }
    // The program log, in the test's home folder.
    QString logPath() const { return home + "/Halden/Logs/Norvane_Fetchwell.log"; }
    bool logHas(const char* line) const
    {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(line);
    }

    // Runs `action` on the next modal dialog of that type that the main dialog opens.
    template <typename Dialog>
    void onNextModal(const std::function<void(Dialog&)>& action)
    {
        testsupport::onNextModal<Dialog>(action, dialog.get());
    }

    QString home;
    QStringList addresses;
    testsupport::RecordingMessageBoxService boxes;
    testsupport::RecordingDesktopService desktop;
    testsupport::RecordingFolderPicker picker;
    std::unique_ptr<CFetchwellDlg> dialog;
};

}  // namespace fetchwell
