/*
 * Carries the program from start-up to clean-up around one static object. InitInstance() registers
 * the built-in resources, loads the image library, settles the start flags and only then hands
 * control to the main dialog's callback. ExitInstance() runs on both the failed and the normal
 * path, and relies on the stored paths to know which files were taken up.
 */
#include "lumivol/app/LumivolApp.h"

#include "lumivol/app/CommandLine.h"
#include "lumivol/app/LumivolResources.h"
#include "lumivol/app/LumivolStrings.h"
#include "lumivol/app/ResourceFileWriter.h"
#include "lumivol/imaging/ImageLibrary.h"
#include "platform/MessageBoxService.h"
#include "platform/ProcessorFeatures.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/TextFormat.h"

#include <QFileInfo>

#include <clocale>

using common::CIncompatibleLanguageDLLEx;

namespace lumivol {

namespace {

const QString kDefaultSettings = QStringLiteral("Default Settings");

// Built before main() runs, as the one application object of the process.
CLumivolApp g_lumivolApp;

}  // namespace

CLumivolApp& lumivolApp()
{
    return g_lumivolApp;
}

QString ExecutablePath()
{
    // Following the kernel's link gives the real file whatever the current folder or the program
    // name on the command line.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

CLumivolApp::CLumivolApp() : m_findResource(FindBinaryResource) {}

CLumivolApp::~CLumivolApp() = default;

int CLumivolApp::InitInstance(const QStringList& arguments, const std::function<void()>& runMainDialog)
{
    std::setlocale(LC_ALL, "");
    IplModule.free();
    IplpxModule.free();
    IplPath.clear();
    IplpxPath.clear();
    // Comes before the steps that can show a message, as their texts are loaded by number.
    platform::ResourceModule::setProgramResources(LumivolResourceTable(), ExecutablePath());

    try {
        InitApplicationBase(false);
    } catch (const CIncompatibleLanguageDLLEx& error) {
        // Start-up goes on after this report; only a missing image library ends it.
        ReportIncompatibleLanguageModule(error, IDS_INCOMPATIBLE_LANGUAGE_DLL);
    }

    if (!LoadImageLibrary()) {
        platform::messageBoxes().show(platform::ResourceModule::loadString(IDS_STARTUP_RESOURCE_MISSING),
                                      platform::ResourceModule::loadString(IDS_STARTUP_ERROR_CAPTION),
                                      platform::kMbOk);
        ExitInstance();
        return -1;
    }

    platform::applicationProfile().writeString(kDefaultSettings, QStringLiteral("AppPath"), ExecutablePath());
    ReadStartRequest(arguments);
    if (platform::isProcessorFeaturePresent(platform::kPf3DNowInstructionsAvailable))
        UseLibraryResize = false;

    if (runMainDialog)
        runMainDialog();
    ExitInstance();
    return 0;
}

void CLumivolApp::ReadStartRequest(const QStringList& arguments)
{
    AutoStart = false;
    HostMode = false;
    switch (ParseStartRequest(arguments)) {
    case StartRequest::HostVolume:
        HostMode = true;
        AutoStart = true;
        break;
    case StartRequest::LastFolder:
        StartFolder =
            platform::applicationProfile().getString(kDefaultSettings, QStringLiteral("LastFolderLocation"), QString());
        // Without a stored folder the empty default comes back, so the program starts as for
        // StartRequest::None.
        AutoStart = !StartFolder.isEmpty();
        break;
    case StartRequest::None:
        break;
    }
}

void CLumivolApp::ExitInstance()
{
    // The bound functions live in the loaded modules, so the bindings go first, then the modules,
    // and the files last.
    ImageLibrary::Unbind();
    IplpxModule.free();
    IplModule.free();
    for (QString* path : {&IplPath, &IplpxPath}) {
        // A path is empty when its file never loaded. Clearing it afterwards means a repeated call
        // releases nothing twice.
        if (!path->isEmpty())
            ReleaseResourceFile(*path);
        path->clear();
    }
}

}  // namespace lumivol
