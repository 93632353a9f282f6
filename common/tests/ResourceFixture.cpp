/*
 * Provides the resource tables a test program registers and puts German language modules where
 * start-up will find them. Registration picks one of three tables, which differ only in their
 * version information, and passes its address on. Installing a module copies a built file beside
 * the program and switches the environment to German, so it has to happen before the application
 * starts. Both steps change state of the whole process.
 */
#include "ResourceFixture.h"

#include "platform/ResourceModule.h"
#include "platform/ResourceTable.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace commontest {
namespace {

const NorvaneVersionValue kVersionValues[] = {
    {"CompanyName", "Norvane"},
    {"ProductName", "Lumivol Test"},
};

const NorvaneStringEntry kStrings[] = {
    {206, "The language DLL is not compatible.\n\tLanguage DLL: %s\n\tLanguage Version: %s\n\tApplication Version: %s"},
};

NorvaneResourceTable makeTable(VersionBlock block)
{
    // The empty braces zero every member, so a field that is not set below starts as zero or null.
    NorvaneResourceTable table{};
    table.hasVersion = block == VersionBlock::None ? 0 : 1;
    table.productVersion[0] = 4;
    table.productVersion[1] = 1;
    table.productVersion[2] = 7;
    table.productVersion[3] = 2;
    table.hasTranslation = block == VersionBlock::Full ? 1 : 0;
    table.versionValues = kVersionValues;
    // The counts are written by hand and must follow the arrays: two version values here and one
    // string below.
    table.versionValueCount = block == VersionBlock::None ? 0 : 2;
    table.strings = kStrings;
    table.stringCount = 1;
    return table;
}

// The tables are static because the registered pointer is used long after this call returns. They
// are built on the first call and shared by later ones.
const NorvaneResourceTable* tableFor(VersionBlock block)
{
    static const NorvaneResourceTable full = makeTable(VersionBlock::Full);
    static const NorvaneResourceTable withoutTranslation = makeTable(VersionBlock::WithoutTranslation);
    static const NorvaneResourceTable none = makeTable(VersionBlock::None);
    switch (block) {
    case VersionBlock::Full:
        return &full;
    case VersionBlock::WithoutTranslation:
        return &withoutTranslation;
    case VersionBlock::None:
        return &none;
    }
    return &full;
}

}  // namespace

void registerProgram(const QString& programPath, VersionBlock block)
{
    // Drops a module left from an earlier registration, so the new program starts with its own
    // texts.
    platform::ResourceModule::freeLanguageModule();
    platform::ResourceModule::setProgramResources(tableFor(block), programPath);
}

QString testModulePath(const QString& name)
{
    return QStringLiteral(NORVANE_BINARY_DIR "/common/test-modules/") + name + QStringLiteral(".so");
}

void installGermanLanguageModule(const QString& programPath, const QString& moduleName)
{
    const QFileInfo program(programPath);
    // For "/tmp/lumitest" this gives "/tmp/lumitest_de.so". completeBaseName removes only the part
    // after the last dot.
    const QString target = program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral("_de.so");
    // QFile::copy refuses to overwrite, so without this a module from an earlier test would stay
    // in place.
    QFile::remove(target);
    QFile::copy(testModulePath(moduleName), target);
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
}

}  // namespace commontest
