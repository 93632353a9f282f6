// Times a full rendering of a head-like phantom, stage by stage, on all cores and on one
// thread, then a re-render after a view change. Run by hand:
//     build/lumivol/render/lumivol_render_bench [--large-only | --small-only]
// The 256^3 volume renders at step 1; the 512x512x400 volume, wider than 511 columns,
// at step 2, as the main window asks for it.

#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/render/ParallelSlices.h"
#include "lumivol/render/PrismoListener.h"
#include "lumivol/render/RenderJob.h"
#include "lumivol/render/StageClock.h"
#include "testsupport/benchmark/CommandLine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace lumivol;

namespace {

struct Phantom {
    int columns, rows, slices;
    std::vector<std::vector<std::int16_t>> data;
    std::vector<const std::int16_t*> pointers;
};

// Soft tissue in an ellipsoid, a bony shell, a ring of teeth in the lower part, air
// around, and a little noise so the classified runs are not unrealistically long.
std::int16_t HeadValue(int x, int y, int z, int columns, int rows, int slices)
{
    const double dx = (x - columns / 2.0) / (columns * 0.40);
    const double dy = (y - rows / 2.0) / (rows * 0.43);
    const double dz = (z - slices / 2.0) / (slices * 0.45);
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u) ^
                          (static_cast<unsigned>(z) * 83492791u);
    const int noise = static_cast<int>(hash % 81) - 40;
    if (r > 1.0)
        return static_cast<std::int16_t>(-1000 + noise);
    if (r > 0.93)
        return static_cast<std::int16_t>(1500 + noise);
    const double ring = std::sqrt(dx * dx + dy * dy);
    if (dz > 0.3 && dz < 0.5 && ring > 0.55 && ring < 0.7 && std::fmod(std::atan2(dy, dx) + 4.0, 0.35) < 0.2)
        return static_cast<std::int16_t>(2200 + noise);
    return static_cast<std::int16_t>(40 + noise);
}

std::unique_ptr<Phantom> MakePhantom(int columns, int rows, int slices)
{
    auto p = std::make_unique<Phantom>();
    p->columns = columns;
    p->rows = rows;
    p->slices = slices;
    p->data.assign(slices, std::vector<std::int16_t>(static_cast<size_t>(columns) * rows));
    ForEachSliceBlock(slices, [&](int first, int last) {
        for (int z = first; z < last; ++z)
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    p->data[z][static_cast<size_t>(y) * columns + x] = HeadValue(x, y, z, columns, rows, slices);
    });
    for (auto& slice : p->data)
        p->pointers.push_back(slice.data());
    return p;
}

class TimingListener : public PrismoListener {
public:
    void progressChanged(int, const QString&) override {}
    void pictureReady(CPrismoClass&, bool) override { pictureAt = clock.lap(); }
    void pictureScaleChanged(double) override {}
    StageClock clock;
    double pictureAt = 0;
};

struct RunResult {
    PrismoStageTimes stages;
    double firstPicture = 0;
    double rerender = 0;
};

RunResult RenderOnce(const Phantom& phantom, int threads)
{
    SetRenderThreadCount(threads);
    TimingListener listener;
    CRenderJob job;
    job.DatasetMin = -1100;
    job.DatasetMax = 3000;
    job.PresetSlot = 1;  // "Bone/Teeth"
    job.Volume = {phantom.pointers.data(), phantom.slices, phantom.columns, phantom.rows};
    job.Crop = VolumeBox::Whole(job.Volume);
    job.SampleStep = SampleStepForCrop(job.Crop);
    job.Listener = &listener;
    listener.clock.lap();
    job.Run();
    RunResult result;
    result.firstPicture = listener.pictureAt;
    if (!job.Engine)
        return result;
    result.stages = job.Engine->StageTimes;
    job.Engine->Angles.y = 90;  // "RL"
    StageClock clock;
    job.Engine->RenderView();
    result.rerender = clock.lap();
    return result;
}

// Keeps the shorter time of every stage.
void Keep(RunResult& best, const RunResult& next, bool first)
{
    auto keep = [first](double& a, double b) { a = first ? b : std::min(a, b); };
    keep(best.stages.resample, next.stages.resample);
    keep(best.stages.smooth, next.stages.smooth);
    keep(best.stages.normals, next.stages.normals);
    keep(best.stages.octree, next.stages.octree);
    keep(best.stages.classify, next.stages.classify);
    keep(best.stages.shade, next.stages.shade);
    keep(best.stages.render, next.stages.render);
    keep(best.firstPicture, next.firstPicture);
    keep(best.rerender, next.rerender);
}

void PrintRow(const char* name, double all, double one)
{
    std::printf("  %-24s %9.1f ms %9.1f ms   %5.2fx\n", name, all, one, all > 0 ? one / all : 0.0);
}

void Benchmark(const char* title, int columns, int rows, int slices)
{
    std::printf("\n%s (%d x %d x %d)\n", title, columns, rows, slices);
    const auto phantom = MakePhantom(columns, rows, slices);
    // The first rendering warms the caches, pages in the store and pays for first
    // touching the engine's large buffers, which later renderings reuse.
    const RunResult fresh = RenderOnce(*phantom, 0);
    // The best of three runs each, alternating, so that a busy moment of the machine
    // spoils neither side alone.
    RunResult all, one;
    for (int run = 0; run < 3; ++run) {
        Keep(all, RenderOnce(*phantom, 0), run == 0);
        Keep(one, RenderOnce(*phantom, 1), run == 0);
    }
    std::printf("  %-24s %9s %12s   one/all\n", "stage", "all cores", "one thread");
    PrintRow("resample", all.stages.resample, one.stages.resample);
    PrintRow("smooth", all.stages.smooth, one.stages.smooth);
    PrintRow("normals", all.stages.normals, one.stages.normals);
    PrintRow("  the three together", all.stages.resample + all.stages.smooth + all.stages.normals,
             one.stages.resample + one.stages.smooth + one.stages.normals);
    std::printf("  %-24s %9.1f ms   (all cores, the process's first rendering: fresh memory)\n",
                "  the three, first time", fresh.stages.resample + fresh.stages.smooth + fresh.stages.normals);
    PrintRow("octree (VolPack)", all.stages.octree, one.stages.octree);
    PrintRow("classify (VolPack)", all.stages.classify, one.stages.classify);
    PrintRow("shade table (VolPack)", all.stages.shade, one.stages.shade);
    PrintRow("render (VolPack)", all.stages.render, one.stages.render);
    PrintRow("first picture", all.firstPicture, one.firstPicture);
    PrintRow("re-render, new view", all.rerender, one.rerender);
    std::printf("  re-render / first picture: %.3f\n", all.firstPicture > 0 ? all.rerender / all.firstPicture : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    // Engines keep their material texts in the settings: keep the user's store out of it.
    QTemporaryDir sandbox;
    qputenv("XDG_CONFIG_HOME", sandbox.path().toUtf8());
    QCoreApplication app(argc, argv);
    bool largeOnly = false;
    bool smallOnly = false;
    bench::CommandLine line;
    line.flag("--large-only", largeOnly, "only the 512x512x400 volume");
    line.flag("--small-only", smallOnly, "only the 256^3 volume");
    if (!line.read(argc, argv))
        return line.exitStatus();
    if (largeOnly && smallOnly)
        return line.refuse("--large-only and --small-only exclude each other");
    ImageLibraryModules library;
    if (!library.Load(QStringLiteral(NORVANE_IMAGE_LIBRARY_DIR))) {
        std::fprintf(stderr, "cannot load the image library: %s\n", qPrintable(library.error()));
        return 1;
    }
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    if (!largeOnly)
        Benchmark("256^3 volume, step 1", 256, 256, 256);
    if (!smallOnly)
        Benchmark("512x512x400 volume, step 2", 512, 512, 400);
    return 0;
}
