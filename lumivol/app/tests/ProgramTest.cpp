// The real lumivol executable on the offscreen platform, its windows closed by the
// tests' modal-window closer.

#include "platform/Profile.h"
#include "testsupport/TestSupport.h"
#include "testsupport/widgets/ClosingModalWindows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString program()
{
    return QStringLiteral(NORVANE_BINARY_DIR "/lumivol/app/lumivol");
}

QString libraryFolder()
{
    return qEnvironmentVariable("TMP") + "/lumivol-" + QString::number(::geteuid());
}

class ProgramTest : public ::testing::Test {
protected:
    // Closes the main dialog, or any message box, shortly after it opens.
    testsupport::ClosingModalWindows closer{300};
};

TEST_F(ProgramTest, StartsRunsItsDialogAndCleansUp)
{
    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(program(), {"R"}, 30000, &output), 0) << output.toStdString();
    // The program's own profile (the store is shared through XDG_CONFIG_HOME).
    const platform::Profile profile("Norvane", "lumivol");
    EXPECT_EQ(profile.getString("Default Settings", "AppPath", ""), program());
    EXPECT_TRUE(QDir(libraryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ProgramTest, ABrokenTemporaryFolderEndsWithExitCode255)
{
    // The folder the library would go into is a regular file.
    QFile blocker(libraryFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(program(), {}, 30000, &output), 255) << output.toStdString();
}

}  // namespace
