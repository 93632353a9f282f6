/*
 * Times loads of a series and passes the figures between two processes as text. The parent starts
 * a program with the load argument, folder and count; the child prints a line per load and a
 * closing word, and the parent turns the lines back into seconds. Another build must print the
 * same format to be compared.
 */
#include "lumivol/dicom/bench/ChildLoads.h"

#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/slices/SliceStore.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace lumivol {

namespace {

constexpr char kLoadsDone[] = "done";
// 30 minutes, for all the loads of one child together.
constexpr int kChildTimeoutMs = 1800000;

}  // namespace

int LoadThreads()
{
    // The standard library may report 0 processors when it cannot tell, which becomes 1 here; 16
    // becomes 8.
    return int(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
}

bool LoadSeries(const QString& folder, int threads)
{
    CDicomSeries series(folder);
    series.SetDecodeThreads(threads);
    CSliceStore store;
    const bool loaded = series.LoadSlices(store);
    store.FreeSlices();
    return loaded;
}

double TimeOneLoad(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    LoadSeries(folder, LoadThreads());
    return timer.nsecsElapsed() / 1e9;
}

int TimeLoadsAsChild(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        std::printf("load %.6f\n", TimeOneLoad(folder));
        std::fflush(stdout);
    }
    std::printf("%s\n", kLoadsDone);
    return 0;
}

namespace {

// What the child reported; empty unless it reported every load.
std::vector<double> reportedLoads(const QString& program, const QString& folder, int count)
{
    QProcess child;
    child.start(program, {QString::fromLatin1(kLoadTimesArgument), folder, QString::number(count)});
    // Also false when the child could not be started, so that case ends in the same empty result.
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        return {};
    }
    std::vector<double> loads;
    bool done = false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("load "))
            loads.push_back(line.mid(5).toDouble());
        done = done || line == kLoadsDone;
    }
    // Both are needed: a child that died midway lacks the closing word, and one that ran another
    // number of loads has the wrong count.
    if (!done || loads.size() != std::size_t(count))
        return {};
    return loads;
}

}  // namespace

std::vector<double> TimeLoadsInChild(const QString& program, const QString& folder, int count)
{
    std::vector<double> loads = reportedLoads(program, folder, count);
    // Empty stands for failure, so `count` must be at least 1.
    if (loads.empty()) {
        std::fprintf(stderr,
                     "loader_bench: %s cannot be compared: it did not report the times of its loads of %s in a "
                     "process of its own (%s <folder> <count>)\n",
                     qPrintable(program), qPrintable(folder), kLoadTimesArgument);
        std::exit(1);
    }
    return loads;
}

}  // namespace lumivol
