// Receiver throughput: a CT series sent by DCMTK's storescu over loopback, once in
// Explicit VR Little Endian (filed as received) and once in Implicit VR Little Endian
// (converted to JPEG Lossless), into our receiver and, in the same run, into DCMTK's
// storescp writing the same objects to a folder; and the compressor alone on the same
// frames. Nagle's algorithm is off for every side (TCP_NODELAY=1 for DCMTK's tools).
//
//   fetchwell_receiver_bench [--slices 400] [--size 512] [--rounds 7] [--work DIR]
//
// Prints each round's ratios, the best of the rounds for each figure, and the ratios the
// receiver is held to: from the best figures and the median of the rounds' own ratios.

#include "common/LosslessJpegCompressor.h"
#include "fetchwell/log/SysLog.h"
#include "fetchwell/receiver/ReceiverState.h"
#include "fetchwell/receiver/StoreSCP.h"
#include "testsupport/TestSupport.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <random>
#include <vector>

using namespace fetchwell;

namespace {

struct Options {
    int slices = 400;
    int size = 512;
    int rounds = 7;
    QString work;
};

Options ParseOptions(const QStringList& arguments)
{
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--slices")
            options.slices = arguments[i + 1].toInt();
        else if (arguments[i] == "--size")
            options.size = arguments[i + 1].toInt();
        else if (arguments[i] == "--rounds")
            options.rounds = arguments[i + 1].toInt();
        else if (arguments[i] == "--work")
            options.work = arguments[i + 1];
    }
    return options;
}

// A head-like phantom: a disc of soft tissue with a bony ring and a little noise, as a
// scanner gives it (pure noise would not compress and is no CT).
std::vector<Uint16> PhantomSlice(int size, int slice, std::mt19937& generator)
{
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<Uint16> pixels(std::size_t(size) * std::size_t(size));
    const double centre = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x - centre, y - centre) / centre;
            double value = 24;  // air, with the usual offset of 1024 below
            if (r < 0.8)
                value = 1064 + 20 * std::sin((x + slice) / 17.0);
            if (r > 0.7 && r < 0.8)
                value = 2200;
            pixels[std::size_t(y) * size + x] = Uint16(std::clamp(value + noise(generator), 0.0, 4095.0));
        }
    }
    return pixels;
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
        frames.push_back(PhantomSlice(options.size, i, generator));
        const QString name = QStringLiteral("/%1.dcm").arg(i, 4, 10, QChar('0'));
        WriteSlice(explicitDir + name, frames.back(), options.size, i, EXS_LittleEndianExplicit);
        WriteSlice(implicitDir + name, frames.back(), options.size, i, EXS_LittleEndianImplicit);
    }
    return frames;
}

// Seconds for storescu to send the folder and have every object answered.
double Send(const QString& folder, const QString& calledAe, int port, const char* proposal)
{
    QElapsedTimer timer;
    timer.start();
    const int result = QProcess::execute("storescu", {"-aec", calledAe, proposal, "+sd", "127.0.0.1",
                                                      QString::number(port), folder});
    if (result != 0)
        std::fprintf(stderr, "storescu failed with %d\n", result);
    return timer.nsecsElapsed() / 1e9;
}

double RunStorescp(const QString& folder, const QString& output, const char* proposal)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    const int port = testsupport::freeTcpPort();
    QProcess storescp;
    storescp.start("storescp", {"-od", output, "-aet", "STORESCP", QString::number(port)});
    if (!storescp.waitForStarted(5000) || !testsupport::waitUntilListening(port))
        return -1;
    const double seconds = Send(folder, "STORESCP", port, proposal);
    ::kill(pid_t(storescp.processId()), SIGTERM);
    storescp.waitForFinished(5000);
    return seconds;
}

double RunReceiver(const QString& folder, const QString& root, const char* proposal, CSysLog& log)
{
    QDir(root).removeRecursively();
    QDir().mkpath(root + "/(ServerStatus)");
    ReceiverSettings settings;
    settings.rootFolder = root;
    settings.port = 0;
    settings.localAeTitle = "FETCHWELL";
    settings.acceptImplicitLittleEndian = true;
    ReceiverEvent.reset();
    CStoreSCP receiver;
    receiver.SetSettings(settings);
    receiver.SetLog(&log);
    if (!receiver.Start().Ok())
        return -1;
    const double seconds = Send(folder, "FETCHWELL", receiver.ListeningPort(), proposal);
    ReceiverEvent.wait(60000);
    receiver.join(60000);
    if (receiver.StoreFailed())
        std::fprintf(stderr, "the receiver failed to store an object\n");
    return seconds;
}

double RunCompressor(const std::vector<std::vector<Uint16>>& frames, int size)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<quint8> stream;
    for (const std::vector<Uint16>& frame : frames)
        CompressFrameJpeg(frame.data(), stream, size, size, kJpegLosslessFirstOrder);
    return timer.nsecsElapsed() / 1e9;
}

// One round's seconds: storescp and receiver explicit, storescp and receiver implicit,
// and the compressor alone.
struct Round {
    double seconds[5] = {1e9, 1e9, 1e9, 1e9, 1e9};

    double ExplicitRatio() const { return seconds[0] / seconds[1]; }
    double ImplicitRatio() const { return seconds[3] / (seconds[2] + seconds[4]); }
};

double Median(const std::vector<Round>& rounds, double (Round::*ratio)() const)
{
    std::vector<double> values;
    for (const Round& r : rounds)
        values.push_back((r.*ratio)());
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Report(const char* what, double seconds, int slices)
{
    std::printf("  %-42s %8.3f s  %8.1f objects/s\n", what, seconds, slices / seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TCP_NODELAY", "1");
    Options options = ParseOptions(app.arguments());
    QTemporaryDir temporary;
    if (options.work.isEmpty())
        options.work = temporary.path();
    const QString explicitDir = options.work + "/explicit";
    const QString implicitDir = options.work + "/implicit";
    std::printf("Making %d CT slices of %dx%d in %s\n", options.slices, options.size, options.size,
                qPrintable(options.work));
    const auto frames = MakeSeries(options, explicitDir, implicitDir);

    CSysLog log;
    log.SetFolder(options.work + "/log/");
    log.SetBaseName("Fetchwell");
    log.Open();

    // Each round runs the measurements back to back, so that a ratio taken within one
    // round compares runs that saw the same machine; the host's speed drifts by several
    // per cent over seconds on a shared virtual machine.
    std::vector<Round> rounds;
    std::printf("Seconds a round: storescp and receiver explicit, storescp and receiver implicit, compressor:\n");
    for (int round = 0; round < options.rounds; ++round) {
        Round r;
        r.seconds[0] = RunStorescp(explicitDir, options.work + "/storescp", "-xe");
        r.seconds[1] = RunReceiver(explicitDir, options.work + "/root", "-xe", log);
        r.seconds[2] = RunStorescp(implicitDir, options.work + "/storescp", "-xi");
        // The compressor runs right before and right after the converting receiver and
        // counts with the mean of the two, so that a drift of the host's speed during
        // the round weighs on both sides of the ratio alike.
        const double compressorBefore = RunCompressor(frames, options.size);
        r.seconds[3] = RunReceiver(implicitDir, options.work + "/root", "-xi", log);
        r.seconds[4] = (compressorBefore + RunCompressor(frames, options.size)) / 2;
        std::printf("  round %d: %.3f %.3f %.3f %.3f %.3f s: explicit %.2fx, implicit %.3fx\n", round + 1,
                    r.seconds[0], r.seconds[1], r.seconds[2], r.seconds[3], r.seconds[4], r.ExplicitRatio(),
                    r.ImplicitRatio());
        rounds.push_back(r);
    }

    Round best;
    for (int i = 0; i < 5; ++i)
        for (const Round& r : rounds)
            best.seconds[i] = std::min(best.seconds[i], r.seconds[i]);
    std::printf("Best of %d rounds, %d slices of %dx%d, loopback, TCP_NODELAY on:\n", options.rounds,
                options.slices, options.size, options.size);
    Report("explicit: storescp (reference)", best.seconds[0], options.slices);
    Report("explicit: receiver, filed as received", best.seconds[1], options.slices);
    Report("implicit: storescp (reference)", best.seconds[2], options.slices);
    Report("implicit: receiver, converted to JPEG Lossless", best.seconds[3], options.slices);
    Report("compressor alone, same frames (mean of 2)", best.seconds[4], options.slices);
    std::printf("explicit throughput, receiver / storescp:            %.2fx best, %.2fx median of rounds "
                "(goal >= 0.90x)\n",
                best.ExplicitRatio(), Median(rounds, &Round::ExplicitRatio));
    std::printf("implicit time, receiver / (storescp + compressor):   %.3fx best, %.3fx median of rounds "
                "(goal <= 1.00x)\n",
                best.ImplicitRatio(), Median(rounds, &Round::ImplicitRatio));
    return 0;
}
