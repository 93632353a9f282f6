// Times the zoom of a rendered picture to the rendered view at zoom 1.0, 2.0 and 5.5,
// by the image library's cubic resize and by the zoom's own Hermite rescale, next to
// QImage::scaled (smooth) of the same picture to the same size, in the same rounds.
//
// Usage: lumivol_zoom_bench [--rounds N]
//
// The pictures are those of the 512x512x400 sample: without a box the rendering runs at
// sampling step 2 (a 256-pixel picture of a 512-pixel side); with the default box at
// step 1 (a 448-pixel picture of a 448-pixel side). Pictures have 4 bytes a pixel, as
// on a 32-bit display.

#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/zoom/FilterZoomJob.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace lumivol;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A shaded sphere with some texture, like a rendering of bone on black.
std::vector<uint8_t> RenderedPicture(int side)
{
    std::vector<uint8_t> picture(size_t(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double u = (x - side / 2.0) / (side * 0.45), v = (y - side / 2.0) / (side * 0.45);
            const double r = u * u + v * v;
            if (r >= 1.0)
                continue;
            const double shade = std::sqrt(1.0 - r) * (0.8 + 0.2 * std::sin(x * 0.3) * std::cos(y * 0.2));
            uint8_t* p = &picture[(size_t(y) * side + x) * 4];
            p[0] = uint8_t(180 * shade);
            p[1] = uint8_t(210 * shade);
            p[2] = uint8_t(240 * shade);
        }
    return picture;
}

struct Case {
    const char* name;
    int pictureSize;  // the rendered picture, sampling resolution
    int pictureSide;  // full resolution, what the zoom factor multiplies
    double zoom;
};

void RunCase(const Case& c, int rounds)
{
    const int target = int(c.pictureSide * c.zoom);
    std::vector<uint8_t> source = RenderedPicture(c.pictureSize);
    std::vector<uint8_t> zoomed(size_t(target) * target * 4);
    CFilterZoomJob job;
    job.Source = source.data();
    job.Target = zoomed.data();
    job.SourceWidth = job.SourceHeight = c.pictureSize;
    job.TargetWidth = job.TargetHeight = target;
    job.BytesPerPixel = 4;
    job.Smooth = true;
    const std::atomic<bool> cancel{false};
    const QImage image(source.data(), c.pictureSize, c.pictureSize, c.pictureSize * 4, QImage::Format_RGB32);

    std::vector<double> library, own, qt, libraryRatio, ownRatio;
    bool shared = false;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        const QImage scaled = image.scaled(target, target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qt.push_back(Milliseconds(start));
        if (scaled.width() != target)
            std::fprintf(stderr, "QImage::scaled gave %d columns\n", scaled.width());
        // At the same size QImage hands back the picture itself: nothing to compare with.
        shared = scaled.constBits() == image.constBits();
        job.UseLibraryResize = true;
        start = Clock::now();
        if (job.Run(cancel) != ZoomResult::Written)
            std::fprintf(stderr, "the library zoom failed\n");
        library.push_back(Milliseconds(start));
        job.UseLibraryResize = false;
        start = Clock::now();
        job.Run(cancel);
        own.push_back(Milliseconds(start));
        libraryRatio.push_back(library.back() / qt.back());
        ownRatio.push_back(own.back() / qt.back());
    }
    if (shared) {
        std::printf("%-26s %4d -> %4d  QImage shares the picture   library %8.2f ms  own %8.2f ms\n", c.name,
                    c.pictureSize, target, bench::median(library), bench::median(own));
        return;
    }
    std::printf("%-26s %4d -> %4d  QImage %8.2f ms  library %8.2f ms (x%.2f)  own %8.2f ms (x%.2f)\n", c.name,
                c.pictureSize, target, bench::median(qt), bench::median(library), bench::median(libraryRatio),
                bench::median(own), bench::median(ownRatio));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int rounds = 7;
    bench::CommandLine line;
    line.option("--rounds", "N", bench::number(rounds, 1), "rounds, the medians count");
    if (!line.read(argc, argv))
        return line.exitStatus();
    ImageLibraryModules modules;
    if (!modules.Load(NORVANE_IMAGE_LIBRARY_DIR)) {
        std::fprintf(stderr, "%s\n", qPrintable(modules.error()));
        return 1;
    }
    std::printf("Zoom of a rendered picture to the rendered view, median of %d rounds; "
                "(xN) = median of the rounds' time / QImage::scaled (smooth) to the same size\n",
                rounds);
    const Case cases[] = {
        {"no box, step 2, 1.0", 256, 512, 1.0},  {"no box, step 2, 2.0", 256, 512, 2.0},
        {"no box, step 2, 5.5", 256, 512, 5.5},  {"default box, step 1, 1.0", 448, 448, 1.0},
        {"default box, step 1, 2.0", 448, 448, 2.0}, {"default box, step 1, 5.5", 448, 448, 5.5},
    };
    for (const Case& c : cases)
        RunCase(c, rounds);
    return 0;
}
