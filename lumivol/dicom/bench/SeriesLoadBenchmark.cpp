// Loading speed of the series loader, against reading the same files' bytes and against
// DCMTK's own decoding of them.
//
//   loader_bench [work-folder] [--size CxRxS] [--repeat N] [--rounds N] [--loads-only]
//                [--against OTHER-LOADER-BENCH]
//
// Writes the sample series (native and JPEG lossless) into the work folder once, then
// times, best of N runs with a warm file cache:
//   plain read           every file's bytes read into memory, one buffer per file
//   dcmtk in-process     DCMTK loads and decodes each file, one after another, and the
//                        values are copied into one buffer per file
//   dcmdjpeg             DCMTK's dcmdjpeg tool run over each file, one after another
//   loader, 1 thread     CDicomSeries, header and pixel pass, decoding on one worker
//   loader, N threads    the same with one worker per processor
// and prints each time with its ratio to the plain read. Then, in rounds of a fresh
// process each (median of --rounds, default 5), the first load in a process apart from
// the loads after it: a repeated load gets memory back that an earlier series used,
// the first one takes fresh pages from the system, and either can be the slower one.
// With --against, the same rounds alternate with another build's loader_bench (built
// from an older commit, say) and the ratios of this build to that one are printed side
// by side. Then the loads, each in a process of its own, of one multi-frame JPEG
// lossless file cut into ever more fragments a frame beside DCMTK's dcmdjpeg, and of a
// series of deflated files, with and without large private values, beside the plain one
// (FragmentedAndDeflatedLoads.h), with the other build's in the same rounds when given;
// --loads-only stops there. Another build that does not time loads in a process of its
// own cannot be compared: the benchmark says so and stops. Then what a user waits for,
// in alternating rounds:
//   loader               the loader with one worker per processor
//   fresh loader         the same in a process of its own, from its start to the end
//                        of the load (what a new process pays for starting and for
//                        memory it touches for the first time)
//   lumivol R            the program started on the series (OpenToTitle.h) until the
//                        title of its first slice shows, with the start-up splash
//                        closed at once
// and, once per series, lumivol R with the splash as it is and how long the splash
// stayed.

#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/dicom/SeriesFolderScan.h"
#include "lumivol/dicom/bench/BenchSeries.h"
#include "lumivol/dicom/bench/ChildLoads.h"
#include "lumivol/dicom/bench/FragmentedAndDeflatedLoads.h"
#include "lumivol/dicom/bench/OpenToTitle.h"
#include "lumivol/slices/SliceStore.h"
#include "testsupport/benchmark/Median.h"
#include "tools/samplect/SampleSeriesWriter.h"
#include "tools/samplect/VolumeRun.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace lumivol;

namespace {

// A load in a process of its own, as the fresh loader: `loader_bench --load-once <folder>`
// writes kLoaded when the series is loaded.
constexpr char kLoadChildArgument[] = "--load-once";
constexpr char kLoaded[] = "loaded";

// Loads one after another in a process of its own: the first and those after it.
constexpr int kLoadsPerProcess = 4;

using Options = LoaderBenchOptions;

double bestSeconds(int repeat, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

QString prepareSeries(const Options& o, samplect::SeriesForm form, const char* name)
{
    samplect::SeriesOptions series;
    series.size = o.size;
    series.form = form;
    return PrepareSeries(o, series, QString::fromLatin1(name));
}

// Both references keep what they read, one buffer per file as the slice store does,
// until the whole series is in memory: a loaded volume needs that memory too, and on
// some machines touching fresh pages costs as much as reading the files.
using Volume = std::vector<std::unique_ptr<char[]>>;

void plainRead(const QStringList& files)
{
    Volume volume;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        volume.emplace_back(new char[std::size_t(file.size())]);
        file.read(volume.back().get(), file.size());
    }
}

void dcmtkInProcess(const QStringList& files)
{
    DJDecoderRegistration::registerCodecs();
    Volume volume;
    for (const QString& path : files) {
        DcmFileFormat file;
        const Uint16* values = nullptr;
        unsigned long count = 0;
        if (file.loadFile(path.toUtf8().constData()).good()
            && file.getDataset()->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good()
            && file.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).good()) {
            volume.emplace_back(new char[count * 2]);
            std::memcpy(volume.back().get(), values, count * 2);
        }
    }
    DJDecoderRegistration::cleanup();
}

void dcmdjpegTool(const QStringList& files, const QString& scratch)
{
    for (const QString& path : files)
        QProcess::execute(QStringLiteral("dcmdjpeg"), {path, scratch});
}

void loadSeries(const QString& folder, int threads)
{
    if (!LoadSeries(folder, threads))
        std::fprintf(stderr, "loader_bench: %s did not load\n", qPrintable(folder));
}

void report(const char* what, double seconds, double reference)
{
    std::printf("  %-22s %8.3f s   %6.2f x plain read\n", what, seconds, seconds / reference);
}

void benchmark(const Options& o, const QString& folder, const char* name, bool compressed)
{
    const QStringList files = ScanSeriesFolder(folder);
    const int processors = LoadThreads();
    plainRead(files);  // warm the file cache
    const double plain = bestSeconds(o.repeat, [&] { plainRead(files); });
    std::printf("%s series, %d files of %dx%d:\n", name, int(files.size()), o.size.columns, o.size.rows);
    report("plain read", plain, plain);
    const double dcmtk = bestSeconds(o.repeat, [&] { dcmtkInProcess(files); });
    report("dcmtk in-process", dcmtk, plain);
    if (compressed) {
        const QString scratch = o.workFolder + QStringLiteral("/dcmdjpeg-out.dcm");
        const double tool = bestSeconds(1, [&] { dcmdjpegTool(files, scratch); });
        report("dcmdjpeg per file", tool, plain);
    }
    const double headers = bestSeconds(o.repeat, [&] { CDicomSeries series(folder); });
    report("loader header pass", headers, plain);
    const double one = bestSeconds(o.repeat, [&] { loadSeries(folder, 1); });
    report("loader, 1 thread", one, plain);
    const double many = bestSeconds(o.repeat, [&] { loadSeries(folder, processors); });
    char label[64];
    std::snprintf(label, sizeof label, "loader, %d threads", processors);
    report(label, many, plain);
    std::printf("  loader, %d threads / dcmtk in-process: %.2f\n", processors, many / dcmtk);
    if (compressed)
        std::printf("  loader, 1 thread / dcmtk in-process: %.2f\n", one / dcmtk);
}

// The first load of a fresh `program` and the median of the loads after it.
struct FirstAndRepeated {
    double first = 0;
    double repeated = 0;
};

FirstAndRepeated timeLoadsInChild(const QString& program, const QString& folder)
{
    const std::vector<double> loads = TimeLoadsInChild(program, folder, kLoadsPerProcess);
    return {loads.front(), bench::median(std::vector<double>(loads.begin() + 1, loads.end()))};
}

void compareFirstAndRepeatedLoads(const Options& o, const QString& folder, const char* name)
{
    std::printf("%s series: the first load in a fresh process and the median of the %d loads after it, %d "
                "threads%s:\n",
                name, kLoadsPerProcess - 1, LoadThreads(),
                o.against.isEmpty() ? "" : qPrintable(QStringLiteral(", this build against ") + o.against));
    std::vector<double> firsts, repeats, otherFirsts, otherRepeats, firstRatios, repeatRatios;
    for (int round = 0; round < o.rounds; ++round) {
        const FirstAndRepeated mine = timeLoadsInChild(QCoreApplication::applicationFilePath(), folder);
        firsts.push_back(mine.first);
        repeats.push_back(mine.repeated);
        std::printf("  round %d: first %.3f s, repeated %.3f s", round + 1, mine.first, mine.repeated);
        if (!o.against.isEmpty()) {
            const FirstAndRepeated other = timeLoadsInChild(o.against, folder);
            otherFirsts.push_back(other.first);
            otherRepeats.push_back(other.repeated);
            firstRatios.push_back(mine.first / other.first);
            repeatRatios.push_back(mine.repeated / other.repeated);
            std::printf("; other build: first %.3f s, repeated %.3f s; this / other: first %.2f, repeated %.2f",
                        other.first, other.repeated, firstRatios.back(), repeatRatios.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("  median: first %.3f s, repeated %.3f s", bench::median(firsts), bench::median(repeats));
    if (!o.against.isEmpty())
        std::printf("; other build: first %.3f s, repeated %.3f s; this / other, medians of rounds: first %.2f, "
                    "repeated %.2f",
                    bench::median(otherFirsts), bench::median(otherRepeats), bench::median(firstRatios),
                    bench::median(repeatRatios));
    std::printf("\n");
}

// Milliseconds after `key` in the child's report, -1 when it is missing.
long long phase(const QByteArray& phases, const char* key)
{
    const QList<QByteArray> words = phases.split(' ');
    const int at = words.indexOf(QByteArray(key));
    return at >= 0 && at + 1 < words.size() ? words[at + 1].toLongLong() : -1;
}

// The start-up splash apart: one lumivol R with the splash as users see it.
void reportSplash(const Options& o, const QString& folder)
{
    const ChildTiming open = OpenToTitle(o.workFolder, folder, o.size.slices, Splash::AsItIs);
    const long long shown = phase(open.phases, "splash-shown"), closed = phase(open.phases, "splash-closed");
    std::printf("  with the start-up splash as it is: lumivol R %.3f s (ms from its main: %s), of which the "
                "splash %.3f s\n",
                open.seconds, open.phases.constData(), shown >= 0 && closed >= 0 ? (closed - shown) / 1e3 : -1.0);
}

void compareOpenToLoad(const Options& o, const QString& folder, const char* name)
{
    std::vector<double> loads;
    std::vector<double> fresh;
    std::vector<double> opens;
    std::vector<double> ratios;
    std::vector<double> freshRatios;
    std::printf("%s series: lumivol R to the first slice's title against the loader, %d threads:\n", name,
                LoadThreads());
    for (int round = 0; round < o.rounds; ++round) {
        loads.push_back(TimeOneLoad(folder));
        fresh.push_back(TimeChild({QString::fromLatin1(kLoadChildArgument), folder},
                                  QProcessEnvironment::systemEnvironment(), kLoaded)
                            .seconds);
        const ChildTiming open = OpenToTitle(o.workFolder, folder, o.size.slices);
        opens.push_back(open.seconds);
        ratios.push_back(opens.back() / loads.back());
        freshRatios.push_back(opens.back() / fresh.back());
        std::printf("  round %d: loader %.3f s, fresh loader %.3f s, lumivol R %.3f s (ms from its main: %s): "
                    "%.2fx loader, %.2fx fresh loader\n",
                    round + 1, loads.back(), fresh.back(), opens.back(), open.phases.constData(), ratios.back(),
                    freshRatios.back());
        std::fflush(stdout);
    }
    std::printf("  median: loader %.3f s, fresh loader %.3f s, lumivol R %.3f s; lumivol R / loader %.2fx "
                "(goal <= 1.30x), / fresh loader %.2fx, medians of rounds\n",
                bench::median(loads), bench::median(fresh), bench::median(opens), bench::median(ratios),
                bench::median(freshRatios));
    reportSplash(o, folder);
}

void declareOptions(bench::CommandLine& line, Options& o)
{
    line.positionals({{"work-folder", bench::text(o.workFolder)}}, "where the sample series are written, once");
    line.option("--size", "CxRxS", bench::volumeSize(o.size), "the sample series' size");
    line.option("--repeat", "N", bench::number(o.repeat, 1), "runs of each load, the best counts");
    line.option("--rounds", "N", bench::number(o.rounds, 1), "rounds of fresh processes, the median counts");
    line.flag("--loads-only", o.loadsOnly, "only the loads in processes of their own");
    line.option("--against", "PROGRAM", bench::text(o.against),
                "another build's loader_bench, in alternating rounds of the loads in processes of their own");
}

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && qstrcmp(argv[1], kOpenChildArgument) == 0)
        return RunAsLumivol(argc, argv, std::atoi(argv[2]),
                            argc == 4 && qstrcmp(argv[3], kWithSplashArgument) == 0 ? Splash::AsItIs
                                                                                    : Splash::ClosedAtOnce);
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kLoadTimesArgument) == 0)
        return TimeLoadsAsChild(QString::fromLocal8Bit(argv[2]), std::max(1, std::atoi(argv[3])));
    if (argc == 3 && qstrcmp(argv[1], kLoadChildArgument) == 0) {
        loadSeries(QString::fromLocal8Bit(argv[2]), LoadThreads());
        std::printf("%s\n", kLoaded);
        return 0;
    }
    Options o;
    bench::CommandLine line;
    declareOptions(line, o);
    if (!line.read(argc, argv))
        return line.exitStatus();
    const QString native = prepareSeries(o, samplect::SeriesForm::SingleNative, "native");
    const QString lossless = prepareSeries(o, samplect::SeriesForm::SingleJpegLossless, "lossless");
    if (!o.against.isEmpty())
        TimeLoadsInChild(o.against, native, 1);  // before any figure: can it be compared at all?
    if (!o.loadsOnly) {
        benchmark(o, native, "native", false);
        benchmark(o, lossless, "JPEG lossless", true);
    }
    compareFirstAndRepeatedLoads(o, native, "native");
    compareFirstAndRepeatedLoads(o, lossless, "JPEG lossless");
    CompareFragmentedLoads(o);
    CompareDeflatedLoads(o);
    if (o.loadsOnly)
        return 0;
    compareOpenToLoad(o, native, "native");
    compareOpenToLoad(o, lossless, "JPEG lossless");
    return 0;
}
