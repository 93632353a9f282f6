#include "lumivol/app/startup/LumivolStartup.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/QtMessageBoxService.h"

#include <dcmtk/dcmdata/dcdict.h>

#include <QApplication>
#include <QDialog>

#include <thread>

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

}  // namespace

LumivolServices DefaultLumivolServices()
{
    static platform::QtMessageBoxService messageBoxes;
    return LumivolServices{&messageBoxes, createMainDialog};
}

int runLumivol(const QStringList& arguments, const LumivolServices& services)
{
    const DictionaryWarmUp dictionary;
    const MessageBoxScope scope(services.messageBoxes);
    CLumivolApp& app = lumivolApp();
    const MainDialogFactory factory = services.mainDialog ? services.mainDialog : MainDialogFactory(createMainDialog);
    return app.InitInstance(arguments, [&app, &factory] {
        std::unique_ptr<QDialog> dialog = factory(app);
        if (dialog)
            dialog->exec();
    });
}
