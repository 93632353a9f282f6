// Each form of Lumivol's command line, from the parsed request to the flags that the
// start-up leaves on the application object.

#include "lumivol/app/CommandLine.h"
#include "lumivol/app/LumivolApp.h"
#include "lumivol/app/startup/LumivolStartup.h"

#include "platform/Profile.h"
#include "testsupport/RecordingMessageBoxService.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace lumivol {

namespace {

struct CommandLineCase {
    QStringList arguments;  // after the program name
    StartRequest expected;
};

TEST(CommandLine, OnlyTheFirstLetterOfTheFirstArgumentActs)
{
    // One leading '-' or '/' is skipped and case is ignored: "-Reopen" gives R, hence LastFolder.
    // In "--A" the character tested is the second dash, and in "/tmp/study" it is t, so both ask
    // for nothing.
    const CommandLineCase cases[] = {
        {{}, StartRequest::None},
        {{"A"}, StartRequest::HostVolume},
        {{"a"}, StartRequest::HostVolume},
        {{"-A"}, StartRequest::HostVolume},
        {{"/a"}, StartRequest::HostVolume},
        {{"Automatic"}, StartRequest::HostVolume},
        {{"A", "R"}, StartRequest::HostVolume},
        {{"R"}, StartRequest::LastFolder},
        {{"/r"}, StartRequest::LastFolder},
        {{"-Reopen"}, StartRequest::LastFolder},
        {{"x", "A"}, StartRequest::None},
        {{"--A"}, StartRequest::None},
        {{"-"}, StartRequest::None},
        {{""}, StartRequest::None},
        {{"/tmp/study"}, StartRequest::None},
    };
    for (const CommandLineCase& c : cases)
        EXPECT_EQ(ParseStartRequest(QStringList{"lumivol"} + c.arguments), c.expected)
            << c.arguments.join(' ').toStdString();
}

struct StartFlags {
    bool hostMode;
    bool autoStart;
    QString startFolder;
};

// Runs the real start-up with the arguments and reports the flags the main dialog sees.
StartFlags startWith(const QStringList& arguments)
{
    CLumivolApp& app = lumivolApp();
    // The application object is shared between calls, so a folder left by an earlier start could
    // otherwise be reported as this one's.
    app.StartFolder.clear();
    StartFlags seen{};
    // messageBoxes stays null, so runLumivol keeps the service already in force.
    LumivolServices services;
    services.mainDialog = [&seen](CLumivolApp& started) {
        seen = {started.HostMode, started.AutoStart, started.StartFolder};
        // Given a null dialog, runLumivol skips exec(), so the start returns with no window to
        // close.
        return std::unique_ptr<QDialog>();
    };
    EXPECT_EQ(runLumivol(QStringList{"lumivol"} + arguments, services), 0);
    return seen;
}

TEST(CommandLine, StartUpSetsTheFlagsOfEachForm)
{
    testsupport::RecordingMessageBoxService boxes;

    StartFlags flags = startWith({});
    EXPECT_FALSE(flags.hostMode);
    EXPECT_FALSE(flags.autoStart);

    // The first argument decides: host mode brings an automatic start with it, and the R that
    // follows is ignored.
    flags = startWith({"-a", "R"});
    EXPECT_TRUE(flags.hostMode);
    EXPECT_TRUE(flags.autoStart);

    // "R" with nothing stored: no automatic start.
    flags = startWith({"R"});
    EXPECT_FALSE(flags.hostMode);
    EXPECT_FALSE(flags.autoStart);
    EXPECT_TRUE(flags.startFolder.isEmpty());

    // Stored only now because the R case above needs the setting absent; "/r" then takes its start
    // folder from it.
    platform::applicationProfile().writeString("Default Settings", "LastFolderLocation", "/data/ct/Study 1");
    flags = startWith({"/r"});
    EXPECT_FALSE(flags.hostMode);
    EXPECT_TRUE(flags.autoStart);
    EXPECT_EQ(flags.startFolder, QString("/data/ct/Study 1"));

    // Follows a start that left AutoStart true, so this also shows that an unknown letter turns it
    // off again.
    flags = startWith({"x"});
    EXPECT_FALSE(flags.autoStart);
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace

}  // namespace lumivol
