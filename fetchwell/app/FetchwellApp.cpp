#include "fetchwell/app/FetchwellApp.h"

#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "platform/MessageBoxService.h"
#include "platform/ResourceModule.h"

#include <QFileInfo>

#include <clocale>

namespace fetchwell {

namespace {

CFetchwellApp g_fetchwellApp;

QString ExecutablePath()
{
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
        ReportIncompatibleLanguageModule(error);
    }
    if (runMainDialog)
        runMainDialog();
    return 0;
}

void CFetchwellApp::ReportIncompatibleLanguageModule(const CIncompatibleLanguageDLLEx& error)
{
    // The module is still loaded: its own text is preferred, ours serves when it has none.
    QString text = platform::ResourceModule::loadString(IDS_INCOMPATIBLE_LANGUAGE_DLL);
    if (!text.isEmpty())
        text = platform::formatText(text, error.LanguageDllName, error.LanguageDllVersion, error.ApplicationVersion);
    else
        text = LoadStringFormat(IDS_INCOMPATIBLE_LANGUAGE_DLL, error.LanguageDllName, error.LanguageDllVersion,
                                error.ApplicationVersion);
    platform::messageBoxes().show(text, ApplicationName(), platform::kMbOk | platform::kMbIconExclamation);
    FreeLanguageResourceDll();
}

}  // namespace fetchwell
