// How long a user waits for the first slice: `lumivol R` (reopen the last folder) from
// the program's start to the title "Lumivol [1/<slices>] ...", against the series
// loader alone loading the same series in the same round.
//
//   lumivol_open_bench [work-folder] [--size CxRxS] [--rounds N]
//
// Writes a native and a JPEG lossless sample series into the work folder (kept for
// later runs), then for each, round by round: the loader in this process (header and
// pixel pass, as many decoding threads as the program uses), then this program run
// again as Lumivol on the offscreen platform with its own settings, timed from its
// start to the title. Prints each round and the medians, and the median of the rounds'
// ratios.

#include "lumivol/app/startup/LumivolStartup.h"
#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/slices/SliceStore.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kChild[] = "--as-lumivol";
constexpr char kTitleSeen[] = "title";

struct Options {
    QString workFolder = QDir::tempPath() + QStringLiteral("/lumivol-open-bench");
    samplect::VolumeSize size{512, 512, 400};
    int rounds = 5;
};

bool ParseOptions(const QStringList& args, Options& o)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            if (!samplect::parseVolumeSize(args[++i], o.size))
                return false;
        } else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            o.rounds = std::max(1, args[++i].toInt());
        } else if (!args[i].startsWith(QLatin1String("--"))) {
            o.workFolder = args[i];
        } else {
            return false;
        }
    }
    return true;
}

// The child: Lumivol itself, told to reopen its last folder. It reports the first
// slice's title on its output and ends there.
class TitleWatch : public QObject {
public:
    explicit TitleWatch(int slices) : m_prefix(QStringLiteral("Lumivol [1/%1]").arg(slices)) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && object->isWidgetType()
            && static_cast<QWidget*>(object)->windowTitle().startsWith(m_prefix)) {
            std::printf("%s\n", kTitleSeen);
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }

private:
    QString m_prefix;
};

int RunAsLumivol(int argc, char** argv, int slices)
{
    QApplication application(argc, argv);
    TitleWatch watch(slices);
    application.installEventFilter(&watch);
    return runLumivol({QCoreApplication::applicationFilePath(), QStringLiteral("R")}, DefaultLumivolServices());
}

QString PrepareSeries(const Options& o, samplect::SeriesForm form, const char* name)
{
    const QString folder = QStringLiteral("%1/%2-%3x%4x%5")
                               .arg(o.workFolder, QString::fromLatin1(name))
                               .arg(o.size.columns)
                               .arg(o.size.rows)
                               .arg(o.size.slices);
    if (QDir(folder).entryList(QDir::Files).size() == o.size.slices)
        return folder;
    QDir(folder).removeRecursively();
    std::printf("writing the %s sample series into %s ...\n", name, qPrintable(folder));
    std::fflush(stdout);
    samplect::SeriesOptions options;
    options.size = o.size;
    options.form = form;
    const QString error = samplect::writeSampleSeries(folder, options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "lumivol_open_bench: %s\n", qPrintable(error));
        std::exit(1);
    }
    return folder;
}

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
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    file.write(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Norvane\\%1\\Default Settings]\n"
                              "\"LastFolderLocation\"=\"%2\"\n")
                   .arg(profile, escaped)
                   .toUtf8());
    return configHome;
}

// Seconds from starting the child to its title; -1 when it did not get there.
double OpenToTitle(const Options& o, const QString& series)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), WriteSettings(o.workFolder, series));
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChild), QString::number(o.size.slices)});
    double seconds = -1;
    while (child.waitForReadyRead(120000)) {
        if (child.readAll().contains(kTitleSeen)) {
            seconds = timer.nsecsElapsed() / 1e9;
            break;
        }
    }
    if (child.state() != QProcess::NotRunning) {
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(5000);
    }
    return seconds;
}

double Load(const QString& series)
{
    QElapsedTimer timer;
    timer.start();
    CDicomSeries loader(series);
    CSliceStore store;
    if (!loader.LoadSlices(store))
        std::fprintf(stderr, "lumivol_open_bench: %s did not load\n", qPrintable(series));
    store.FreeSlices();
    return timer.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Compare(const Options& o, const QString& series, const char* name)
{
    Load(series);  // warm the file cache
    std::vector<double> loads;
    std::vector<double> opens;
    std::vector<double> ratios;
    std::printf("%s series, %dx%dx%d:\n", name, o.size.columns, o.size.rows, o.size.slices);
    for (int round = 0; round < o.rounds; ++round) {
        loads.push_back(Load(series));
        opens.push_back(OpenToTitle(o, series));
        ratios.push_back(opens.back() / loads.back());
        std::printf("  round %d: loader %.3f s, lumivol R to the title %.3f s: %.2fx\n", round + 1, loads.back(),
                    opens.back(), ratios.back());
        std::fflush(stdout);
    }
    std::printf("  median: loader %.3f s, lumivol R to the title %.3f s; ratio %.2fx median of rounds "
                "(goal <= 1.30x)\n",
                Median(loads), Median(opens), Median(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChild) == 0)
        return RunAsLumivol(argc, argv, atoi(argv[2]));
    QCoreApplication application(argc, argv);
    Options o;
    if (!ParseOptions(application.arguments().mid(1), o)) {
        std::fprintf(stderr, "usage: lumivol_open_bench [work-folder] [--size CxRxS] [--rounds N]\n");
        return 2;
    }
    const QString native = PrepareSeries(o, samplect::SeriesForm::SingleNative, "native");
    const QString lossless = PrepareSeries(o, samplect::SeriesForm::SingleJpegLossless, "lossless");
    Compare(o, native, "native");
    Compare(o, lossless, "JPEG lossless");
    return 0;
}
