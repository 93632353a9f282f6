/*
 * Serves strings, version texts and module paths from two sources: the table the program
 * registers, and a shared object opened with dlopen that takes precedence for
 * ResourceSource::Current. Both sit in one process-wide state behind a mutex. Loading validates
 * the new module first, then swaps it in under the lock and closes the old one afterwards. The
 * program's table should be registered before lookups, which otherwise come back empty.
 */
#include "platform/ResourceModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

struct LanguageModule {
    void* handle = nullptr;
    const NorvaneResourceTable* table = nullptr;
    QString path;
};

// Strings and version texts of a module are copied out under the lock, so a module
// that is freed meanwhile is never read.
struct ResourceState {
    // Not recursive: the public methods lock it themselves, so none of them may be called while it
    // is held.
    std::mutex mutex;
    const NorvaneResourceTable* programTable = nullptr;
    QString programPath;
    LanguageModule language;
};

ResourceState& state()
{
    // Built on first use, so calls made during static initialization of other files also find it
    // ready.
    static ResourceState instance;
    return instance;
}

const NorvaneResourceTable* tableFor(const ResourceState& s, ResourceSource source)
{
    // The choice is made per table, not per entry: an id absent from a loaded module gives an
    // empty string, not the program's text. The result is null when no program table has been
    // registered.
    if (source == ResourceSource::Current && s.language.table)
        return s.language.table;
    return s.programTable;
}

QString runningProgramPath()
{
    // applicationFilePath() needs an application object; before one exists the kernel's link to
    // the executable gives the path.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString programPathOf(const ResourceState& s)
{
    return s.programPath.isEmpty() ? runningProgramPath() : s.programPath;
}

// The language of the user's messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set decides, as for the C library's message category. English, C and
// POSIX need no module; anything that is not a plain language code is ignored, so
// the environment can never steer the module path elsewhere.
QString userLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            continue;
        // "de_DE.UTF-8" is cut at the first "_" and gives "de"; "C.UTF-8" gives "c", which is too
        // short for the pattern below. Either way the first non-empty variable ends the search, so
        // LC_ALL=C hides LANG=de_DE.
        const QString language = value.section(QRegularExpression(QStringLiteral("[_.@]")), 0, 0).toLower();
        static const QRegularExpression plainCode(QStringLiteral("^[a-z]{2,3}$"));
        if (language == QLatin1String("en") || !plainCode.match(language).hasMatch())
            return {};
        return language;
    }
    return {};
}

bool tableIsUsable(const NorvaneResourceTable* table)
{
    // A count of zero allows a null array; otherwise the lookup loops would index through a null
    // pointer.
    return table && (table->stringCount == 0 || table->strings)
           && (table->versionValueCount == 0 || table->versionValues);
}

QString textOf(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

}  // namespace

void ResourceModule::setProgramResources(const NorvaneResourceTable* table, const QString& programPath)
{
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Only the pointer is stored, so the table must stay valid for as long as lookups can happen.
    // An empty path means the running executable's path.
    s.programTable = table;
    s.programPath = programPath;
}

bool ResourceModule::loadLanguageModule()
{
    const QString language = userLanguage();
    if (language.isEmpty())
        return false;
    const QFileInfo program(modulePath(ResourceSource::Program));
    // For "/opt/app/tool" and "de" this is "/opt/app/tool_de.so". Only the last suffix of the
    // program's name is dropped, so "tool.bin" gives the same file.
    const QString path = program.absolutePath() + QLatin1Char('/') + program.completeBaseName()
                         + QLatin1Char('_') + language + QStringLiteral(".so");
    if (!QFileInfo(path).isFile())
        return false;
    return loadLanguageModuleFrom(path);
}

bool ResourceModule::loadLanguageModuleFrom(const QString& path)
{
    // An absolute path keeps dlopen from searching the library path for the name.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from resolving references in objects loaded later.
    void* handle = dlopen(QFile::encodeName(absolute).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    using TableFunction = const NorvaneResourceTable* (*)();
    const auto entry = reinterpret_cast<TableFunction>(dlsym(handle, NORVANE_RESOURCE_TABLE_SYMBOL));
    const NorvaneResourceTable* table = entry ? entry() : nullptr;
    if (!tableIsUsable(table)) {
        dlclose(handle);
        return false;
    }
    LanguageModule previous;
    {
        ResourceState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        previous = s.language;
        s.language = {handle, table, absolute};
    }
    // Closed only after the swap, when no lookup can reach the old table any more. Loading the
    // same file twice is fine: dlopen counts references, so this drops one and the module stays
    // mapped.
    if (previous.handle)
        dlclose(previous.handle);
    return true;
}

void ResourceModule::freeLanguageModule()
{
    LanguageModule previous;
    {
        ResourceState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        previous = s.language;
        s.language = {};
    }
    if (previous.handle)
        dlclose(previous.handle);
}

bool ResourceModule::languageModuleLoaded()
{
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.language.handle != nullptr;
}

QString ResourceModule::modulePath(ResourceSource source)
{
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (source == ResourceSource::Current && s.language.handle)
        return s.language.path;
    return programPathOf(s);
}

QString ResourceModule::loadString(unsigned id, ResourceSource source)
{
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const NorvaneResourceTable* table = tableFor(s, source);
    if (!table)
        return {};
    for (unsigned i = 0; i < table->stringCount; ++i) {
        if (table->strings[i].id == id)
            return textOf(table->strings[i].text);
    }
    return {};
}

QString ResourceModule::versionString(const QString& name, ResourceSource source)
{
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const NorvaneResourceTable* table = tableFor(s, source);
    // Without a translation table there is no string block to read from.
    if (!table || !table->hasTranslation)
        return {};
    for (unsigned i = 0; i < table->versionValueCount; ++i) {
        const NorvaneVersionValue& value = table->versionValues[i];
        if (name.compare(textOf(value.name), Qt::CaseInsensitive) == 0)
            return textOf(value.value);
    }
    return {};
}

bool ResourceModule::productVersion(ProductVersion& version, ResourceSource source)
{
    ResourceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const NorvaneResourceTable* table = tableFor(s, source);
    if (!table || !table->hasVersion)
        return false;
    // Copies four parts, the length of both arrays. On the false return above, the caller's
    // version is left untouched.
    for (size_t i = 0; i < version.size(); ++i)
        version[i] = table->productVersion[i];
    return true;
}

}  // namespace platform
