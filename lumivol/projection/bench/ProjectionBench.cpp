// Times the three projections of a volume (run at once, as the main window runs them)
// against the memory-bandwidth floor: one plain pass that takes the maximum of every
// voxel; and a threshold change of "Calc R&M", which combines the six projections it
// keeps into three pictures. Usage: projection_bench [columns rows slices [repeats]]
// The volume is the sample series' jaw phantom (tools/samplect), built in memory.

#include "lumivol/projection/CombineProjections.h"
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/projection/ProjectionJob.h"
#include "tools/samplect/LoadedJawVolume.h"
#include "tools/samplect/VolumeRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace lumivol;

namespace {

using Clock = std::chrono::steady_clock;

// The sample series' volume (the jaw phantom of the sample maker) as the loader gives
// it: intercept applied, air clamped at -1000.
using Volume = samplect::LoadedJawVolume;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

int16_t plainMaximum(const Volume& v)
{
    int16_t m = -32768;
    const size_t pixels = size_t(v.size.columns) * size_t(v.size.rows);
    for (const int16_t* s : v.table)
        for (size_t k = 0; k < pixels; ++k)
            m = s[k] > m ? s[k] : m;
    return m;
}

struct Output {
    std::vector<int16_t> projection;
    std::vector<uint8_t> picture;
};

void runJob(ProjectionAxis axis, const ProjectionInput& in, Output& out, const uint8_t* table)
{
    project(axis, in, out.projection.data());
    windowToRgb(out.projection.data(), out.projection.size(), GreyWindow{440, 2920, 32000}, table, 4,
                out.picture.data());
}

ProjectionInput inputFor(const Volume& v, ProjectionKind kind)
{
    ProjectionInput in;
    in.slices = v.table.data();
    in.sliceCount = v.size.slices;
    in.columns = v.size.columns;
    in.rows = v.size.rows;
    in.outWidth = in.outHeight = (std::max({v.size.columns, v.size.rows, v.size.slices}) + 3) / 4 * 4;
    in.kind = kind;
    in.datasetMin = -1000;
    in.slabMode = -1;
    return in;
}

double timeThree(const Volume& v, ProjectionKind kind, bool parallel, const uint8_t* table, Output* kept = nullptr)
{
    const ProjectionInput in = inputFor(v, kind);
    const size_t elements = size_t(in.outWidth) * size_t(in.outHeight);
    Output outs[3];
    for (Output& o : outs) {
        o.projection.resize(elements);
        o.picture.resize(elements * 4);
    }
    const ProjectionAxis axes[3] = {ProjectionAxis::Slices, ProjectionAxis::Rows, ProjectionAxis::Columns};
    const auto start = Clock::now();
    if (parallel) {
        std::vector<std::thread> threads;
        for (int j = 0; j < 3; ++j)
            threads.emplace_back(runJob, axes[j], std::cref(in), std::ref(outs[j]), table);
        for (auto& t : threads)
            t.join();
    } else {
        for (int j = 0; j < 3; ++j)
            runJob(axes[j], in, outs[j], table);
    }
    const double t = seconds(start, Clock::now());
    if (kept)
        std::move(std::begin(outs), std::end(outs), kept);
    return t;
}

// A threshold change: the three views combined from their kept copies, three threads.
double timeCombine(const Output* maximum, const Output* mean, const uint8_t* table)
{
    std::vector<uint8_t> pictures[3];
    for (int j = 0; j < 3; ++j)
        pictures[j].resize(maximum[j].projection.size() * 4);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int j = 0; j < 3; ++j)
        threads.emplace_back([&, j] {
            CombineInput in;
            in.boneSource = maximum[j].projection.data();
            in.softSource = mean[j].projection.data();
            in.pixelCount = maximum[j].projection.size();
            in.boneWidth = 5600;
            in.boneLevel = 380;
            in.softWidth = 3030;
            in.softLevel = 2200;
            in.boneThreshold = 250;
            in.greyTable = table;
            in.bytesPerPixel = 4;
            in.output = pictures[j].data();
            CombineProjections(in);
        });
    for (auto& t : threads)
        t.join();
    return seconds(start, Clock::now());
}

template <typename F>
double best(int repeats, F f)
{
    double b = 1e30;
    for (int r = 0; r < repeats; ++r)
        b = std::min(b, f());
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::VolumeRun run;
    bench::CommandLine line;
    run.declare(line);
    if (!line.read(argc, argv))
        return line.exitStatus();
    const int repeats = run.repeats;
    std::printf("%s, best of %d, %u hardware threads\n", run.describe().c_str(), repeats,
                std::thread::hardware_concurrency());
    const Volume v(run.size);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(i);

    volatile int16_t sink = 0;
    const double floor = best(repeats, [&] {
        const auto a = Clock::now();
        sink = plainMaximum(v);
        return seconds(a, Clock::now());
    });
    (void)sink;
    std::printf("%-44s %8.1f ms  1.00x\n", "floor: one plain maximum pass (1 thread)", floor * 1e3);
    struct Row {
        const char* name;
        ProjectionKind kind;
        bool parallel;
    } runs[] = {
        {"three MIP projections, three threads", ProjectionKind::Maximum, true},
        {"three mean projections, three threads", ProjectionKind::Mean, true},
        {"three MIP projections, one after another", ProjectionKind::Maximum, false},
        {"three mean projections, one after another", ProjectionKind::Mean, false},
    };
    for (const Row& r : runs) {
        const double t = best(repeats, [&] { return timeThree(v, r.kind, r.parallel, table); });
        std::printf("%-44s %8.1f ms  %.2fx\n", r.name, t * 1e3, t / floor);
    }
    // "Calc R&M" keeps a mean and a maximum run; a threshold change only combines them.
    Output maximum[3], mean[3];
    timeThree(v, ProjectionKind::Maximum, true, table, maximum);
    timeThree(v, ProjectionKind::Mean, true, table, mean);
    const double combine = best(repeats, [&] { return timeCombine(maximum, mean, table); });
    std::printf("%-44s %8.1f ms  %.3fx\n", "R&M threshold change: three combines", combine * 1e3, combine / floor);
    return 0;
}
