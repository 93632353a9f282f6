#include "platform/widgets/QtDesktopService.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {
namespace {

// Desktop launchers hand a file to the desktop and end at once; the generic one runs
// a plain viewer in its own foreground and ends only when that closes.
constexpr int kLauncherAnswerMs = 3000;

}  // namespace

bool QtDesktopService::openInViewer(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    // Not QDesktopServices::openUrl: it starts the launcher detached and reports only
    // that it started, so a desktop without a program for the type would say nothing.
    auto* launcher = new QProcess;
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    launcher->start(QStringLiteral("xdg-open"), {QFileInfo(path).absoluteFilePath()});
    if (!launcher->waitForStarted()) {
        delete launcher;
        return false;
    }
    if (launcher->waitForFinished(kLauncherAnswerMs)) {
        const bool shown = launcher->exitStatus() == QProcess::NormalExit && launcher->exitCode() == 0;
        delete launcher;
        return shown;
    }
    QObject::connect(launcher, &QProcess::finished, launcher, &QObject::deleteLater);
    return true;
}

}  // namespace platform
