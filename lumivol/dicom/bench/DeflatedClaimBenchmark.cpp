// What deflated files that claim far more than a slice cost a load, beside a plain
// series of the same slices.
//
//   deflated_claim_bench [work-folder] [--size CxR] [--slices N] [--rounds N]
//                        [--against OTHER-DEFLATED-CLAIM-BENCH] [--other-rounds N]
//
// Writes, once, into the work folder (default: <temp>/lumivol-deflated-claims):
//   plain          the sample series, native (default 40 slices of 256x256)
//   deflated       the same files as deflated data sets
//   4 MB claim     the plain series with its middle file replaced by a deflated one
//                  whose pixel data holds 4,000 MiB of zeros, as its Number of Frames
//                  claims (some 4 MB on disk)
//   2,048 frames   the deflated series whose files after the first each claim and hold
//                  2,048 frames of zeros (a folder of some 10 MB)
// Then loads each folder in a process of its own (this program again, with
// --child-load), as the main window does: the header pass (which runs on the window's
// thread) and the pixel pass timed apart, and the process's peak resident memory. Prints
// the medians of --rounds loads with their ratio to the plain series; with --against,
// the same loads by another build of this benchmark (built from an older commit), in
// the same rounds (--other-rounds of them: an older build may take minutes a load), and
// this build's time and memory over the other's.

#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/dicom/bench/ClaimingFiles.h"
#include "lumivol/slices/SliceStore.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

using namespace lumivol;

namespace {

constexpr char kChildLoad[] = "--child-load";
constexpr long long kFourThousandMiB = 4000LL * 1024 * 1024;
constexpr int kClaimedFrames = 2048;

[[noreturn]] void stop(const QString& why)
{
    std::fprintf(stderr, "deflated_claim_bench: %s\n", qPrintable(why));
    std::exit(1);
}

QString fileOf(const QString& folder, int n)
{
    return folder + QStringLiteral("/CT%1.dcm").arg(n, 4, 10, QLatin1Char('0'));
}

// One load of the folder, as the main window loads it; the figures on one line.
int childLoad(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    CDicomSeries series(folder);
    const double header = timer.nsecsElapsed() / 1e9;
    CSliceStore store;
    bool loaded = false;
    if (series.Count > 0 && series.VolumeBytes > 0)
        loaded = series.LoadSlices(store);
    const double total = timer.nsecsElapsed() / 1e9;
    std::printf("header %.6f pixels %.6f slices %d left-out %d loaded %d\n", header, total - header,
                loaded ? series.Count : 0, series.DroppedFiles, loaded ? 1 : 0);
    store.FreeSlices();
    return 0;
}

struct Load {
    double header = 0;
    double pixels = 0;
    double peakMb = 0;
    int slices = 0;
    int leftOut = 0;
};

// Runs `program --child-load folder`; its figures and its peak resident memory.
Load timeChild(const QString& program, const QString& folder)
{
    int out[2];
    if (::pipe(out) != 0)
        stop(QStringLiteral("no pipe"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const QByteArray programBytes = QFile::encodeName(program);
    const QByteArray folderBytes = QFile::encodeName(folder);
    std::string argument = kChildLoad;
    char* argv[] = {const_cast<char*>(programBytes.constData()), argument.data(),
                    const_cast<char*>(folderBytes.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, programBytes.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0)
        stop(QStringLiteral("cannot start %1").arg(program));
    QByteArray output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, int(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Load load;
    char loaded = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(output.constData(), "header %lf pixels %lf slices %d left-out %d loaded %c", &load.header,
                       &load.pixels, &load.slices, &load.leftOut, &loaded)
               != 5)
        stop(QStringLiteral("%1 did not report its load of %2: %3").arg(program, folder, QString::fromUtf8(output)));
    load.peakMb = usage.ru_maxrss / 1024.0;
    return load;
}

struct Shape {
    const char* name;
    QString folder;
};

std::vector<Shape> prepareShapes(const QString& work, const samplect::VolumeSize& size)
{
    const QString tag = QStringLiteral("%1x%2x%3").arg(size.columns).arg(size.rows).arg(size.slices);
    const QString plain = work + QStringLiteral("/plain-") + tag;
    const QString deflated = work + QStringLiteral("/deflated-") + tag;
    const QString claim = work + QStringLiteral("/claim-4000MiB-") + tag;
    const QString frames = work + QStringLiteral("/claim-2048-frames-") + tag;
    if (!QFileInfo::exists(plain)) {
        samplect::SeriesOptions options;
        options.size = size;
        const QString error = samplect::writeSampleSeries(plain + QStringLiteral(".part"), options);
        if (!error.isEmpty() || !QDir().rename(plain + QStringLiteral(".part"), plain))
            stop(QStringLiteral("cannot write the sample series: %1").arg(error));
    }
    const long long sliceBytes = 2LL * size.columns * size.rows;
    const int middle = size.slices / 2 + 1;
    struct Derived {
        QString folder;
        std::function<void(int n, const QString& from, const QString& to)> write;
    } derived[] = {
        {deflated, [](int, const QString& from, const QString& to) { claiming::WriteDeflated(from, to); }},
        {claim,
         [&](int n, const QString& from, const QString& to) {
             if (n == middle)
                 claiming::WriteClaimingFile(from, to, int(kFourThousandMiB / sliceBytes));
             else
                 QFile::copy(from, to);
         }},
        {frames,
         [](int n, const QString& from, const QString& to) {
             if (n == 1)
                 claiming::WriteDeflated(from, to);
             else
                 claiming::WriteClaimingFile(from, to, kClaimedFrames);
         }},
    };
    for (const Derived& d : derived) {
        if (QFileInfo::exists(d.folder))
            continue;
        const QString part = d.folder + QStringLiteral(".part");
        QDir(part).removeRecursively();
        QDir().mkpath(part);
        std::printf("writing %s\n", qPrintable(d.folder));
        std::fflush(stdout);
        for (int n = 1; n <= size.slices; ++n)
            d.write(n, fileOf(plain, n), fileOf(part, n));
        if (!QDir().rename(part, d.folder))
            stop(QStringLiteral("cannot write %1").arg(d.folder));
    }
    return {{"plain", plain}, {"deflated", deflated}, {"4 MB claim of 4,000 MiB", claim}, {"2,048 frames claimed", frames}};
}

double folderMb(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        bytes += info.size();
    return bytes / 1e6;
}

struct Figures {
    std::vector<double> header, pixels, total, peak;
    Load last;
    void add(const Load& l)
    {
        header.push_back(l.header);
        pixels.push_back(l.pixels);
        total.push_back(l.header + l.pixels);
        peak.push_back(l.peakMb);
        last = l;
    }
};

void printFigures(const char* who, const Figures& f, const Figures* plain)
{
    std::printf("    %-11s header pass %8.3f s  pixel pass %8.3f s  total %8.3f s  peak %7.1f MB  slices %d, %d left out",
                who, bench::median(f.header), bench::median(f.pixels), bench::median(f.total), bench::median(f.peak),
                f.last.slices, f.last.leftOut);
    if (plain)
        std::printf("  | x plain: time %.3g, memory %.3g", bench::median(f.total) / bench::median(plain->total),
                    bench::median(f.peak) / bench::median(plain->peak));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kChildLoad) == 0)
        return childLoad(QFile::decodeName(argv[2]));

    QString work = QDir::tempPath() + QStringLiteral("/lumivol-deflated-claims");
    QString against;
    QString sizeText = QStringLiteral("256x256");
    int slices = 40;
    int rounds = 3;
    int otherRounds = 1;
    bench::CommandLine line;
    line.positionals({{"work-folder", bench::text(work)}}, "where the series are written, once");
    line.option("--size", "CxR", bench::text(sizeText), "columns and rows of a slice");
    line.option("--slices", "N", bench::number(slices, 3), "files of the series");
    line.option("--rounds", "N", bench::number(rounds, 1), "loads of each series by this build, the median printed");
    line.option("--against", "PROGRAM", bench::text(against), "another build's deflated_claim_bench to compare with");
    line.option("--other-rounds", "N", bench::number(otherRounds, 1), "loads of each series by the other build");
    if (!line.read(argc, argv))
        return line.exitStatus();
    const QStringList dims = sizeText.split(QLatin1Char('x'));
    samplect::VolumeSize size{dims.value(0).toInt(), dims.value(1).toInt(), slices};
    if (dims.size() != 2 || size.columns < 2 || size.rows < 2)
        return line.refuse("--size takes CxR, each at least 2");

    QDir().mkpath(work);
    const std::vector<Shape> shapes = prepareShapes(work, size);
    std::printf("loads in a process of their own, %d rounds%s:\n", rounds,
                against.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1 of the other build)").arg(otherRounds)));
    Figures plainFigures;
    for (const Shape& shape : shapes) {
        std::printf("  %s (%.1f MB in %s):\n", shape.name, folderMb(shape.folder), qPrintable(shape.folder));
        std::fflush(stdout);
        Figures mine, other;
        for (int r = 0; r < std::max(rounds, against.isEmpty() ? 0 : otherRounds); ++r) {
            if (r < rounds)
                mine.add(timeChild(QCoreApplication::applicationFilePath(), shape.folder));
            if (!against.isEmpty() && r < otherRounds)
                other.add(timeChild(against, shape.folder));
        }
        const bool isPlain = plainFigures.total.empty();
        if (isPlain)
            plainFigures = mine;
        printFigures("this build", mine, isPlain ? nullptr : &plainFigures);
        if (!against.isEmpty()) {
            printFigures("other build", other, nullptr);
            std::printf("    this / other: time %.3g, header pass %.3g, memory %.3g\n",
                        bench::median(mine.total) / bench::median(other.total),
                        bench::median(mine.header) / bench::median(other.header),
                        bench::median(mine.peak) / bench::median(other.peak));
        }
        std::fflush(stdout);
    }
    return 0;
}
