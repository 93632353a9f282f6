/*
 * Runs the program once with services that the caller can replace. The scope puts them in force
 * first, then the application object starts up and calls back to build and show the dialog. The
 * dialog is destroyed inside that callback, so it never outlives the services it was opened with.
 */
#include "fetchwell/app/FetchwellStartup.h"

#include "fetchwell/app/FetchwellApp.h"
#include "fetchwell/dialogs/FetchwellDlg.h"
#include "platform/DesktopService.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/FolderPicker.h"
#include "platform/widgets/QtDesktopService.h"
#include "platform/widgets/QtMessageBoxService.h"


namespace fetchwell {

namespace {

// Puts the given services in force for the run and restores the previous ones.
class ServiceScope {
public:
    // The current services are read in the initialiser list, before the body replaces them. A null
    // member leaves its service as it is.
    explicit ServiceScope(const FetchwellServices& services)
        : m_messageBoxes(&platform::messageBoxes()), m_desktop(&platform::desktopService())
    {
        if (services.messageBoxes)
            platform::setMessageBoxService(services.messageBoxes);
        if (services.desktop)
            platform::setDesktopService(services.desktop);
        if (services.folderPicker)
            platform::setFolderPickerService(services.folderPicker);
        // No earlier picker is kept; the flag makes the destructor reset the picker to null only
        // if one was set here.
        m_pickerSet = services.folderPicker != nullptr;
    }
    ~ServiceScope()
    {
        platform::setMessageBoxService(m_messageBoxes);
        platform::setDesktopService(m_desktop);
        if (m_pickerSet)
            platform::setFolderPickerService(nullptr);
    }
    ServiceScope(const ServiceScope&) = delete;
    ServiceScope& operator=(const ServiceScope&) = delete;

private:
    platform::MessageBoxService* m_messageBoxes;
    platform::DesktopService* m_desktop;
    bool m_pickerSet = false;
};

}  // namespace

FetchwellServices DefaultFetchwellServices()
{
    // Static, because the returned structure only carries pointers to them.
    static platform::QtMessageBoxService messageBoxes;
    static platform::QtDesktopService desktop;
    FetchwellServices services;
    services.messageBoxes = &messageBoxes;
    services.desktop = &desktop;
    return services;
}

int runFetchwell(const FetchwellServices& services)
{
    // It needs a name: an unnamed temporary would put the old services back before the dialog
    // runs.
    const ServiceScope scope(services);
    return fetchwellApp().InitInstance([&services] {
        std::unique_ptr<QDialog> dialog =
            services.mainDialog ? services.mainDialog() : std::make_unique<CFetchwellDlg>();
        if (dialog)
            dialog->exec();
    });
}

}  // namespace fetchwell
