/*
 * Takes a snapshot of the process state when the listener is built and returns to it around each
 * test. restore() puts back the environment, locales and working folder, then drops the registered
 * resources and clears the sandbox. The environment comes first because tzset() reads the time
 * zone from it.
 */
#include "testsupport/FreshTestState.h"

#include "testsupport/TestSupport.h"

#include "platform/ResourceModule.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// The sandbox's standing folders (see TestProgram.cpp); everything else in it is a test's.
const char* const kClearedFolders[] = {"config", "data", "tmp"};
const char kLockFolder[] = "runtime";

using Environment = std::map<std::string, std::string>;

// Splits at the first equals sign, so "A=b=c" gives A the value "b=c". The strings are copies and
// stay valid when the environment changes.
Environment currentEnvironment()
{
    Environment variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals)
            variables[std::string(*entry, std::size_t(equals - *entry))] = equals + 1;
    }
    return variables;
}

// Walks a copy, since unsetenv() alters the environ array itself. With A=1, B=2 wanted and A=1,
// B=3, C=4 present, C is removed, B is set and A is left alone.
void restoreEnvironment(const Environment& wanted)
{
    const Environment now = currentEnvironment();
    for (const auto& [name, value] : now) {
        if (wanted.find(name) == wanted.end())
            ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : wanted) {
        const auto found = now.find(name);
        if (found == now.end() || found->second != value)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

QFileInfoList entriesOf(const QString& folder)
{
    // Hidden brings in dot files, System broken links and special files such as sockets; without
    // them such leftovers would reach the next test.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void remove(const QFileInfo& entry)
{
    // isDir() follows links, so the link test makes sure that only the link goes and not the
    // contents of its target.
    if (entry.isDir() && !entry.isSymLink())
        QDir(entry.absoluteFilePath()).removeRecursively();
    else
        QFile::remove(entry.absoluteFilePath());
}

bool isStandingFolder(const QFileInfo& entry)
{
    const QByteArray name = entry.fileName().toUtf8();
    // A file or link that has taken a standing folder's name does not count: clearSandbox()
    // removes it and makes the folder anew.
    return entry.isDir() && !entry.isSymLink()
        && std::any_of(std::begin(kClearedFolders), std::end(kClearedFolders),
                       [&](const char* folder) { return name == folder; });
}

// Empties the standing folders (a test may have taken their rights away) and removes
// everything else but the lock folder.
void clearSandbox()
{
    const QString root = sandboxDir();
    // An empty path means the current folder to QDir, so going on would empty the working folder.
    if (root.isEmpty())
        return;
    for (const QFileInfo& entry : entriesOf(root)) {
        if (entry.fileName() == QLatin1String(kLockFolder))
            continue;
        if (!isStandingFolder(entry)) {
            remove(entry);
            continue;
        }
        QFile::setPermissions(entry.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QFileInfo& inside : entriesOf(entry.absoluteFilePath()))
            remove(inside);
    }
    for (const char* folder : kClearedFolders)
        QDir(root).mkpath(QLatin1String(folder));
}

class FreshTestState : public ::testing::EmptyTestEventListener {
public:
    FreshTestState()
        : m_environment(currentEnvironment()),
          m_locale(std::setlocale(LC_ALL, nullptr)),
          m_qtLocale(QLocale()),
          m_workingFolder(QDir::currentPath())
    {
    }

    // Runs before the fixture is built, so it also undoes what suite-wide set-up changed in this
    // state.
    void OnTestStart(const ::testing::TestInfo&) override { restore(); }
    void OnTestEnd(const ::testing::TestInfo&) override { restore(); }

private:
    void restore()
    {
        restoreEnvironment(m_environment);
        ::tzset();
        std::setlocale(LC_ALL, m_locale.c_str());
        QLocale::setDefault(m_qtLocale);
        QDir::setCurrent(m_workingFolder);
        // A program registers its resources at start-up; a test that played one
        // must not leave them to the next.
        platform::ResourceModule::freeLanguageModule();
        platform::ResourceModule::setProgramResources(nullptr, QString());
        clearSandbox();
    }

    Environment m_environment;
    // A copy, because a later setlocale() call may overwrite the string it returned.
    std::string m_locale;
    QLocale m_qtLocale;
    QString m_workingFolder;
};

}  // namespace

void installFreshTestState(::testing::TestEventListeners& listeners)
{
    // The listener list takes ownership. The snapshot is taken here, so later changes to the
    // environment are undone at the next test.
    listeners.Append(new FreshTestState);
}

}  // namespace testsupport
