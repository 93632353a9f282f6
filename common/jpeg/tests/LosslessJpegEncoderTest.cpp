// The lossless encoder at every precision, decoded by DCMTK's 16-bit decoder in process.
// (The compressor's streams go through the loader and dcmdjpeg in the loader's tests.)

#include "common/jpeg/DcmtkFrameCompressor.h"
#include "common/jpeg/LosslessJpegEncoder.h"
#include "common/jpeg/tests/DcmtkLosslessDecode.h"


#include <gtest/gtest.h>

#include <random>

using common::CompressFrameWithDcmtk;
using common::EncodeLosslessJpeg;

namespace {

// Seeding with the precision gives each depth its own repeatable frame. Values run up to the
// largest that fits: 255 for 8 bits, 65535 for 16.
std::vector<quint16> Noise(int columns, int rows, int precision)
{
    std::mt19937 generator{quint32(precision)};
    std::uniform_int_distribution<int> value(0, (1 << precision) - 1);
    std::vector<quint16> frame(std::size_t(columns) * std::size_t(rows));
    for (quint16& sample : frame)
        sample = quint16(value(generator));
    return frame;
}

TEST(LosslessJpegEncoder, EveryPrecisionDecodesBitExact)
{
    // 2 and 16 are the ends of the accepted range.
    for (int precision : {2, 8, 12, 15, 16}) {
        SCOPED_TRACE(precision);
        const std::vector<quint16> frame = Noise(67, 41, precision);
        std::vector<quint8> stream;
        ASSERT_TRUE(EncodeLosslessJpeg(frame.data(), 67, 41, precision, stream));
        // Offset 6 follows from SOI (2 bytes), the SOF3 marker (2) and its segment length (2), so
        // this also requires SOF3 to come directly after SOI.
        EXPECT_EQ(stream[6], precision) << "SOF3 sample precision";
        EXPECT_EQ(DecodeLosslessWithDcmtk(stream, 67, 41), frame);
    }
}

// DCMTK's codec writes the same scan with the same optimal table; only its JFIF marker
// segment (18 bytes) and a fill byte differ.
TEST(LosslessJpegEncoder, StreamIsAsShortAsDcmtks)
{
    std::mt19937 generator(5);
    // Neighbouring samples differ by little, so a few categories dominate and the choice of code
    // lengths shows in the size. Zero lies 50 deviations below the mean, so the conversion to
    // quint16 stays in range.
    std::normal_distribution<double> noise(2000, 40);
    std::vector<quint16> frame(300 * 200);
    for (quint16& sample : frame)
        sample = quint16(noise(generator));
    std::vector<quint8> ours;
    std::vector<quint8> dcmtk;
    ASSERT_TRUE(EncodeLosslessJpeg(frame.data(), 300, 200, 16, ours));
    ASSERT_TRUE(CompressFrameWithDcmtk(frame.data(), dcmtk, 300, 200, 0));
    // With a DCMTK stream of 50018 bytes, ours must have between 49980 and 50000. The 20 is added
    // on the left instead of subtracted on the right, which leaves room for small differences in
    // padding.
    EXPECT_LE(ours.size(), dcmtk.size() - 18);
    EXPECT_GE(ours.size() + 20, dcmtk.size() - 18);
}

TEST(LosslessJpegEncoder, RefusesWhatItCannotEncode)
{
    // 0x0100 is 256, the smallest value that needs nine bits: it fits the 16-bit cases and fails
    // the 8-bit one.
    const std::vector<quint16> frame(16, 0x0100);
    struct Case {
        const char* what;
        const quint16* samples;
        int columns;
        int rows;
        int precision;
    };
    const Case cases[] = {
        {"no samples", nullptr, 4, 4, 16},      {"no columns", frame.data(), 0, 4, 16},
        {"too many rows", frame.data(), 1, 65536, 16}, {"precision 1", frame.data(), 4, 4, 1},
        {"precision 17", frame.data(), 4, 4, 17},  {"a sample above 8 bits", frame.data(), 4, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Old bytes in the vector show that a refusal empties it.
        std::vector<quint8> stream(3, 1);
        EXPECT_FALSE(EncodeLosslessJpeg(c.samples, c.columns, c.rows, c.precision, stream));
        EXPECT_TRUE(stream.empty());
    }
}

}  // namespace
