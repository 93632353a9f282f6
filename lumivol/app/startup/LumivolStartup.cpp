#include "lumivol/app/startup/LumivolStartup.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/QtMessageBoxService.h"

#include <QApplication>
#include <QDialog>

namespace {

// The main dialog the program runs; tests pass a factory of their own.
std::unique_ptr<QDialog> createMainDialog(CLumivolApp& app)
{
    return std::make_unique<lumivol::CLumivolDlg>(app);
}

// Puts a message-box service in force for one scope.
class MessageBoxScope {
public:
    explicit MessageBoxScope(platform::MessageBoxService* service) : m_previous(&platform::messageBoxes())
    {
        if (service)
            platform::setMessageBoxService(service);
    }
    ~MessageBoxScope() { platform::setMessageBoxService(m_previous); }
    MessageBoxScope(const MessageBoxScope&) = delete;
    MessageBoxScope& operator=(const MessageBoxScope&) = delete;

private:
    platform::MessageBoxService* m_previous;
};

}  // namespace

LumivolServices DefaultLumivolServices()
{
    static platform::QtMessageBoxService messageBoxes;
    return LumivolServices{&messageBoxes, createMainDialog};
}

int runLumivol(const QStringList& arguments, const LumivolServices& services)
{
    const MessageBoxScope scope(services.messageBoxes);
    CLumivolApp& app = lumivolApp();
    const MainDialogFactory factory = services.mainDialog ? services.mainDialog : MainDialogFactory(createMainDialog);
    return app.InitInstance(arguments, [&app, &factory] {
        std::unique_ptr<QDialog> dialog = factory(app);
        if (dialog)
            dialog->exec();
    });
}
