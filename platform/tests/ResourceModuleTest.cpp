/*
 * Checks where strings and version data come from: the program's own table, or a language module,
 * a shared library that takes the table's place while it is loaded. Table, program path and module
 * are shared by the whole process, so the fixture sets the program's resources before each test
 * and clears everything after. loadLanguageModule picks a module by the environment's language and
 * looks beside the program, while loadLanguageModuleFrom takes a path. Queries go to the current
 * source unless ResourceSource::Program asks for the program itself.
 */
#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

using platform::ProductVersion;
using platform::ResourceModule;
using platform::ResourceSource;

// The revision test module has 206 but not 116, which lets a test tell a replaced table from a
// merged one. The ids are not in rising order, so a lookup cannot count on sorting.
const NorvaneStringEntry kProgramStrings[] = {
    {206, "The language DLL specified below is not compatible with the Lumivol application."},
    {116, "Lumivol could not start."},
};
const NorvaneVersionValue kProgramVersionValues[] = {
    {"CompanyName", "Norvane"},
    {"ProductName", "Lumivol"},
};
// Each 2 is the length of the array named before it and has to change with it; {3, 2, 1, 0} is the
// program's version.
const NorvaneResourceTable kProgramTable = {
    1, {3, 2, 1, 0}, 1, kProgramVersionValues, 2, kProgramStrings, 2,
};

QString moduleFile(const char* name)
{
    // TEST_MODULE_DIR has to be a string literal from the build, as it is joined to the rest at
    // compile time. "revision" gives test_module_revision.so in that folder.
    return QStringLiteral(TEST_MODULE_DIR "/test_module_%1.so").arg(QLatin1String(name));
}

// With RTLD_NOLOAD dlopen loads nothing and gives a handle only for a library already in the
// process. That handle is a reference of its own, so it is closed again; otherwise the question
// itself would keep the module mapped.
bool moduleIsMapped(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Each test starts with the program's own resources and no language module, and a
// fake program file in the sandbox so that modules can be put beside it.
class ResourceModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_programDir = qEnvironmentVariable("TMP") + "/bin";
        QDir().mkpath(m_programDir);
        // Only the folder is made, not the program: the path tells where to look for modules and
        // how they are named, so German leads to lumivol_de.so.
        ResourceModule::setProgramResources(&kProgramTable, m_programDir + "/lumivol");
    }
    void TearDown() override
    {
        ResourceModule::freeLanguageModule();
        ResourceModule::setProgramResources(nullptr, QString());
    }
    // Puts a copy of a test module beside the program under the given name.
    void placeModule(const char* variant, const QString& fileName)
    {
        // QFile::copy does not overwrite, so a file left there under the same name would fail the
        // test.
        ASSERT_TRUE(QFile::copy(moduleFile(variant), m_programDir + "/" + fileName));
    }
    static ProductVersion version(ResourceSource source)
    {
        ProductVersion v{};
        // ASSERT_TRUE cannot be used here, as it needs a function that returns void.
        EXPECT_TRUE(ResourceModule::productVersion(v, source));
        return v;
    }

    QString m_programDir;
};

TEST_F(ResourceModuleTest, WithoutModuleTheProgramAnswers)
{
    // German is asked for, but no module was placed beside the program, so the load fails and the
    // program goes on answering.
    qputenv("LC_ALL", "de_DE.UTF-8");
    EXPECT_FALSE(ResourceModule::loadLanguageModule());
    EXPECT_FALSE(ResourceModule::languageModuleLoaded());
    EXPECT_EQ(ResourceModule::modulePath(), m_programDir + "/lumivol");
    EXPECT_EQ(ResourceModule::versionString("ProductName"), QStringLiteral("Lumivol"));
    EXPECT_EQ(ResourceModule::loadString(116), QStringLiteral("Lumivol could not start."));
    EXPECT_TRUE(ResourceModule::loadString(999).isEmpty());
    EXPECT_EQ(version(ResourceSource::Current), (ProductVersion{3, 2, 1, 0}));
}

TEST_F(ResourceModuleTest, ModuleOfTheUserLanguageIsFoundBesideTheProgram)
{
    placeModule("revision", "lumivol_de.so");
    // The first variable that is not empty decides alone, in the order LC_ALL, LC_MESSAGES, LANG.
    // In the fourth row en_US wins, and the German LANG is not tried although its module is there.
    // The territory does not have to match, so de_AT finds lumivol_de.so. C and POSIX load nothing
    // even with a German LANG, and neither does a value shaped like a path.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool loads;
    } cases[] = {
        {"", "de_DE.UTF-8", "en_US.UTF-8", true},
        {"", "", "de_AT", true},
        {"de_DE.UTF-8", "fr_FR.UTF-8", "", true},
        {"", "en_US.UTF-8", "de_DE.UTF-8", false},
        {"", "C", "de_DE.UTF-8", false},
        {"", "POSIX", "", false},
        {"", "fr_FR.UTF-8", "", false},
        {"", "../../x", "", false},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", c.lcMessages);
        qputenv("LANG", c.lang);
        EXPECT_EQ(ResourceModule::loadLanguageModule(), c.loads)
            << c.lcAll << " / " << c.lcMessages << " / " << c.lang;
        // Each row starts without a module, so no result rests on the row before.
        ResourceModule::freeLanguageModule();
    }
}

TEST_F(ResourceModuleTest, LoadedModuleTakesThePlaceOfTheProgram)
{
    placeModule("revision", "lumivol_de.so");
    qputenv("LC_ALL", "de_DE.UTF-8");
    ASSERT_TRUE(ResourceModule::loadLanguageModule());
    EXPECT_TRUE(ResourceModule::languageModuleLoaded());
    EXPECT_EQ(ResourceModule::modulePath(), m_programDir + "/lumivol_de.so");
    EXPECT_EQ(ResourceModule::modulePath(ResourceSource::Program), m_programDir + "/lumivol");
    // The key matches whatever its case, and the value is now the module's.
    EXPECT_EQ(ResourceModule::versionString("productname"), QStringLiteral("Prüfprodukt"));
    EXPECT_EQ(ResourceModule::versionString("ProductName", ResourceSource::Program), QStringLiteral("Lumivol"));
    EXPECT_EQ(ResourceModule::loadString(206),
              QStringLiteral("Sprachmodul passt nicht.\n\tModul: %s\n\tModulversion: %s\n\tProgrammversion: %s"));
    // A string the module lacks is not taken from the program.
    EXPECT_TRUE(ResourceModule::loadString(116).isEmpty());
    EXPECT_EQ(ResourceModule::loadString(116, ResourceSource::Program), QStringLiteral("Lumivol could not start."));
}

TEST_F(ResourceModuleTest, ModuleVersionsAsBuilt)
{
    const struct {
        const char* variant;
        ProductVersion version;
    } cases[] = {
        {"revision", {3, 2, 1, 9}},
        {"build", {3, 2, 7, 0}},
        {"minor", {3, 5, 1, 0}},
    };
    for (const auto& c : cases) {
        // Nothing is freed between the variants: each load replaces the module before it, while
        // the program's version stays the same.
        ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(moduleFile(c.variant))) << c.variant;
        EXPECT_EQ(version(ResourceSource::Current), c.version) << c.variant;
        EXPECT_EQ(version(ResourceSource::Program), (ProductVersion{3, 2, 1, 0}));
    }
}

TEST_F(ResourceModuleTest, ModuleWithoutVersionInformation)
{
    ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(moduleFile("no_version")));
    ProductVersion v{};
    // The program does have a version, but it does not stand in for the one the module lacks.
    EXPECT_FALSE(ResourceModule::productVersion(v));
    EXPECT_TRUE(ResourceModule::versionString("CompanyName").isEmpty());
    // Strings are still the module's.
    EXPECT_FALSE(ResourceModule::loadString(206).isEmpty());
}

TEST_F(ResourceModuleTest, RefusedModulesLeaveTheLoadedOneInPlace)
{
    ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(moduleFile("revision")));
    const QString notAModule = qEnvironmentVariable("TMP") + "/junk.so";
    QFile junk(notAModule);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an ELF file");
    junk.close();

    // This library can be loaded but has no resource table, so it must be unloaded again after the
    // refusal, as the next line checks. The junk file and the absent one cannot be loaded at all.
    EXPECT_FALSE(ResourceModule::loadLanguageModuleFrom(moduleFile("no_table")));
    EXPECT_FALSE(moduleIsMapped(moduleFile("no_table")));
    EXPECT_FALSE(ResourceModule::loadLanguageModuleFrom(notAModule));
    EXPECT_FALSE(ResourceModule::loadLanguageModuleFrom(qEnvironmentVariable("TMP") + "/absent.so"));
    // A new module has to be accepted before the old one is given up, or a refusal would leave
    // none.
    EXPECT_EQ(ResourceModule::modulePath(), moduleFile("revision"));
}

TEST_F(ResourceModuleTest, FreeingUnmapsTheModule)
{
    ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(moduleFile("build")));
    // Shows that moduleIsMapped sees a loaded module, so that its false further down means
    // something.
    ASSERT_TRUE(moduleIsMapped(moduleFile("build")));
    // Replacing it frees the one before.
    ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(moduleFile("minor")));
    EXPECT_FALSE(moduleIsMapped(moduleFile("build")));

    ResourceModule::freeLanguageModule();
    EXPECT_FALSE(ResourceModule::languageModuleLoaded());
    EXPECT_FALSE(moduleIsMapped(moduleFile("minor")));
    EXPECT_EQ(ResourceModule::modulePath(), m_programDir + "/lumivol");
    EXPECT_EQ(version(ResourceSource::Current), (ProductVersion{3, 2, 1, 0}));
    ResourceModule::freeLanguageModule();  // nothing loaded: no effect
}

TEST_F(ResourceModuleTest, WithoutProgramTableNothingIsKnown)
{
    // Takes away what SetUp gave. Version and strings then come back as false or empty, but
    // modulePath() still has to give a path.
    ResourceModule::setProgramResources(nullptr, QString());
    ProductVersion v{};
    EXPECT_FALSE(ResourceModule::productVersion(v));
    EXPECT_TRUE(ResourceModule::loadString(206).isEmpty());
    EXPECT_TRUE(ResourceModule::versionString("ProductName").isEmpty());
    EXPECT_FALSE(ResourceModule::modulePath().isEmpty());
}

}  // namespace
