/*
 * Runs a program's start-up step with and without a German language module and looks at the names,
 * versions and module state that follow. The fixture registers a resource table under a path in
 * the sandbox and afterwards drops any loaded module, because that state is shared by the whole
 * process. A test may then place a module beside the program before it creates the application
 * object and starts it. A mismatch surfaces as an exception, which a helper turns into a return
 * value so that its fields can be compared.
 */
#include "ResourceFixture.h"

#include "common/app/ExportedFunctions.h"
#include "common/app/NorvaneApp.h"
#include "platform/ProductName.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using common::CIncompatibleLanguageDLLEx;
using common::CNorvaneApp;
using common::GetResourceModuleName;
using common::LoadStringFormat;
using common::ReportException;

using platform::ResourceModule;

namespace {

class ApplicationBase : public ::testing::Test {
protected:
    // Undoes the German environment that an earlier test may have left: LC_MESSAGES outranks LANG,
    // so resetting LANG alone would not be enough.
    void SetUp() override
    {
        ::setenv("LANG", "en_US.UTF-8", 1);
        ::unsetenv("LC_MESSAGES");
        commontest::registerProgram(m_programPath);
    }
    void TearDown() override { ResourceModule::freeLanguageModule(); }

    // Runs the start-up step; the exception it throws, if any.
    std::optional<CIncompatibleLanguageDLLEx> startUp(CNorvaneApp& app, bool freeOnMismatch)
    {
        // The exception is copied into the optional, so it outlives the handler. Exceptions of
        // other types pass through to the test framework. An empty result means that nothing was
        // thrown; a false return value is reported by the EXPECT and still gives an empty result.
        try {
            EXPECT_TRUE(app.InitApplicationBase(freeOnMismatch));
        } catch (const CIncompatibleLanguageDLLEx& ex) {
            return ex;
        }
        return std::nullopt;
    }

    // The framework builds a new fixture object for each test, so this path is ready before SetUp
    // uses it. Its last part decides the expected names, such as "lumitest_de.so".
    const QString m_programPath = testsupport::sandboxDir() + QStringLiteral("/lumitest");
};

TEST_F(ApplicationBase, WithoutLanguageModuleTakesProductNameAndKeepsProfileName)
{
    CNorvaneApp app;
    // Before start-up the name is the program's file name. Afterwards the product name replaces
    // it, but the profile path keeps the file name, so stored settings stay under the same key.
    EXPECT_EQ(app.ApplicationName(), QStringLiteral("lumitest"));

    EXPECT_FALSE(startUp(app, false).has_value());
    EXPECT_FALSE(ResourceModule::languageModuleLoaded());
    EXPECT_EQ(app.ApplicationName(), QStringLiteral("Lumivol Test"));
    EXPECT_EQ(platform::applicationProfile().profileKeyPath(), QStringLiteral("Software\\Norvane\\lumitest"));
}

TEST_F(ApplicationBase, MessageBoxesCarryTheProductNameOnceStartUpHasRun)
{
    testsupport::RecordingMessageBoxService boxes;
    CNorvaneApp app;
    ASSERT_FALSE(startUp(app, false).has_value());
    EXPECT_EQ(platform::productName(), QStringLiteral("Lumivol Test"));
    // A null exception is enough to raise a box; only the caption matters here.
    ReportException(QStringLiteral("while testing"), nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].caption, QStringLiteral("Lumivol Test"));
}

TEST_F(ApplicationBase, ModuleDifferingOnlyInRevisionIsAccepted)
{
    commontest::installGermanLanguageModule(m_programPath, QStringLiteral("lang_revision_differs"));
    CNorvaneApp app;

    EXPECT_FALSE(startUp(app, false).has_value());
    EXPECT_TRUE(ResourceModule::languageModuleLoaded());
    // The product name comes from the module that serves the program's texts.
    EXPECT_EQ(app.ApplicationName(), QStringLiteral("Prüfprodukt"));
}

TEST_F(ApplicationBase, ModuleDifferingInBuildIsRefusedWithBothVersions)
{
    commontest::installGermanLanguageModule(m_programPath, QStringLiteral("lang_build_differs"));
    // The module file stays on disk, so the second pass loads it again. That pass also relies on
    // the first one having freed its module at the end.
    for (const bool freeOnMismatch : {false, true}) {
        SCOPED_TRACE(freeOnMismatch ? "freed before the throw" : "left to the caller");
        CNorvaneApp app;

        const auto refused = startUp(app, freeOnMismatch);
        ASSERT_TRUE(refused.has_value());
        // The refused module was already serving texts when the exception was filled in, so even
        // the application's name is the module's product name.
        EXPECT_EQ(refused->ApplicationName, QStringLiteral("Prüfprodukt"));
        EXPECT_EQ(refused->ApplicationVersion, QStringLiteral("4,1,7,2"));
        EXPECT_EQ(refused->LanguageDllName, QStringLiteral("lumitest_de.so"));
        EXPECT_EQ(refused->LanguageDllVersion, QStringLiteral("4,1,8,2"));

        // With true the module is gone by the time the exception arrives; with false it stays
        // loaded until the caller frees it. Freeing again after it has gone must do no harm, as
        // the pass with true shows.
        EXPECT_EQ(ResourceModule::languageModuleLoaded(), !freeOnMismatch);
        app.FreeLanguageResourceDll();
        EXPECT_FALSE(ResourceModule::languageModuleLoaded());
        EXPECT_EQ(GetResourceModuleName(), QStringLiteral("lumitest"));
    }
}

TEST_F(ApplicationBase, ProgramWithoutVersionInformationIsRefused)
{
    // Replaces the table that SetUp registered. No module is installed, so the exception names the
    // program itself as the language file, and both versions are empty.
    commontest::registerProgram(m_programPath, commontest::VersionBlock::None);
    CNorvaneApp app;

    const auto refused = startUp(app, true);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->LanguageDllName, QStringLiteral("lumitest"));
    EXPECT_TRUE(refused->ApplicationVersion.isEmpty());
    EXPECT_TRUE(refused->LanguageDllVersion.isEmpty());
}

TEST_F(ApplicationBase, QueryRetrieveProgramNameInAnyCaseAddsQ)
{
    struct Case {
        const char* fileName;
        const char* applicationName;
    };
    // The whole file name has to match, in any case: "haldenq" adds the Q, while "HaldenQ2" has
    // one character too many and gets the plain product name.
    const Case cases[] = {
        {"HALDENQ", "Lumivol TestQ"},
        {"haldenq", "Lumivol TestQ"},
        {"HaldenQ", "Lumivol TestQ"},
        {"HaldenQ2", "Lumivol Test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString fileName = QString::fromLatin1(c.fileName);
        commontest::registerProgram(testsupport::sandboxDir() + QLatin1Char('/') + fileName);
        CNorvaneApp app;

        EXPECT_FALSE(startUp(app, false).has_value());
        EXPECT_EQ(app.ApplicationName(), QString::fromLatin1(c.applicationName));
        // The key keeps the file name in the case it was registered with, without the product name
        // or the added Q.
        EXPECT_EQ(platform::applicationProfile().profileKeyPath(), QStringLiteral("Software\\Norvane\\") + fileName);
    }
}

TEST_F(ApplicationBase, LoadStringFormatReadsTheProgramsStringsWhileAModuleServes)
{
    // Loading by path skips the start-up step, so a module of another build can serve here.
    ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(commontest::testModulePath(QStringLiteral("lang_build_differs"))));
    // Proves that the module answers for text 206 in German, so the English result below can only
    // come from the program's own table.
    ASSERT_TRUE(ResourceModule::loadString(206).startsWith(QStringLiteral("Sprachmodul passt nicht.")));

    // A ready text is an argument, so its "%" stays as it is.
    EXPECT_EQ(LoadStringFormat(206, "de.so", "4,1,8,2", "100% 4,1,7,2"),
              QStringLiteral("The language DLL is not compatible.\n\tLanguage DLL: de.so\n\tLanguage Version: "
                             "4,1,8,2\n\tApplication Version: 100% 4,1,7,2"));
    // The program has no text 207, so the result is empty and the argument is dropped.
    EXPECT_TRUE(LoadStringFormat(207, "unused").isEmpty());
}

}  // namespace
