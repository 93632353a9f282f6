#pragma once
// The sample jaw volume (tools/samplect) on a benchmark's command line: a size given as
// "CxRxS", and the arguments of the benchmarks that time one pass over the volume,
// "[columns rows slices [repeats]]": its size, 512x512x400 unless all three are given,
// and how many times each figure is taken, 5 unless given. A benchmark that uses them
// links samplect_core and bench_support.

#include "testsupport/benchmark/CommandLine.h"
#include "tools/samplect/JawPhantom.h"

#include <cstdio>
#include <string>

namespace bench {

// "CxRxS" (columns x rows x slices), each at least 1.
inline Value volumeSize(samplect::VolumeSize& variable)
{
    return {std::to_string(variable.columns) + "x" + std::to_string(variable.rows) + "x" +
                std::to_string(variable.slices),
            "columns x rows x slices, each at least 1", [&variable](const std::string& text) {
                return samplect::parseVolumeSize(QString::fromStdString(text), variable);
            }};
}

struct VolumeRun {
    samplect::VolumeSize size{512, 512, 400};
    int repeats = 5;

    // Its positional arguments, for `line` to read into this run: a size below 2, a
    // count below 1 or a size not given whole is refused.
    void declare(CommandLine& line)
    {
        line.positionals({{"columns", number(size.columns, 2)},
                          {"rows", number(size.rows, 2)},
                          {"slices", number(size.slices, 2)}},
                         "the sample jaw volume's size");
        line.positionals({{"repeats", number(repeats, 1)}}, "how many times each figure is taken, the best counts");
    }

    // "volume 512x512x400 (210 MB)": the volume the figures are taken on.
    std::string describe() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "volume %dx%dx%d (%.0f MB)", size.columns, size.rows, size.slices,
                      double(size.columns) * size.rows * size.slices * 2 / 1e6);
        return text;
    }
};

}  // namespace bench
