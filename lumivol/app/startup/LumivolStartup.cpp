#include "lumivol/app/startup/LumivolStartup.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "platform/DesktopService.h"
#include "platform/MessageBoxService.h"
#include "platform/SaveFilePicker.h"
#include "platform/widgets/QtDesktopService.h"
#include "platform/widgets/QtMessageBoxService.h"
#include "platform/widgets/QtSaveFilePicker.h"

#include <dcmtk/dcmdata/dcdict.h>

#include <QApplication>
#include <QDialog>

#include <thread>

namespace lumivol {

namespace {

// The main dialog the program runs; tests pass a factory of their own.
std::unique_ptr<QDialog> createMainDialog(CLumivolApp& app)
{
    return std::make_unique<lumivol::CLumivolDlg>(app);
}

// Puts a service in force for one scope (none given: the one in force stays).
template <typename Service, Service& (*current)(), void (*install)(Service*)>
class ServiceScope {
public:
    explicit ServiceScope(Service* service) : m_previous(&current())
    {
        if (service)
            install(service);
    }
    ~ServiceScope() { install(m_previous); }
    ServiceScope(const ServiceScope&) = delete;
    ServiceScope& operator=(const ServiceScope&) = delete;

private:
    Service* m_previous;
};

// DCMTK reads its data dictionary (a text file of some thousand entries) when it is
// first asked for it: tens of milliseconds that a folder opened from the command line
// would wait for. It is read on a thread of its own while the window starts; DCMTK
// makes whoever needs it first wait until it is read.
class DictionaryWarmUp {
public:
    DictionaryWarmUp()
        : m_thread([] {
              dcmDataDict.rdlock();
              dcmDataDict.rdunlock();
          })
    {
    }
    ~DictionaryWarmUp() { m_thread.join(); }
    DictionaryWarmUp(const DictionaryWarmUp&) = delete;
    DictionaryWarmUp& operator=(const DictionaryWarmUp&) = delete;

private:
    std::thread m_thread;
};
using MessageBoxScope =
    ServiceScope<platform::MessageBoxService, platform::messageBoxes, platform::setMessageBoxService>;
using SaveFileScope =
    ServiceScope<platform::SaveFilePickerService, platform::saveFilePicker, platform::setSaveFilePickerService>;
using DesktopScope = ServiceScope<platform::DesktopService, platform::desktopService, platform::setDesktopService>;

}  // namespace

LumivolServices DefaultLumivolServices()
{
    static platform::QtMessageBoxService messageBoxes;
    static platform::QtSaveFilePicker saveFiles;
    static platform::QtDesktopService desktop;
    return LumivolServices{&messageBoxes, createMainDialog, &saveFiles, &desktop};
}

int runLumivol(const QStringList& arguments, const LumivolServices& services)
{
    const DictionaryWarmUp dictionary;
    const MessageBoxScope messageBoxes(services.messageBoxes);
    const SaveFileScope saveFiles(services.saveFiles);
    const DesktopScope desktop(services.desktop);
    CLumivolApp& app = lumivolApp();
    const MainDialogFactory factory = services.mainDialog ? services.mainDialog : MainDialogFactory(createMainDialog);
    return app.InitInstance(arguments, [&app, &factory] {
        std::unique_ptr<QDialog> dialog = factory(app);
        if (dialog)
            dialog->exec();
    });
}

}  // namespace lumivol
