// Times the image library's two operations at the sizes Lumivol uses them, next to a
// direct per-pixel version of the same arithmetic run in the same process.
//
// Usage: lumivol_imaging_bench [library-folder]   (the folder of ipl.dll and iplpx.dll)

#include "lumivol/imaging/ImageLibrary.h"
#include "testsupport/benchmark/CommandLine.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace lumivol;

namespace {

using Clock = std::chrono::steady_clock;

// Takes the shortest run, since interruptions by other work only add time.
template <typename Work>
double bestSeconds(int runs, Work work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void directGaussian(const unsigned char* in, unsigned char* out, int w, int h)
{
    static const int k[3] = {1, 2, 1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += k[dx + 1] * k[dy + 1] * in[std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1)];
            // The nine weights add up to 16, so adding 8 before the shift rounds to nearest: a
            // flat area of 100 gives 1600, and 1608 >> 4 is 100.
            out[y * w + x] = static_cast<unsigned char>((sum + 8) >> 4);
        }
}

// The cubic convolution weight at distance t, for a = -0.5. It is 1 at 0 and 0 at 1 and from 2 on,
// so a sample point exactly on a pixel returns that pixel. Halfway between two pixels the four
// weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1.
double cubic(double t)
{
    const double a = std::fabs(t);
    return a <= 1 ? (1.5 * a - 2.5) * a * a + 1 : a < 2 ? ((-0.5 * a + 2.5) * a - 4) * a + 2 : 0;
}

void directResize(const unsigned char* in, int sw, int sh, unsigned char* out, int dw, int dh, int ch)
{
    for (int y = 0; y < dh; ++y) {
        // Aligns pixel centres: going from 512 to 1024 rows, row 0 samples at 0.5 * 512 / 1024 -
        // 0.5 = -0.25.
        const double sy = (y + 0.5) * sh / dh - 0.5;
        // floor, because a plain cast rounds toward zero: -0.25 must give -1, so that the four
        // rows y0 - 1 to y0 + 2 surround the point.
        const int y0 = static_cast<int>(std::floor(sy));
        for (int x = 0; x < dw; ++x) {
            const double sx = (x + 0.5) * sw / dw - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            for (int c = 0; c < ch; ++c) {
                double sum = 0;
                for (int j = y0 - 1; j <= y0 + 2; ++j)
                    for (int i = x0 - 1; i <= x0 + 2; ++i)
                        sum += cubic(sx - i) * cubic(sy - j) *
                               in[(std::clamp(j, 0, sh - 1) * sw + std::clamp(i, 0, sw - 1)) * ch + c];
                // The negative weights can overshoot: halfway along a row of 0, 255, 255, 255 the
                // sum is about 271, which would wrap in a byte without the clamp.
                out[(y * dw + x) * ch + c] = static_cast<unsigned char>(std::clamp(std::lround(sum), 0L, 255L));
            }
        }
    }
}

// Takes a pixel count and two times in seconds. The ratio is direct time over library time, so
// above 1 the library is faster: 0.25 s against 1 s prints 4.00x.
void report(const char* what, double pixels, double library, double direct)
{
    std::printf("%-44s library %8.1f Mpixel/s   direct %8.1f Mpixel/s   ratio %.2fx\n", what, pixels / library / 1e6,
                pixels / direct / 1e6, direct / library);
}

void benchGaussian()
{
    const int w = 512, h = 512, slices = 64;
    std::vector<unsigned char> cube(static_cast<size_t>(w) * h * slices), out(static_cast<size_t>(w) * h);
    // A fixed pattern computed from the index, so every run of the program filters the same data.
    for (size_t i = 0; i < cube.size(); ++i)
        cube[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    const double library = bestSeconds(3, [&] {
        // Every slice is filtered into the same output buffer; only the time matters, and the
        // direct version below does likewise.
        for (int s = 0; s < slices; ++s) {
            ImgHeader from = ImageLibrary::Describe(cube.data() + static_cast<size_t>(s) * w * h, w, h, 1);
            ImgHeader to = ImageLibrary::Describe(out.data(), w, h, 1);
            ImageLibrary::FixedFilter(&from, &to, kImgFilterGaussian3x3);
        }
    });
    const double direct = bestSeconds(3, [&] {
        for (int s = 0; s < slices; ++s)
            directGaussian(cube.data() + static_cast<size_t>(s) * w * h, out.data(), w, h);
    });
    report("Gaussian 3x3, 64 slices of 512x512", double(w) * h * slices, library, direct);
}

// Throughput counts destination pixels, not channel samples, so the figures for 3 and 4 channels
// are not the same work per pixel.
void benchResize(int sw, int sh, int dw, int dh, int ch, const char* what)
{
    std::vector<unsigned char> in(static_cast<size_t>(sw) * sh * ch), out(static_cast<size_t>(dw) * dh * ch);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<unsigned char>((i * 40503u) >> 8);
    const double library = bestSeconds(3, [&] {
        ImgHeader from = ImageLibrary::Describe(in.data(), sw, sh, ch);
        ImgHeader to = ImageLibrary::Describe(out.data(), dw, dh, ch);
        // The factors go in as destination before source, width and then height.
        ImageLibrary::Resize(&from, &to, dw, sw, dh, sh, kImgInterpolateCubic);
    });
    // Timed once only: each channel sample takes 16 source reads and 32 weight evaluations, about
    // 67 million reads for 1024 x 1024 x 4.
    const double direct = bestSeconds(1, [&] { directResize(in.data(), sw, sh, out.data(), dw, dh, ch); });
    report(what, double(dw) * dh, library, direct);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The default is the parent of the program's own folder; applicationDirPath() needs the
    // application object made above.
    QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
    bench::CommandLine line;
    line.positionals({{"library-folder", bench::text(folder)}}, "the folder of ipl.dll and iplpx.dll");
    if (!line.read(argc, argv))
        return line.exitStatus();
    // Lives until main returns, which keeps the functions bound through all the benchmarks.
    ImageLibraryModules modules;
    if (!modules.Load(folder)) {
        std::fprintf(stderr, "cannot load the image library from %s: %s\n", qPrintable(folder),
                     qPrintable(modules.error()));
        return 1;
    }
    benchGaussian();
    // One enlargement and one reduction. The direct version reads 4 x 4 pixels in both cases; its
    // kernel is not widened for shrinking.
    benchResize(512, 512, 1024, 1024, 4, "cubic resize 512x512 -> 1024x1024, 4 channels");
    benchResize(512, 512, 300, 300, 3, "cubic resize 512x512 -> 300x300, 3 channels");
    return 0;
}
