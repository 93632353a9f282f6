// The frame compressor, checked by decoding its streams with DCMTK's own decoder.

#include "common/jpeg/LosslessJpegCompressor.h"
#include "common/jpeg/tests/DcmtkLosslessDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using common::CompressFrameJpeg;
using common::ConditionFrameSamples;
using common::kJpegLosslessFirstOrder;
using common::kJpegLosslessReduced;
using common::kJpegLossyQuality80;

namespace {

// The fixed seed gives the same frame on every run, so a failure can be repeated. Samples span all
// 16 bits, which makes neighbours unrelated and their differences large.
std::vector<quint16> NoiseFrame(int columns, int rows)
{
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> value(0, 65535);
    std::vector<quint16> frame(std::size_t(columns) * std::size_t(rows));
    for (quint16& sample : frame)
        sample = quint16(value(generator));
    return frame;
}

// Looks for two adjacent bytes anywhere in the stream, which is enough to find a marker: in JPEG
// scan data a 0xFF byte is followed by a stuffed 0x00, so coded samples cannot imitate one.
// Writing the bound as i + 1 keeps an empty stream from wrapping the unsigned size.
bool Contains(const std::vector<quint8>& stream, quint8 first, quint8 second)
{
    for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
        if (stream[i] == first && stream[i + 1] == second)
            return true;
    }
    return false;
}

TEST(LosslessJpegCompressor, FlatFrameIsSmallLosslessJpeg)
{
    const std::vector<quint16> frame(512 * 512, 1234);
    std::vector<quint8> stream;
    const quint32 length = CompressFrameJpeg(frame.data(), stream, 512, 512, kJpegLosslessFirstOrder);
    ASSERT_GT(length, 0u);
    // After the first sample every difference is 0, so a sample costs about one bit: 262144 bits
    // are 32768 bytes, well under the limit of 52428.
    EXPECT_LT(length, 524288u / 10);
    EXPECT_EQ(stream.size(), length);
    EXPECT_EQ(stream[0], 0xFF);
    EXPECT_EQ(stream[1], 0xD8);
    EXPECT_TRUE(Contains(stream, 0xFF, 0xC3)) << "no lossless start-of-frame marker";
    EXPECT_EQ(DecodeLosslessWithDcmtk(stream, 512, 512), frame);
}

// Noise does not compress: the stream is longer than the frame and must still be whole.
TEST(LosslessJpegCompressor, NoiseGrowsBeyondTheFrameSizeAndStaysExact)
{
    const int columns = 61;  // odd sizes, so no row or block lines up by chance
    const int rows = 37;
    const std::vector<quint16> frame = NoiseFrame(columns, rows);
    std::vector<quint8> stream;
    const quint32 length = CompressFrameJpeg(frame.data(), stream, columns, rows, kJpegLosslessFirstOrder);
    EXPECT_GT(length, quint32(frame.size() * 2));
    // The compressor's length has to be even, as DICOM requires of encapsulated fragments, and the
    // decoder must still accept the stream with any padding.
    EXPECT_EQ(length % 2, 0u);
    EXPECT_EQ(DecodeLosslessWithDcmtk(stream, columns, rows), frame);
}

TEST(LosslessJpegCompressor, ReducedModeKeepsTheUpperElevenBits)
{
    const std::vector<quint16> frame = NoiseFrame(32, 32);
    std::vector<quint8> stream;
    ASSERT_GT(CompressFrameJpeg(frame.data(), stream, 32, 32, kJpegLosslessReduced), 0u);
    std::vector<quint16> expected = frame;
    // Clears the low five bits without rounding: 0x1234 becomes 0x1220. The loss happens before
    // coding, so the decoded frame must match this exactly.
    for (quint16& sample : expected)
        sample = quint16(sample & ~0x1F);
    EXPECT_EQ(DecodeLosslessWithDcmtk(stream, 32, 32), expected);
}

TEST(LosslessJpegCompressor, RefusesFramesWithoutSamples)
{
    const std::vector<quint16> frame(16, 0);
    // Starts with five bytes so that the empty check below shows that a refusal clears old
    // content.
    std::vector<quint8> stream(5, 1);
    EXPECT_EQ(CompressFrameJpeg(frame.data(), stream, 0, 4, kJpegLosslessFirstOrder), 0u);
    EXPECT_TRUE(stream.empty());
    EXPECT_EQ(CompressFrameJpeg(nullptr, stream, 4, 4, kJpegLosslessFirstOrder), 0u);
    // A side of 70000 exceeds the 65535 that a JPEG header can hold. The frame has just 16
    // samples, so the refusal must come before they are read.
    EXPECT_EQ(CompressFrameJpeg(frame.data(), stream, 70000, 1, kJpegLosslessFirstOrder), 0u);
}

TEST(LosslessJpegCompressor, ConditioningShiftsWrapsAndClamps)
{
    struct Case { quint16 in; int divisor; int offset; quint16 out; };
    // The sum wraps at 16 bits before it is clamped to 4095: 65535 + 1024 is 66559, which wraps to
    // 1023 and stays there, while 3072 + 1024 is 4096 and is clamped. 3071 reaches the limit
    // exactly.
    const Case cases[] = {
        {0, 1, 1024, 1024},      {3071, 1, 1024, 4095}, {3072, 1, 1024, 4095},
        {65535, 1, 1024, 1023},  {8000, 2, 0, 4000},    {10000, 2, 0, 4095},
    };
    for (const Case& c : cases) {
        quint16 sample = c.in;
        ConditionFrameSamples(&sample, 1, c.divisor, c.offset);
        EXPECT_EQ(sample, c.out) << c.in << " / " << c.divisor << " + " << c.offset;
    }
}

TEST(LosslessJpegCompressor, LossyModeWritesABaselineFreeStream)
{
    const std::vector<quint16> frame(64 * 64, 500);
    std::vector<quint8> stream;
    ASSERT_GT(CompressFrameJpeg(frame.data(), stream, 64, 64, kJpegLossyQuality80), 0u);
    // Only the markers are checked here, since a lossy stream need not give back the exact
    // samples.
    EXPECT_EQ(stream[0], 0xFF);
    EXPECT_EQ(stream[1], 0xD8);
    EXPECT_TRUE(Contains(stream, 0xFF, 0xC1)) << "12-bit frames need the extended sequential process";
}

}  // namespace
