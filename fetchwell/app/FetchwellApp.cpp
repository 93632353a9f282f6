/*
 * Holds the one application object and runs its start-up steps in a fixed order. The program's
 * resources are registered before the application base is initialised. An incompatible language
 * module does not end the start: it is reported and the dialog still runs.
 */
#include "fetchwell/app/FetchwellApp.h"

#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "platform/ResourceModule.h"

#include <QFileInfo>

#include <clocale>

using common::CIncompatibleLanguageDLLEx;

namespace fetchwell {

namespace {

CFetchwellApp g_fetchwellApp;

QString ExecutablePath()
{
    // The kernel's link names the running file whatever the working directory is.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

}  // namespace

CFetchwellApp& fetchwellApp()
{
    return g_fetchwellApp;
}

int CFetchwellApp::InitInstance(const std::function<void()>& runMainDialog)
{
    std::setlocale(LC_ALL, "");
    platform::ResourceModule::setProgramResources(FetchwellResourceTable(), ExecutablePath());
    try {
        InitApplicationBase(false);
    } catch (const CIncompatibleLanguageDLLEx& error) {
        ReportIncompatibleLanguageModule(error, IDS_INCOMPATIBLE_LANGUAGE_DLL);
    }
    if (runMainDialog)
        runMainDialog();
    return 0;
}

}  // namespace fetchwell
