// Lumivol with a language module beside it: a matching one serves its texts, one of
// another build is reported with string 206 and dropped, and start-up goes on.

#include "lumivol/app/LumivolApp.h"
#include "lumivol/app/startup/LumivolStartup.h"

#include "platform/MessageBoxService.h"
#include "platform/ResourceModule.h"
#include "testsupport/RecordingMessageBoxService.h"

#include <QCoreApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace lumivol {

namespace {

struct LanguageCase {
    const char* language;       // picks lumivol_app_tests_<language>.so
    bool moduleKept;
    QString applicationName;    // while the main dialog runs
    QString message;            // of string 206; empty when none is shown
};

QString version(int build, int revision)
{
    return QString("%1,%2,%3,%4").arg(NORVANE_VERSION_MAJOR).arg(NORVANE_VERSION_MINOR).arg(build).arg(revision);
}

TEST(LanguageModule, AModuleOfAnotherBuildIsReportedAndDropped)
{
    const QString programVersion = version(NORVANE_VERSION_PATCH, NORVANE_VERSION_TWEAK);
    const QString otherVersion = version(99, NORVANE_VERSION_TWEAK);
    const LanguageCase cases[] = {
        {"xa", true, "Prüfprodukt", ""},
        {"xb", false, "Prüfprodukt",
         "Sprachmodul passt nicht.\n\tModul: lumivol_app_tests_xb.so\n\tModulversion: " + otherVersion +
             "\n\tProgrammversion: " + programVersion},
        // The module lacks string 206: the program's own English text serves.
        {"xc", false, "Prüfprodukt",
         "The language DLL specified below is not compatible with the Lumivol application.  All strings will be "
         "in English.\n\tLanguage DLL: lumivol_app_tests_xc.so\n\tLanguage Version: " + otherVersion +
             "\n\tApplication Version: " + programVersion},
        {"en", false, "Lumivol", ""},
    };
    qunsetenv("LC_ALL");
    qunsetenv("LANG");
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        qputenv("LC_MESSAGES", c.language);
        testsupport::RecordingMessageBoxService boxes;
        bool moduleLoaded = true;
        QString applicationName;
        LumivolServices services;
        services.mainDialog = [&](CLumivolApp& app) {
            moduleLoaded = platform::ResourceModule::languageModuleLoaded();
            applicationName = app.ApplicationName();
            return std::unique_ptr<QDialog>();
        };
        EXPECT_EQ(runLumivol({"lumivol"}, services), 0);
        EXPECT_EQ(moduleLoaded, c.moduleKept);
        EXPECT_EQ(applicationName, c.applicationName);
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.boxes().at(0).text, c.message);
            EXPECT_EQ(boxes.boxes().at(0).caption, QString("Prüfprodukt"));
            EXPECT_EQ(boxes.boxes().at(0).flags, unsigned(platform::kMbOk | platform::kMbIconExclamation));
        }
        platform::ResourceModule::freeLanguageModule();
    }
}

}  // namespace

}  // namespace lumivol
