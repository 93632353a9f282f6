/*
 * Reads version texts from registered resource modules and checks which module answers. Each test
 * registers a program block first. Loading a language module then shifts the plain getters to that
 * module, while a query that names its source still reaches the program.
 */
#include "ResourceFixture.h"

#include "common/app/RegistryHelpers.h"
#include "common/app/VersionHelpers.h"
#include "platform/ResourceModule.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

using common::BuildCommonKeyPath;
using common::GetCompanyName;
using common::GetProductName;
using common::GetProductNameQ;
using common::GetVersionString;
using common::QueryVersionString;

using platform::ResourceModule;
using platform::ResourceSource;

namespace {

class VersionHelpers : public ::testing::Test {
protected:
    // The language module is held outside the fixture. Left loaded, it would answer the getters in
    // the tests that follow.
    void TearDown() override { ResourceModule::freeLanguageModule(); }
    const QString m_programPath = testsupport::sandboxDir() + QStringLiteral("/fetchtest");
};

TEST_F(VersionHelpers, ReadTheCurrentModulesBlock)
{
    commontest::registerProgram(m_programPath);
    EXPECT_EQ(GetCompanyName(), QStringLiteral("Norvane"));
    EXPECT_EQ(GetProductName(), QStringLiteral("Lumivol Test"));
    EXPECT_EQ(GetProductNameQ(), QStringLiteral("Lumivol TestQ"));
    EXPECT_TRUE(GetVersionString(QStringLiteral("FileDescription")).isEmpty());

    ASSERT_TRUE(ResourceModule::loadLanguageModuleFrom(commontest::testModulePath(QStringLiteral("lang_revision_differs"))));
    EXPECT_EQ(GetCompanyName(), QStringLiteral("Norvane Sprachmodul"));
    EXPECT_EQ(GetProductName(), QStringLiteral("Prüfprodukt"));
    // Naming the program as the source bypasses the language module loaded above.
    EXPECT_EQ(QueryVersionString(ResourceSource::Program, QStringLiteral("CompanyName")), QStringLiteral("Norvane"));
}

TEST_F(VersionHelpers, BlockWithoutTranslationHasNoTexts)
{
    commontest::registerProgram(m_programPath, commontest::VersionBlock::WithoutTranslation);
    EXPECT_TRUE(GetCompanyName().isEmpty());
    // The "Q" is added even when there is no product name, so this result is not empty.
    EXPECT_EQ(GetProductNameQ(), QStringLiteral("Q"));
    // A missing name leaves an empty segment in the key path, seen as two backslashes in a row.
    EXPECT_EQ(BuildCommonKeyPath(QStringLiteral("DICOM")), QStringLiteral("Software\\\\Common\\DICOM"));
}

}  // namespace
