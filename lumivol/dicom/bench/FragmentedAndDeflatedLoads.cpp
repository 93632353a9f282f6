/*
 * Prints how load times depend on the file layout: how finely compressed frames are split, and
 * whether data sets are deflated. Each comparison prepares its folders, builds a list of runs,
 * times them in alternating rounds and prints medians and ratios. Times are found by position in
 * that list: this build first, the other build second when one is given, dcmdjpeg last where it
 * takes part.
 */
#include "lumivol/dicom/bench/FragmentedAndDeflatedLoads.h"

#include "lumivol/dicom/bench/BenchSeries.h"
#include "lumivol/dicom/bench/ChildLoads.h"
#include "testsupport/benchmark/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <vector>

namespace lumivol {

namespace {

struct Run {
    const char* name;
    std::function<double()> seconds;
    bool firstRoundOnly = false;  // a run of minutes, far from the others
};

// `rounds` rounds of the runs one after another; the times per run.
std::vector<std::vector<double>> alternate(int rounds, const std::vector<Run>& runs)
{
    // Each round takes the runs in turn, so a slow spell of the machine tends to touch them all
    // rather than one run's whole set. `times` keeps the order of `runs`, but its lists can differ
    // in length.
    std::vector<std::vector<double>> times(runs.size());
    for (int round = 0; round < rounds; ++round) {
        std::printf("    round %d:", round + 1);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (round > 0 && runs[r].firstRoundOnly)
                continue;
            times[r].push_back(runs[r].seconds());
            std::printf(" %s %.3f s", runs[r].name, times[r].back());
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return times;
}

// Median ratio of the rounds' figures a / b.
double medianRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    // Pairs round i with round i and stops at the shorter list, so a run timed once is compared
    // with the first round alone. {2, 3, 8} over {1, 2, 2} gives 2, 1.5 and 4, median 2, where the
    // ratio of the medians would be 1.5.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return bench::median(ratios);
}

std::vector<Run> loaderRuns(const LoaderBenchOptions& o, const QString& folder, bool otherOnce = false)
{
    // Each call asks for one load, so each round starts a new process. Taking [0] holds because
    // TimeLoadsInChild ends the benchmark rather than return an empty list.
    std::vector<Run> runs{
        {"loader", [folder] { return TimeLoadsInChild(QCoreApplication::applicationFilePath(), folder, 1)[0]; }}};
    // `o` is held by reference, so the runs must not outlive it. printAgainst relies on the index
    // 1 that the other build gets here.
    if (!o.against.isEmpty())
        runs.push_back({"other build", [&o, folder] { return TimeLoadsInChild(o.against, folder, 1)[0]; }, otherOnce});
    return runs;
}

double dcmdjpegSeconds(const QString& file, const QString& output)
{
    // Covers the start of the process and the writing of its output; the loader's figures are
    // taken inside the child and leave its start out.
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("dcmdjpeg"), {file, output});
    return timer.nsecsElapsed() / 1e9;
}

void printAgainst(const LoaderBenchOptions& o, const std::vector<std::vector<double>>& times)
{
    if (!o.against.isEmpty())
        std::printf("; other build %.3f s, this / other %.3g", bench::median(times[1]),
                    medianRatio(times[0], times[1]));
}

}  // namespace

void CompareFragmentedLoads(const LoaderBenchOptions& o)
{
    std::printf("multi-frame JPEG lossless %dx%dx%d, loads in a process of their own beside dcmdjpeg:\n",
                o.size.columns, o.size.rows, o.size.slices);
    // 0 kilobytes is printed as one fragment a frame. The last two rows take the table away from
    // series that earlier rows prepared.
    const struct {
        unsigned kilobytes;
        bool offsetTable;
    } layouts[] = {{0, true}, {8, true}, {4, true}, {2, true}, {1, true}, {8, false}, {1, false}};
    for (const auto& layout : layouts) {
        const unsigned kilobytes = layout.kilobytes;
        samplect::SeriesOptions series;
        series.size = o.size;
        series.form = samplect::SeriesForm::MultiLossless;
        series.fragmentKilobytes = kilobytes;
        QString folder = PrepareSeries(o, series, QStringLiteral("multi-lossless-%1kb").arg(kilobytes));
        QString file = folder + QStringLiteral("/CT_MULTI.dcm");
        if (!layout.offsetTable) {
            folder = PrepareWithoutOffsetTable(file, folder + QStringLiteral("-without-table"));
            file = folder + QStringLiteral("/CT_MULTI.dcm");
        }
        std::printf("  %.1f fragments a frame (%s%s):\n", FragmentsPerFrame(file),
                    kilobytes ? qPrintable(QStringLiteral("%1 kB each").arg(kilobytes)) : "one each",
                    layout.offsetTable ? "" : ", no offset table");
        std::vector<Run> runs = loaderRuns(o, folder);
        const QString output = o.workFolder + QStringLiteral("/dcmdjpeg-out.dcm");
        // Added last so that index 1 stays with the other build; times.back() finds it with or
        // without one.
        runs.push_back({"dcmdjpeg", [file, output] { return dcmdjpegSeconds(file, output); }});
        const auto times = alternate(o.rounds, runs);
        std::printf("    median: loader %.3f s, dcmdjpeg %.3f s, loader / dcmdjpeg %.3g", bench::median(times[0]),
                    bench::median(times.back()), medianRatio(times[0], times.back()));
        printAgainst(o, times);
        std::printf(" (medians of rounds)\n");
    }
}

void CompareDeflatedLoads(const LoaderBenchOptions& o)
{
    constexpr int kFiles = 40;
    // For each of the 40 files, so a load that inflates them all goes through 10 GiB.
    constexpr long long kPrivateBytes = 256LL * 1024 * 1024;
    samplect::SeriesOptions series;
    series.size = {o.size.columns, o.size.rows, kFiles};
    const QString plain = PrepareSeries(o, series, QStringLiteral("native"));
    const QString size = QStringLiteral("%1x%2x%3").arg(o.size.columns).arg(o.size.rows).arg(kFiles);
    // The folders are written while this array is built, so all forms are on disk before the first
    // is timed. Plain has to come first, as its times become the base for the others.
    const struct {
        const char* name;
        QString folder;
        bool otherOnce;  // an older build inflates every value: minutes a load
    } forms[] = {
        {"plain", plain, false},
        {"deflated", PrepareDeflatedSeries(plain, o.workFolder + QStringLiteral("/deflated-") + size, 0), false},
        {"deflated, with 256 MB private values",
         PrepareDeflatedSeries(plain, o.workFolder + QStringLiteral("/deflated-private-") + size, kPrivateBytes), true},
    };
    std::printf("series of %d files of %dx%d, loads in a process of their own:\n", kFiles, o.size.columns,
                o.size.rows);
    std::vector<double> plainTimes;
    for (const auto& form : forms) {
        std::printf("  %s:\n", form.name);
        const auto times = alternate(o.rounds, loaderRuns(o, form.folder, form.otherOnce));
        if (plainTimes.empty())
            plainTimes = times[0];
        std::printf("    median: loader %.3f s, %.3g x plain", bench::median(times[0]),
                    medianRatio(times[0], plainTimes));
        printAgainst(o, times);
        std::printf(" (medians of rounds)\n");
    }
}

}  // namespace lumivol
