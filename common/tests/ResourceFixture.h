#pragma once
// The test program's own resources, registered the way a program registers its own at
// start-up, and the language modules built for the tests.
//
// The program's version is 4.1.7.2 (company "Norvane", product "Lumivol Test"); the
// module "lang_revision_differs" is 4.1.7.9 and "lang_build_differs" 4.1.8.2, both with
// company "Norvane Sprachmodul" and product "Prüfprodukt".

#include <QString>

namespace commontest {

enum class VersionBlock { Full, WithoutTranslation, None };

// Registers the test program's table under the given program path (the application
// name and the language module's file name derive from it) and drops any module.
void registerProgram(const QString& programPath, VersionBlock block = VersionBlock::Full);

// The built language module of that name.
QString testModulePath(const QString& name);

// Places a copy of the module beside the program as the language module of German and
// makes German the user's language.
void installGermanLanguageModule(const QString& programPath, const QString& moduleName);

}  // namespace commontest
