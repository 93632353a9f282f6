#include "lumivol/app/startup/LumivolStartup.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "platform/DesktopService.h"
#include "platform/MessageBoxService.h"
#include "platform/SaveFilePicker.h"
#include "platform/widgets/QtDesktopService.h"
#include "platform/widgets/QtMessageBoxService.h"
#include "platform/widgets/QtSaveFilePicker.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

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

void ArmTestCloseHook()
{
    bool ok = false;
    const int delayMs = qEnvironmentVariableIntValue("LUMIVOL_TEST_CLOSE_MS", &ok);
    if (!ok || delayMs < 0)
        return;
    // Polls rather than fires once: start-up may show message boxes before the dialog.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start(delayMs);
}
