#pragma once
// The command line of the benchmarks on the sample jaw volume (tools/samplect),
// "[columns rows slices [repeats]]": the volume's size, 512x512x400 unless all three
// are given, and how many times each figure is taken, 5 unless given.

#include "tools/samplect/JawPhantom.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace bench {

struct VolumeRun {
    samplect::VolumeSize size{512, 512, 400};
    int repeats = 5;

    // "volume 512x512x400 (210 MB)": the volume the figures are taken on.
    std::string describe() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "volume %dx%dx%d (%.0f MB)", size.columns, size.rows, size.slices,
                      double(size.columns) * size.rows * size.slices * 2 / 1e6);
        return text;
    }
};

// The run that the command line asks for; none, with the usage printed, for a size
// below 2 or a count below 1.
inline std::optional<VolumeRun> readVolumeRun(int argc, char** argv)
{
    VolumeRun run;
    if (argc > 3)
        run.size = samplect::VolumeSize{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
    if (argc > 4)
        run.repeats = std::atoi(argv[4]);
    if (run.size.columns >= 2 && run.size.rows >= 2 && run.size.slices >= 2 && run.repeats >= 1)
        return run;
    std::fprintf(stderr, "usage: %s [columns rows slices [repeats]]\n", argv[0]);
    return std::nullopt;
}

}  // namespace bench
