/*
 * Times a run of the application by having this executable start itself as a child. OpenToTitle()
 * writes the settings, builds the environment and arguments, and hands them to TimeChild(), which
 * stops the clock when the marker appears in the child's output. In the child, RunAsLumivol() puts
 * a TitleWatch on the application, and its event filter prints the times and ends the process. The
 * two sides share only that output: lines of a word and its milliseconds.
 */
#include "lumivol/dicom/bench/OpenToTitle.h"

#include "lumivol/app/startup/LumivolStartup.h"
#include "lumivol/dialogs/AboutDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace lumivol {

namespace {

constexpr char kTitleSeen[] = "title";

// Watches the child's windows from the start of its main(): the splash showing and
// closing, the main window showing, and the first slice's title.
class TitleWatch : public QObject {
public:
    explicit TitleWatch(int slices) : m_prefix(QStringLiteral("Lumivol [1/%1]").arg(slices)) { m_clock.start(); }

protected:
    // Returns false for every event it lets through, so the windows still receive them and behave
    // as without the watch.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!object->isWidgetType() || !static_cast<QWidget*>(object)->isWindow())
            return false;
        const bool splash = dynamic_cast<CAboutDlg*>(object) != nullptr;
        if (splash && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            std::printf("splash-%s %lld\n", event->type() == QEvent::Show ? "shown" : "closed", m_clock.elapsed());
        if (!splash && event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            std::printf("shown %lld\n", m_clock.elapsed());
        }
        if (event->type() == QEvent::WindowTitleChange
            && static_cast<QWidget*>(object)->windowTitle().startsWith(m_prefix)) {
            std::printf("%s %lld\n", kTitleSeen, m_clock.elapsed());
            // _exit() does not flush stdio, and output to a pipe is normally held in its buffer,
            // so without this flush the report would be lost.
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }

private:
    QString m_prefix;
    QElapsedTimer m_clock;
    bool m_shown = false;
};

// Settings of their own for the child, in which the last folder is the series.
QString WriteSettings(const QString& workFolder, const QString& series)
{
    const QString configHome = workFolder + QStringLiteral("/config");
    QDir().mkpath(configHome + QStringLiteral("/Norvane"));
    QFile file(configHome + QStringLiteral("/Norvane/registry.reg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    const QString profile = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QString escaped = series;
    // Backslashes go first: a"b becomes a\"b, while in the other order the backslash added for the
    // quote would itself be doubled.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    file.write(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Norvane\\%1\\Default Settings]\n"
                              "\"LastFolderLocation\"=\"%2\"\n")
                   .arg(profile, escaped)
                   .toUtf8());
    return configHome;
}

}  // namespace

int RunAsLumivol(int argc, char** argv, int slices, Splash splash)
{
    // Made before the QApplication so that the clock counts its construction too, and destroyed
    // after it.
    TitleWatch watch(slices);
    if (splash == Splash::ClosedAtOnce)
        CAboutDlg::SetCloseDelay(1);
    QApplication application(argc, argv);
    application.installEventFilter(&watch);
    return runLumivol({QCoreApplication::applicationFilePath(), QStringLiteral("R")}, DefaultLumivolServices());
}

ChildTiming TimeChild(const QStringList& arguments, const QProcessEnvironment& environment, const char* marker)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildTiming timing;
    // The 120 s are for each wait, not the whole run. Output is gathered across reads, so a marker
    // split between two is still found. When the child ends or stays silent without it, seconds
    // keeps its -1.
    while (child.waitForReadyRead(120000)) {
        timing.phases += child.readAll();
        if (timing.phases.contains(marker)) {
            timing.seconds = timer.nsecsElapsed() / 1e9;
            break;
        }
    }
    if (child.state() != QProcess::NotRunning) {
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(5000);
    }
    // Newlines become single spaces, so "shown 900\ntitle 1200\n" ends as "shown 900 title 1200",
    // which can be split at spaces.
    timing.phases = timing.phases.simplified();
    return timing;
}

ChildTiming OpenToTitle(const QString& workFolder, const QString& series, int slices, Splash splash)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), WriteSettings(workFolder, series));
    QStringList arguments{QString::fromLatin1(kOpenChildArgument), QString::number(slices)};
    if (splash == Splash::AsItIs)
        arguments << QString::fromLatin1(kWithSplashArgument);
    return TimeChild(arguments, environment, kTitleSeen);
}

}  // namespace lumivol
