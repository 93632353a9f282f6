// Times the removal tool on the sample jaw volume, one thread, against one plain pass
// that counts the voxels in the same range (the memory-bandwidth floor of any fill).
// Usage: removal_bench [columns rows slices [repeats]]

#include "lumivol/removal/RemoveObject.h"
#include "tools/samplect/LoadedJawVolume.h"
#include "tools/samplect/VolumeRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace lumivol;

namespace {

using Clock = std::chrono::steady_clock;

// The sample series' volume as the loader gives it: intercept applied, air at -1000.
using Volume = samplect::LoadedJawVolume;

// The result borrows v's slice table: v must outlive it, and a fill through it overwrites v's
// voxels.
RemovalVolume removalOf(Volume& v)
{
    return RemovalVolume{v.table.data(), v.size.slices, v.size.columns, v.size.rows};
}

int64_t CountInRange(const Volume& v, int16_t low, int16_t high)
{
    int64_t count = 0;
    const size_t pixels = size_t(v.size.columns) * size_t(v.size.rows);
    for (const int16_t* s : v.table) {
        int64_t inSlice = 0;
        // Both ends of the range count, as they do in RemoveObject; otherwise the two figures
        // printed side by side would not compare.
        for (size_t k = 0; k < pixels; ++k)
            inSlice += s[k] >= low && s[k] <= high;
        count += inSlice;
    }
    return count;
}

// The first voxel in range, searching from the middle slice outwards.
RemovalSeed FindSeed(const Volume& v, int16_t low, int16_t high)
{
    const int columns = v.size.columns;
    // With 5 slices the order is 2, 2, 3, 1, 4, 0; later steps fall outside and are skipped.
    for (int d = 0; d < v.size.slices; ++d) {
        for (int z : {v.size.slices / 2 + d, v.size.slices / 2 - d}) {
            if (z < 0 || z >= v.size.slices)
                continue;
            const int16_t* s = v.table[size_t(z)];
            // k splits into column and row: with 512 columns, k = 1030 is column 6 of row 2. The
            // slice number is z + 1 because seeds count from 1.
            for (int k = 0; k < columns * v.size.rows; ++k)
                if (s[k] >= low && s[k] <= high)
                    return RemovalSeed{k % columns, k / columns, z + 1};
        }
    }
    // Reached when no voxel is in range, so the default seed's voxel is not either and
    // RemoveObject returns 0.
    return RemovalSeed{};
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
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
    const Volume original(run.size);
    // The first factor is a double, so the product cannot overflow an int.
    const double voxels = double(run.size.columns) * run.size.rows * run.size.slices;
    std::printf("%s, one thread, best of %d\n", run.describe().c_str(), repeats);
    struct Row {
        const char* name;
        int16_t low, high;
    } runs[] = {
        {"bone and teeth, 560 to 3500", 560, 3500},
        {"soft tissue, 0 to 500", 0, 500},
    };
    for (const Row& r : runs) {
        double floor = 1e30, fill = 1e30;
        int64_t inRange = 0, removed = 0;
        for (int k = 0; k < repeats; ++k) {
            // The fill overwrites its volume, so each repeat starts from the original again. This
            // and the seed search stay outside both timed stretches.
            Volume v = original;
            const RemovalSeed seed = FindSeed(v, r.low, r.high);
            auto a = Clock::now();
            // Counting has to come before the removal, which writes -1000 and so takes voxels out
            // of either range.
            inRange = CountInRange(v, r.low, r.high);
            floor = std::min(floor, Seconds(a, Clock::now()));
            a = Clock::now();
            removed = RemoveObject(removalOf(v), seed, r.low, r.high, -1000);
            fill = std::min(fill, Seconds(a, Clock::now()));
        }
        std::printf("%-30s object %5.1f %% of the volume (%lld of %lld in range)\n", r.name,
                    100.0 * double(removed) / voxels, (long long)removed, (long long)inRange);
        std::printf("  %-28s %8.1f ms  1.00x\n", "plain counting pass", floor * 1e3);
        // The last figure is the fill's cost in counting passes: 30 ms against 10 ms prints 3.00x.
        std::printf("  %-28s %8.1f ms  %.2fx\n", "RemoveObject", fill * 1e3, fill / floor);
    }
    return 0;
}
