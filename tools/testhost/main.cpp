// testhost: acts as the host application of Lumivol's host mode. It places the sample
// jaw volume in the host's named shared memory, starts Lumivol with "A", waits for it
// to end, reports how many values Lumivol changed in the shared memory, and removes
// the objects again.
//   testhost --lumivol <path to lumivol> [--size CxRxS]
//   testhost --hold <seconds> [--size CxRxS]    (publish only, for a Lumivol started by hand)

#include "lumivol/host/HostVolumeWriter.h"
#include "tools/samplect/JawPhantom.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "testhost: %s\nusage: testhost (--lumivol PATH | --hold SECONDS) [--size CxRxS]\n", why);
    return 2;
}

// CT numbers of the sample, as a loader would give them (intercept applied, air
// clamped at -1000).
std::vector<std::vector<int16_t>> sampleVolume(const samplect::VolumeSize& size, int16_t& lowest, int16_t& highest)
{
    std::vector<std::vector<int16_t>> volume;
    lowest = 32767;
    highest = -32768;
    for (int z = 0; z < size.slices; ++z) {
        std::vector<int16_t> slice = samplect::makeJawSlice(size, z);
        for (int16_t& v : slice) {
            v = int16_t(std::max(int(v) + samplect::kRescaleIntercept, -1000));
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        volume.push_back(std::move(slice));
    }
    return volume;
}

long long countChanged(const lumivol::host::HostVolumeWriter& writer, const std::vector<std::vector<int16_t>>& volume)
{
    long long changed = 0;
    for (size_t s = 0; s < volume.size(); ++s) {
        const int16_t* shared = writer.slice(int(s));
        for (size_t k = 0; k < volume[s].size(); ++k)
            changed += shared[k] != volume[s][k];
    }
    return changed;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    samplect::VolumeSize size{128, 128, 96};
    QString lumivolPath;
    int holdSeconds = -1;
    for (int i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage("option without value");
        bool ok = true;
        if (args[i] == QLatin1String("--lumivol"))
            lumivolPath = args[i + 1];
        else if (args[i] == QLatin1String("--hold"))
            holdSeconds = args[i + 1].toInt(&ok);
        else if (args[i] == QLatin1String("--size"))
            ok = samplect::parseVolumeSize(args[i + 1], size) && size.slices <= lumivol::host::kMaxHostSlices;
        else
            return usage("unknown option");
        if (!ok)
            return usage("bad option value");
    }
    if (lumivolPath.isEmpty() == (holdSeconds < 0))
        return usage("give either --lumivol or --hold");

    lumivol::host::HostHeader header;
    const auto volume = sampleVolume(size, header.minimum, header.maximum);
    header.sliceCount = size.slices;
    header.columns = size.columns;
    header.rows = size.rows;
    header.spacingX = header.spacingY = header.thickness = 0.2;
    std::vector<const int16_t*> table;
    for (const auto& slice : volume)
        table.push_back(slice.data());
    lumivol::host::HostVolumeWriter writer;
    if (!writer.publish(header, table, size.slices)) {
        std::fprintf(stderr, "testhost: cannot create the shared-memory objects\n");
        return 1;
    }
    std::printf("testhost: %d slices of %d x %d published\n", size.slices, size.columns, size.rows);
    std::fflush(stdout);

    int exitCode = 0;
    if (holdSeconds >= 0) {
        QThread::sleep(unsigned(holdSeconds));
    } else {
        QProcess lumivol;
        lumivol.setProcessChannelMode(QProcess::ForwardedChannels);
        lumivol.start(lumivolPath, {QStringLiteral("A")});
        if (!lumivol.waitForStarted()) {
            std::fprintf(stderr, "testhost: cannot start %s\n", qPrintable(lumivolPath));
            return 1;
        }
        lumivol.waitForFinished(-1);
        exitCode = lumivol.exitCode();
        std::printf("testhost: Lumivol ended with exit code %d\n", exitCode);
    }
    std::printf("testhost: values changed by Lumivol: %lld\n", countChanged(writer, volume));
    return exitCode;
}
