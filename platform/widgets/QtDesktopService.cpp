#include "platform/widgets/QtDesktopService.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// Desktop launchers hand a file to the desktop and end at once; the generic one runs
// a plain viewer in its own foreground and ends only when that closes.
constexpr auto kLauncherAnswer = std::chrono::milliseconds(3000);
constexpr auto kLauncherPoll = std::chrono::milliseconds(20);

// Starts the launcher for `path` with its output discarded; -1 when it cannot start
// (no launcher installed).
pid_t startLauncher(const QByteArray& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-open";
    QByteArray argument = path;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program, &actions, nullptr, arguments, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The launcher's exit status once it has ended, or -1 while it still runs.
int endedStatus(pid_t pid)
{
    int status = 0;
    pid_t ended = 0;
    do {
        ended = ::waitpid(pid, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    return ended == pid ? status : -1;
}

}  // namespace

bool QtDesktopService::openInViewer(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    // Not QDesktopServices::openUrl: it starts the launcher detached and reports only
    // that it started, so a desktop without a program for the type would say nothing.
    const pid_t pid = startLauncher(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    if (pid < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kLauncherAnswer;
    while (std::chrono::steady_clock::now() < deadline) {
        const int status = endedStatus(pid);
        if (status >= 0)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(kLauncherPoll);
    }
    // The viewer runs in the launcher's foreground: it stays open after this program,
    // and its end is collected so that no zombie is left.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
