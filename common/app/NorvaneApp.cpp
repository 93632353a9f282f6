#include "common/app/NorvaneApp.h"

#include "common/app/VersionHelpers.h"
#include "platform/MessageBoxService.h"
#include "platform/ProductName.h"
#include "platform/Profile.h"

#include <QFileInfo>

namespace common {

namespace {

const QString kRegistryKey = QStringLiteral("Norvane");
const QString kQueryRetrieveProgram = QStringLiteral("HALDENQ");

QString versionText(const platform::ProductVersion& version)
{
    return platform::formatText("%d,%d,%d,%d", version[0], version[1], version[2], version[3]);
}

bool readVersion(platform::ResourceSource source, platform::ProductVersion& version, QString* text)
{
    if (!platform::ResourceModule::productVersion(version, source))
        return false;
    if (text)
        *text = versionText(version);
    return true;
}

// The program's file name without its extension ("lumivol").
QString programFileBaseName()
{
    return QFileInfo(platform::ResourceModule::modulePath(platform::ResourceSource::Program)).completeBaseName();
}

}  // namespace

CNorvaneApp::CNorvaneApp() = default;

CNorvaneApp::~CNorvaneApp() = default;

bool CNorvaneApp::InitApplicationBase(bool freeLanguageDllOnMismatch)
{
    // The language module is optional: running without one is the English program.
    platform::ResourceModule::loadLanguageModule();

    // The profile keeps the program's file name in its own case; the product name
    // that becomes the application name below does not move the settings.
    const QString profileName = programFileBaseName();
    platform::setApplicationProfile(kRegistryKey, profileName);

    m_applicationName = GetProductNameForProfile();
    m_applicationNameSet = true;
    platform::setProductName(m_applicationName);

    QString applicationVersion;
    QString languageDllVersion;
    if (CompareLanguageDllVersion(&applicationVersion, &languageDllVersion))
        return true;

    const QString languageDllName = GetResourceModuleName();
    if (freeLanguageDllOnMismatch)
        FreeLanguageResourceDll();
    throw CIncompatibleLanguageDLLEx(m_applicationName, applicationVersion, languageDllName,
                                     languageDllVersion);
}

void CNorvaneApp::ReportIncompatibleLanguageModule(const CIncompatibleLanguageDLLEx& error, unsigned stringId)
{
    QString text = platform::ResourceModule::loadString(stringId);
    if (!text.isEmpty())
        text = platform::formatText(text, error.LanguageDllName, error.LanguageDllVersion, error.ApplicationVersion);
    else
        text = LoadStringFormat(stringId, error.LanguageDllName, error.LanguageDllVersion, error.ApplicationVersion);
    // The application's own message box adds its exclamation icon.
    platform::messageBoxes().show(text, ApplicationName(), platform::kMbOk | platform::kMbIconExclamation);
    FreeLanguageResourceDll();
}

void CNorvaneApp::FreeLanguageResourceDll()
{
    if (platform::ResourceModule::languageModuleLoaded())
        platform::ResourceModule::freeLanguageModule();
}

QString CNorvaneApp::GetProductNameForProfile() const
{
    if (ApplicationName().toUpper() == kQueryRetrieveProgram)
        return GetProductNameQ();
    return GetProductName();
}

QString CNorvaneApp::ApplicationName() const
{
    return m_applicationNameSet ? m_applicationName : programFileBaseName();
}

bool CompareLanguageDllVersion(QString* applicationVersion, QString* languageDllVersion)
{
    platform::ProductVersion program{};
    platform::ProductVersion module{};
    if (!readVersion(platform::ResourceSource::Program, program, applicationVersion))
        return false;
    if (!readVersion(platform::ResourceSource::Current, module, languageDllVersion))
        return false;
    // The revision is free: a module may be rebuilt for a patch of the same release.
    return program[0] == module[0] && program[1] == module[1] && program[2] == module[2];
}

QString GetResourceModuleName()
{
    const QString path = platform::ResourceModule::modulePath(platform::ResourceSource::Current);
    if (path.isEmpty())
        return QString();
    return QFileInfo(path).fileName();
}

}  // namespace common
