#pragma once
// Small helpers shared by all test programs.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include <QtCore/qtestsupport_core.h>

// Waits until `condition` holds, serving events; a time-out fails the test. (QTest's
// QTRY macros only return from the function on a time-out, which gtest never sees.)
#define WAIT_UNTIL(condition, timeoutMs) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs)) << #condition

namespace testsupport {

// The per-process sandbox folder; XDG_CONFIG_HOME, TMP and TMPDIR point inside it.
QString sandboxDir();

// The path of the running test program (used to start child processes of it).
QString selfPath();

// A child-process entry: a test starts `selfPath() --child <name> args...`, and
// TestMain calls the function registered under <name> instead of running tests.
// The function's result is the child's exit code.
using ChildMain = std::function<int(const QStringList& args)>;
struct ChildRegistration {
    ChildRegistration(const char* name, ChildMain entry);
};

// Runs a program to its end (bounded by timeoutMs); returns its exit code, or -1000
// when it could not start or did not end in time (it is then killed).
int runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000,
               QByteArray* output = nullptr);

// A TCP port on 127.0.0.1 that was free a moment ago: one below the ports outgoing
// connections take, or, where fewer than 1000 lie below them, one the kernel picks
// (which a connect may then take). 0 when none is found.
int freeTcpPort();
// Waits until something listens on the TCP port (bounded); false when nothing did.
bool waitUntilListening(int port, int timeoutMs = 5000);

// Makes `zone` (an IANA name such as "America/Sao_Paulo") the process's local time zone
// for the scope's duration.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone);
    ~TimeZoneScope();
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray m_previous;
    bool m_wasSet;
};

// Makes `name` (such as "de_DE.UTF-8") the user's locale for the scope's duration: the
// C runtime's and Qt's default locale, both of which a program takes from the user's
// environment at start-up. active() is false when the system lacks the locale.
class UserLocaleScope {
public:
    explicit UserLocaleScope(const char* name);
    ~UserLocaleScope();
    UserLocaleScope(const UserLocaleScope&) = delete;
    UserLocaleScope& operator=(const UserLocaleScope&) = delete;
    bool active() const { return m_active; }

private:
    std::string m_previousRuntime;
    QLocale m_previousQt;
    bool m_active;
};

// The build folder of the project.
QString binaryDir();

}  // namespace testsupport
