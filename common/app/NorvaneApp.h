#pragma once
// The application base of both programs: the start-up step that loads the language
// resource module, fixes the settings profile, takes the product name as application
// name and refuses a language module built for another version.

#include "platform/ResourceModule.h"
#include "platform/TextFormat.h"

#include <QString>

namespace common {

// Thrown by CNorvaneApp::InitApplicationBase when the language resource module does not
// match the program's version. A text that was not available is empty.
class CIncompatibleLanguageDLLEx {
public:
    CIncompatibleLanguageDLLEx(const QString& applicationName, const QString& applicationVersion,
                               const QString& languageDllName, const QString& languageDllVersion)
        : ApplicationName(applicationName), ApplicationVersion(applicationVersion),
          LanguageDllName(languageDllName), LanguageDllVersion(languageDllVersion)
    {
    }

    QString ApplicationName;     // the application name at the check (the product name)
    QString ApplicationVersion;  // the program's product version, "%d,%d,%d,%d"
    QString LanguageDllName;     // file name of the current resource module
    QString LanguageDllVersion;  // its product version, "%d,%d,%d,%d"
};

class CNorvaneApp {
public:
    CNorvaneApp();
    virtual ~CNorvaneApp();
    CNorvaneApp(const CNorvaneApp&) = delete;
    CNorvaneApp& operator=(const CNorvaneApp&) = delete;

    // Loads the language module of the user's language (when there is one), sets the
    // profile to "Software\\Norvane\\<program file name>", replaces the application
    // name by the product name and compares the language module's version with the
    // program's. Returns true; throws CIncompatibleLanguageDLLEx when the first three
    // version numbers differ or a version cannot be read, after dropping the module
    // first when `freeLanguageDllOnMismatch` is set.
    virtual bool InitApplicationBase(bool freeLanguageDllOnMismatch);

    // Drops a loaded language module; the program's own resources serve again.
    void FreeLanguageResourceDll();

    // Shows the program's message `stringId` about a language module of another
    // version (placeholders: module name, module version, program version) as the
    // application's message box, then drops the module. The module's own text is
    // preferred while it is loaded; the program's serves when the module has none.
    void ReportIncompatibleLanguageModule(const CIncompatibleLanguageDLLEx& error, unsigned stringId);

    // The product name for the running program: the version block's "ProductName",
    // with "Q" appended for the program whose file name is HALDENQ in any case.
    QString GetProductNameForProfile() const;

    // The program's file name without extension until InitApplicationBase has run,
    // the product name afterwards.
    QString ApplicationName() const;

private:
    QString m_applicationName;
    bool m_applicationNameSet = false;
};

// Compares the product versions of the program and the current resource module; true
// only when both can be read and major, minor and build are equal. Each version that
// was read is written as "%d,%d,%d,%d" into the text given; reading stops at the first
// version that cannot be read.
bool CompareLanguageDllVersion(QString* applicationVersion, QString* languageDllVersion);

// The file name of the current resource module; empty when its path is unknown.
QString GetResourceModuleName();

// String `id` of the program's own resources (never the language module's), formatted
// printf-style with the arguments; empty when the program has no such string.
template <typename... Args>
QString LoadStringFormat(unsigned id, const Args&... args)
{
    const QString format = platform::ResourceModule::loadString(id, platform::ResourceSource::Program);
    if (format.isEmpty())
        return QString();
    return platform::formatText(format, args...);
}

}  // namespace common
