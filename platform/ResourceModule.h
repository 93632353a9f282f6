#pragma once
// The program's own resources (compiled in) and the optional language resource module
// that takes their place for strings and version texts while it is loaded.
//
// A language module is "<program>_<ll>.so" beside the executable, <ll> the language of
// LC_MESSAGES (else LANG); none is looked for in English or the C locale.

#include "platform/ResourceTable.h"

#include <QString>

#include <array>

namespace platform {

enum class ResourceSource { Current, Program };

using ProductVersion = std::array<unsigned short, 4>;

class ResourceModule {
public:
    // Registers the program's own table and file path (before anything reads them).
    static void setProgramResources(const NorvaneResourceTable* table, const QString& programPath);

    // Looks for the language module of the user's language beside the program and
    // loads it; false when there is none or it cannot be loaded.
    static bool loadLanguageModule();
    // Loads the given module file as the language module (replacing one loaded before).
    static bool loadLanguageModuleFrom(const QString& path);
    // Drops the language module; the program is the current module again.
    static void freeLanguageModule();
    static bool languageModuleLoaded();

    // Full path of the module file (the program's own path when no module is loaded).
    static QString modulePath(ResourceSource source = ResourceSource::Current);

    // String `id` of the module; empty when it has none.
    static QString loadString(unsigned id, ResourceSource source = ResourceSource::Current);
    // A text value of the module's version block; empty when absent.
    static QString versionString(const QString& name, ResourceSource source = ResourceSource::Current);
    // The product version; false when the module carries no version information.
    static bool productVersion(ProductVersion& version, ResourceSource source = ResourceSource::Current);
};

}  // namespace platform
