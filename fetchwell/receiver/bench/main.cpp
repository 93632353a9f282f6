// Receiver throughput: a CT series sent by DCMTK's storescu over loopback, once in
// Explicit VR Little Endian (filed as received) and once in Implicit VR Little Endian
// (converted to JPEG Lossless), into our receiver and, in the same run, into DCMTK's
// storescp writing the same objects to a folder, each run timed until every object is
// filed and the receiver has ended. Nagle's algorithm is off for every side
// (TCP_NODELAY=1 for DCMTK's tools). First, the frame compressor alone against DCMTK's
// codec on the phantom's frames and on noise. Last, single objects an association, each
// into a new receiver and a new storescp: what the end of an association costs.
//
//   fetchwell_receiver_bench [--slices 400] [--size 512] [--rounds 7] [--work FOLDER] [--compressor-only]
//
// Prints each round's figures, and the ratios the receiver and the compressor are held
// to: from the best figures and the median of the rounds' own ratios.

#include "common/jpeg/DcmtkFrameCompressor.h"
#include "common/jpeg/LosslessJpegCompressor.h"
#include "fetchwell/log/SysLog.h"
#include "fetchwell/receiver/StoreSCP.h"
#include "testsupport/CtPhantom.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <random>
#include <vector>

using common::CompressFrameJpeg;
using common::CompressFrameWithDcmtk;
using common::FrameCompressor;
using common::kJpegLosslessFirstOrder;

using namespace fetchwell;

namespace {

struct Options {
    int slices = 400;
    int size = 512;
    int rounds = 7;
    bool compressorOnly = false;
    QString work;
};

void DeclareOptions(bench::CommandLine& line, Options& options)
{
    line.option("--slices", "N", bench::number(options.slices, 1), "slices of the CT series");
    line.option("--size", "N", bench::number(options.size, 1), "columns and rows of a slice");
    line.option("--rounds", "N", bench::number(options.rounds, 1), "rounds of every comparison");
    line.option("--work", "FOLDER", bench::text(options.work), "where the series and the received files go "
                                                               "(default a temporary folder)");
    line.flag("--compressor-only", options.compressorOnly, "only the frame compressor against DCMTK's codec");
}

void WriteSlice(const QString& path, const std::vector<Uint16>& pixels, int size, int slice, E_TransferSyntax xfer)
{
    samplect::CtFields fields;
    fields.sopInstanceUid = QByteArray("1.2.826.0.1.3680043.10.1321.99.") + QByteArray::number(slice);
    fields.studyUid = "1.2.826.0.1.3680043.10.1321.98";
    fields.seriesUid = "1.2.826.0.1.3680043.10.1321.99";
    fields.patientId = "BENCH";
    fields.patientName = "Bench^Mark";
    fields.studyDate = "20100315";
    fields.manufacturer = "Other Maker";
    fields.stationName = "BENCH";
    fields.columns = size;
    fields.rows = size;
    DcmFileFormat file(samplect::makeCtDataset(fields, pixels.data(), pixels.size()).get());
    file.saveFile(path.toUtf8().constData(), xfer);
}

// Writes the series twice (explicit and implicit) and keeps its frames for the compressor.
std::vector<std::vector<Uint16>> MakeSeries(const Options& options, const QString& explicitDir,
                                            const QString& implicitDir)
{
    QDir().mkpath(explicitDir);
    QDir().mkpath(implicitDir);
    std::mt19937 generator(3);
    std::vector<std::vector<Uint16>> frames;
    for (int i = 0; i < options.slices; ++i) {
        frames.push_back(testsupport::ctPhantomSlice(options.size, i, generator));
        const QString name = QStringLiteral("/%1.dcm").arg(i, 4, 10, QChar('0'));
        WriteSlice(explicitDir + name, frames.back(), options.size, i, EXS_LittleEndianExplicit);
        WriteSlice(implicitDir + name, frames.back(), options.size, i, EXS_LittleEndianImplicit);
    }
    return frames;
}

// Sends the folder with storescu; a failure is said on the standard error.
void Send(const QString& folder, const QString& calledAe, int port, const char* proposal)
{
    const int result = QProcess::execute("storescu", {"-aec", calledAe, proposal, "+sd", "127.0.0.1",
                                                      QString::number(port), folder});
    if (result != 0)
        std::fprintf(stderr, "storescu failed with %d\n", result);
}

// Seconds until every object is filed: storescp writes each file before it answers,
// so the sender's end is its end.
double RunStorescp(const QString& folder, const QString& output, const char* proposal)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    const int port = testsupport::freeTcpPort();
    QProcess storescp;
    storescp.start("storescp", {"-od", output, "-aet", "STORESCP", QString::number(port)});
    if (!storescp.waitForStarted(5000) || !testsupport::waitUntilListening(port))
        return -1;
    QElapsedTimer timer;
    timer.start();
    Send(folder, "STORESCP", port, proposal);
    const double seconds = timer.nsecsElapsed() / 1e9;
    ::kill(pid_t(storescp.processId()), SIGTERM);
    storescp.waitForFinished(5000);
    return seconds;
}

// Seconds until the receiver has filed every object and ended its association (its
// study-state entry written, its thread ended): what the retrieval waits for.
double RunReceiver(const QString& folder, const QString& root, const char* proposal, CSysLog& log)
{
    QDir(root).removeRecursively();
    QDir().mkpath(root + "/(ServerStatus)");
    ReceiverSettings settings;
    settings.rootFolder = root;
    settings.port = 0;
    settings.localAeTitle = "FETCHWELL";
    settings.acceptImplicitLittleEndian = true;
    ReceiverState state;
    CStoreSCP receiver(state);
    receiver.SetSettings(settings);
    receiver.SetLog(&log);
    if (!receiver.Start().Ok())
        return -1;
    QElapsedTimer timer;
    timer.start();
    Send(folder, "FETCHWELL", receiver.ListeningPort(), proposal);
    if (!state.event.wait(60000))
        std::fprintf(stderr, "the receiver did not end\n");
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (receiver.StoreFailed())
        std::fprintf(stderr, "the receiver failed to store an object\n");
    return seconds;
}

using FrameCompressor = bool (*)(const quint16*, std::vector<quint8>&, int, int, int);

bool CompressWithOurs(const quint16* frame, std::vector<quint8>& out, int columns, int rows, int mode)
{
    return CompressFrameJpeg(frame, out, columns, rows, mode) > 0;
}

// Milliseconds a frame.
double RunCompressor(const std::vector<std::vector<Uint16>>& frames, int size, FrameCompressor compress)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<quint8> stream;
    for (const std::vector<Uint16>& frame : frames) {
        if (!compress(frame.data(), stream, size, size, kJpegLosslessFirstOrder))
            std::fprintf(stderr, "a compressor failed\n");
    }
    return timer.nsecsElapsed() / 1e6 / double(frames.size());
}

// Our compressor against DCMTK's codec on the phantom's frames and on frames of 12-bit
// noise, one after the other in each round.
void CompareCompressors(const std::vector<std::vector<Uint16>>& phantom, const Options& options)
{
    const std::size_t count = std::min<std::size_t>(phantom.size(), 40);
    const std::vector<std::vector<Uint16>> phantomFrames(phantom.begin(), phantom.begin() + count);
    std::mt19937 generator(9);
    std::uniform_int_distribution<int> value(0, 4095);
    std::vector<std::vector<Uint16>> noiseFrames(count, std::vector<Uint16>(phantom.front().size()));
    for (std::vector<Uint16>& frame : noiseFrames)
        for (Uint16& sample : frame)
            sample = Uint16(value(generator));

    const struct {
        const char* name;
        const std::vector<std::vector<Uint16>>& frames;
    } sets[] = {{"phantom", phantomFrames}, {"12-bit noise", noiseFrames}};
    std::printf("Compressor, ms a frame (%zu frames of %dx%d a round): ours and DCMTK's codec\n", count,
                options.size, options.size);
    for (const auto& set : sets) {
        std::vector<double> ours;
        std::vector<double> dcmtk;
        std::vector<double> ratios;
        for (int round = 0; round < options.rounds; ++round) {
            ours.push_back(RunCompressor(set.frames, options.size, CompressWithOurs));
            dcmtk.push_back(RunCompressor(set.frames, options.size, CompressFrameWithDcmtk));
            ratios.push_back(dcmtk.back() / ours.back());
            std::printf("  %-13s round %d: ours %.3f ms, DCMTK %.3f ms: %.2fx\n", set.name, round + 1, ours.back(),
                        dcmtk.back(), ratios.back());
        }
        std::printf("%-13s median: ours %.3f ms, DCMTK %.3f ms a frame; DCMTK / ours %.2fx median of rounds "
                    "(goal >= 5x)\n",
                    set.name, bench::median(ours), bench::median(dcmtk), bench::median(ratios));
    }
}

// One round's seconds: storescp and receiver explicit, storescp and receiver implicit.
struct Round {
    double seconds[4] = {1e9, 1e9, 1e9, 1e9};

    // The receiver's objects a second over storescp's.
    double ExplicitRatio() const { return seconds[0] / seconds[1]; }
    double ImplicitRatio() const { return seconds[2] / seconds[3]; }
};

double MedianRatio(const std::vector<Round>& rounds, double (Round::*ratio)() const)
{
    std::vector<double> values;
    for (const Round& r : rounds)
        values.push_back((r.*ratio)());
    return bench::median(values);
}

void Report(const char* what, double seconds, int slices)
{
    std::printf("  %-42s %8.3f s  %8.1f objects/s\n", what, seconds, slices / seconds);
}

void CompareReceivers(const Options& options, const QString& explicitDir, const QString& implicitDir, CSysLog& log)
{
    // Each round runs the measurements back to back, so that a ratio taken within one
    // round compares runs that saw the same machine; the host's speed drifts by several
    // per cent over seconds on a shared virtual machine.
    std::vector<Round> rounds;
    std::printf("Seconds a round: storescp and receiver explicit, storescp and receiver implicit:\n");
    for (int round = 0; round < options.rounds; ++round) {
        Round r;
        r.seconds[0] = RunStorescp(explicitDir, options.work + "/storescp", "-xe");
        r.seconds[1] = RunReceiver(explicitDir, options.work + "/root", "-xe", log);
        r.seconds[2] = RunStorescp(implicitDir, options.work + "/storescp", "-xi");
        r.seconds[3] = RunReceiver(implicitDir, options.work + "/root", "-xi", log);
        std::printf("  round %d: %.3f %.3f %.3f %.3f s: explicit %.2fx, implicit %.2fx\n", round + 1, r.seconds[0],
                    r.seconds[1], r.seconds[2], r.seconds[3], r.ExplicitRatio(), r.ImplicitRatio());
        rounds.push_back(r);
    }

    Round best;
    for (int i = 0; i < 4; ++i)
        for (const Round& r : rounds)
            best.seconds[i] = std::min(best.seconds[i], r.seconds[i]);
    std::printf("Best of %d rounds, %d slices of %dx%d, loopback, TCP_NODELAY on:\n", options.rounds,
                options.slices, options.size, options.size);
    Report("explicit: storescp (reference)", best.seconds[0], options.slices);
    Report("explicit: receiver, filed as received", best.seconds[1], options.slices);
    Report("implicit: storescp (reference)", best.seconds[2], options.slices);
    Report("implicit: receiver, converted to JPEG Lossless", best.seconds[3], options.slices);
    std::printf("explicit objects/s, receiver / storescp: %.2fx best, %.2fx median of rounds (goal >= 0.90x)\n",
                best.ExplicitRatio(), MedianRatio(rounds, &Round::ExplicitRatio));
    std::printf("implicit objects/s, receiver / storescp: %.2fx best, %.2fx median of rounds (goal >= 0.50x)\n",
                best.ImplicitRatio(), MedianRatio(rounds, &Round::ImplicitRatio));
}

// A retrieval of a few objects is one short association, and the receiver's end is a
// good part of it: single objects, each sent into a new receiver (timed until it has
// ended) and into a new storescp, so that what an association's end costs shows.
void CompareShortAssociations(const Options& options, const QString& explicitDir, CSysLog& log)
{
    const QString single = options.work + "/single";
    QDir().mkpath(single);
    QFile::copy(explicitDir + "/0000.dcm", single + "/0000.dcm");
    constexpr int kAssociations = 10;
    std::vector<double> ratios;
    std::vector<double> receiverMs;
    std::vector<double> storescpMs;
    std::printf("One object an association, ms each (median of %d): storescp and receiver:\n", kAssociations);
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<double> ours;
        std::vector<double> reference;
        for (int i = 0; i < kAssociations; ++i) {
            reference.push_back(RunStorescp(single, options.work + "/storescp", "-xe") * 1000);
            ours.push_back(RunReceiver(single, options.work + "/root", "-xe", log) * 1000);
        }
        storescpMs.push_back(bench::median(reference));
        receiverMs.push_back(bench::median(ours));
        ratios.push_back(storescpMs.back() / receiverMs.back());
        std::printf("  round %d: %.1f %.1f ms: %.2fx\n", round + 1, storescpMs.back(), receiverMs.back(),
                    ratios.back());
    }
    std::printf("one object an association: storescp %.1f ms, receiver %.1f ms (medians); storescp / receiver "
                "%.2fx median of rounds\n",
                bench::median(storescpMs), bench::median(receiverMs), bench::median(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TCP_NODELAY", "1");
    Options options;
    bench::CommandLine line;
    DeclareOptions(line, options);
    if (!line.read(argc, argv))
        return line.exitStatus();
    QTemporaryDir temporary;
    if (options.work.isEmpty())
        options.work = temporary.path();
    const QString explicitDir = options.work + "/explicit";
    const QString implicitDir = options.work + "/implicit";
    std::printf("Making %d CT slices of %dx%d in %s\n", options.slices, options.size, options.size,
                qPrintable(options.work));
    const auto frames = MakeSeries(options, explicitDir, implicitDir);

    CompareCompressors(frames, options);
    if (!options.compressorOnly) {
        // The receivers' program log, one for the whole run.
        CSysLog log;
        log.SetFolder(options.work + "/log/");
        log.SetBaseName("Fetchwell");
        log.Open();
        CompareReceivers(options, explicitDir, implicitDir, log);
        CompareShortAssociations(options, explicitDir, log);
    }
    return 0;
}
