// Times the JPEG and TIFF exports of a 512 x 512 slice picture and of a 2244 x 2244
// rendered picture (the full-screen size) against libjpeg and libtiff writing the same
// final pixels straight to a file. Usage: export_bench [work-folder] [--repeat N]

#include "lumivol/export/ExportPicture.h"
#include "lumivol/export/JpegFileWriter.h"
#include "lumivol/export/TiffOut.h"
#include "lumivol/export/tests/WholeExportPictures.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

using namespace lumivol;
using exporttest::BgrPicture;
using exporttest::GreyPicture;

namespace {

using Clock = std::chrono::steady_clock;

struct Source {
    const char* name;
    int viewType;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel
    int width, height;
    // Borrows the pixels, so the reference is valid only while this Source lives and its vector is
    // not resized.
    DisplayPictureRef ref() const { return DisplayPictureRef{pixels.data(), width, height, 4}; }
};

// A CT-like slice: a head of soft tissue with a bright arch and noise, black around it
// and a black band at the bottom and right (trimmed by the exports).
Source MakeSlice()
{
    Source s{"slice 512x512", kExportAxial, {}, 512, 512};
    // All black to start with, so pixels the loops do not reach are blank for the exports.
    s.pixels.assign(size_t(512) * 512 * 4, 0);
    // A fixed seed, so that every run times the same picture.
    unsigned noise = 12345;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            // The head is the ellipse r <= 1, which ends at row 450 and column 470. That leaves 61
            // blank rows and 41 blank columns; by FindBlankEdge's rule 60 rows and 40 columns are
            // cut, and the JPEG becomes 472 x 452.
            const double u = (x - 250) / 220.0, v = (y - 250) / 200.0;
            const double r = u * u + v * v;
            noise = noise * 1103515245u + 12345u;
            // The top 5 bits of the noise add 0 to 31, giving greys of 90 to 121.
            int g = r > 1 ? 0 : 90 + int(noise >> 27);
            // A ring inside the head, cut off below row 269 by the test on v, which makes it an
            // arch. The top 3 bits add 0 to 7: 230 to 237.
            if (r < 0.7 && r > 0.5 && v < 0.1)
                g = 230 + int(noise >> 29);
            uint8_t* p = &s.pixels[(size_t(y) * 512 + size_t(x)) * 4];
            p[0] = p[1] = p[2] = uint8_t(g);
        }
    }
    return s;
}

// A shaded rendering in colour, smooth with fine detail, as the zoomed view shows it.
Source MakeRendering()
{
    // A multiple of 4, so the JPEG layout needs no padding.
    const int n = 2244;
    Source s{"rendered 2244x2244", kExportRendered, {}, n, n};
    s.pixels.assign(size_t(n) * size_t(n) * 4, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double u = (x - n / 2) / (n * 0.42), v = (y - n / 2) / (n * 0.4);
            const double r = u * u + v * v;
            // Leaves the surroundings black and keeps the square root below from a negative
            // argument.
            if (r > 1)
                continue;
            // The root is at most 1 and the ripple lies between 0.6 and 1, so the shade stays
            // within 0 to 1 and the products below fit a byte.
            const double shade = std::sqrt(1 - r) * (0.8 + 0.2 * std::sin(x * 0.05) * std::cos(y * 0.07));
            uint8_t* p = &s.pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
            p[0] = uint8_t(180 * shade);
            p[1] = uint8_t(200 * shade);
            p[2] = uint8_t(235 * shade);
        }
    }
    return s;
}

// libjpeg straight to a file, with the export's settings.
void ReferenceJpeg(const char* path, const BgrPicture& p)
{
    FILE* f = std::fopen(path, "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(p.width);
    c.image_height = JDIMENSION(p.height);
    // Three bytes a pixel here, while the export encodes the 4-byte source directly; the fourth
    // byte is ignored there, so both encode the same colours.
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    // Chroma keeps the 1 x 1 that jpeg_set_defaults gives it, which matches the factors the export
    // sets by hand.
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&p.bytes[size_t(c.next_scanline) * size_t(p.width) * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// libtiff straight to a file, with the export's tags.
void ReferenceTiff(const char* path, const GreyPicture& g)
{
    TIFF* t = TIFFOpen(path, "wl");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(g.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(g.height));
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_FILLORDER, 1);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    std::vector<uint16_t> line(size_t(g.width));
    for (int y = 0; y < g.height; ++y) {
        // Copied through a line buffer as the export does, both because libtiff may change the row
        // and so that the two sides do the same work.
        std::memcpy(line.data(), &g.values[size_t(y) * size_t(g.width)], line.size() * 2);
        TIFFWriteScanline(t, line.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
}

// The median time of one call, over `repeats` batches; a batch makes as many calls as
// fill about 50 ms, so that a coarse clock still measures small pictures.
template <typename F>
double Median(int repeats, F f)
{
    auto seconds = [](Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); };
    const auto first = Clock::now();
    f();
    // The first call sets the batch size and is not counted. A call of 4 ms gives int(12.5) = 12
    // calls a batch, one of 80 ms gives 0, raised to 1. The floor of 1e-6 s avoids a division by
    // zero and limits a batch to about 50000 calls.
    const int batch = std::max(1, int(0.05 / std::max(seconds(first), 1e-6)));
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        const auto a = Clock::now();
        for (int k = 0; k < batch; ++k)
            f();
        times.push_back(seconds(a) / batch);
    }
    return bench::median(times);
}

void Report(const char* what, double ours, double reference)
{
    // Times arrive in seconds and are printed in milliseconds. A ratio above 1 means the export is
    // slower: 5 ms against 4 ms prints 1.25x.
    std::printf("  %-8s reference %8.2f ms   export %8.2f ms   %.2fx\n", what, reference * 1e3, ours * 1e3,
                ours / reference);
}

}  // namespace

int main(int argc, char** argv)
{
    QString folder = QDir::tempPath() + "/export_bench";
    int repeats = 9;
    bench::CommandLine line;
    line.positionals({{"work-folder", bench::text(folder)}}, "where the files are written");
    line.option("--repeat", "N", bench::number(repeats, 1), "runs of each export, the median counts");
    if (!line.read(argc, argv))
        return line.exitStatus();
    QDir().mkpath(folder);
    // Kept in a variable because the timed calls use its constData() pointer, which is valid only
    // while the array lives.
    const QByteArray referencePath = QFile::encodeName(folder + "/reference.out");
    const QString ourPath = folder + "/export.out";
    std::printf("median of %d runs, files in %s\n", repeats, qPrintable(folder));
    for (const Source& s : {MakeSlice(), MakeRendering()}) {
        // With the full-screen view closed, the rendered picture would be cut to its central 512 x
        // 512; this keeps all 2244 x 2244 pixels.
        const bool fullScreen = s.viewType == kExportRendered;
        std::printf("%s\n", s.name);
        // The reference's final pixels are made outside the timing. It therefore measures encoding
        // and writing alone, while the export's time also includes planning and fetching the rows.
        const BgrPicture jpeg = exporttest::WholeJpegPicture(s.ref(), s.viewType, fullScreen);
        const double jpegReference = Median(repeats, [&] { ReferenceJpeg(referencePath.constData(), jpeg); });
        const double jpegOurs = Median(repeats, [&] {
            // A failed export ends the run, as its time would mean nothing.
            if (!WriteJpegFile(ourPath, s.ref(), PlanJpegPicture(s.ref(), s.viewType, fullScreen)))
                std::abort();
        });
        Report("JPEG", jpegOurs, jpegReference);

        const GreyPicture grey = exporttest::WholeTiffPicture(s.ref(), s.viewType);
        const double tiffReference = Median(repeats, [&] { ReferenceTiff(referencePath.constData(), grey); });
        const double tiffOurs = Median(repeats, [&] {
            const TiffLayout layout = PlanTiffPicture(s.ref(), s.viewType);
            // The fields not set below keep the defaults of CTiffOut: one band of unsigned 16-bit
            // samples and one row a strip, the same as the tags in ReferenceTiff.
            CTiffOut out;
            out.Width = uint32_t(layout.width);
            out.Length = uint32_t(layout.height);
            // Captures the source and the layout by reference, which holds because WriteTiff calls
            // it before this lambda returns.
            out.RowSource = [&](uint32_t row, void* line) {
                TiffPictureRow(s.ref(), layout.width, int(row), static_cast<uint16_t*>(line));
            };
            if (out.WriteTiff(ourPath) != 0)
                std::abort();
        });
        Report("TIFF", tiffOurs, tiffReference);
    }
    // Both formats share these two paths, so two removals clear everything written; the folder
    // itself stays.
    QFile::remove(QString::fromLocal8Bit(referencePath));
    QFile::remove(ourPath);
    return 0;
}
