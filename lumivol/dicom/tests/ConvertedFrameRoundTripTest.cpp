// The receiver's JPEG Lossless frames, read back by everyone who reads them: each frame
// of the table is compressed as the receiver compresses it, its markers are checked by a
// reader of this test's own, and it must decode bit-exact with DCMTK's codec in process,
// with the loader's decoder and with DCMTK's dcmdjpeg.

#include "common/jpeg/LosslessJpegCompressor.h"
#include "common/jpeg/tests/DcmtkLosslessDecode.h"
#include "lumivol/dicom/DirectFrameRead.h"
#include "lumivol/dicom/SingleFrameDecoderRegistration.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "testsupport/CtPhantom.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using common::CompressFrameJpeg;
using common::kJpegLosslessFirstOrder;

namespace lumivol {

namespace {

// One row of the test table. Only WriteObject reads bitsStored and isSigned, for the DICOM header:
// the compressor is given just the size and the 16-bit words, so the sample function itself must
// keep its values inside those bits.
struct FrameCase {
    const char* name;
    int columns;
    int rows;
    int bitsStored;
    bool isSigned;
    // Called once per pixel, row by row, with the frame's one generator. An empty function stands
    // for the CT phantom.
    std::function<quint16(int x, int y, std::mt19937&)> sample;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failure would show the struct
// as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<quint16(int, int, std::mt19937&)> Noise(int bits, bool isSigned)
{
    // Captured by value, because the returned function outlives this call.
    return [bits, isSigned](int, int, std::mt19937& generator) {
        // For 12 signed bits the range is -2048 to -2048 + 4096 - 1 = 2047. A sample of -1 becomes
        // 0xFFFF, so the bits above Bits Stored carry the sign.
        const int low = isSigned ? -(1 << (bits - 1)) : 0;
        std::uniform_int_distribution<int> value(low, low + (1 << bits) - 1);
        return quint16(value(generator));  // signed values as two's complement words
    };
}

std::function<quint16(int, int, std::mt19937&)> Constant(quint16 value)
{
    return [value](int, int, std::mt19937&) { return value; };
}

// The names become GoogleTest test names, so they must be unique and hold only letters, digits and
// underscores. A name also seeds its frame's noise: renaming a case changes its samples.
const FrameCase kCases[] = {
    {"noise_8_bits", 512, 512, 8, false, Noise(8, false)},
    {"noise_8_bits_signed", 512, 512, 8, true, Noise(8, true)},
    {"noise_12_bits", 512, 512, 12, false, Noise(12, false)},
    {"noise_12_bits_signed", 512, 512, 12, true, Noise(12, true)},
    {"noise_15_bits", 512, 512, 15, false, Noise(15, false)},
    {"noise_15_bits_signed", 512, 512, 15, true, Noise(15, true)},
    {"noise_16_bits", 512, 512, 16, false, Noise(16, false)},
    {"noise_16_bits_signed", 512, 512, 16, true, Noise(16, true)},
    {"all_0", 512, 512, 16, false, Constant(0)},
    {"all_FFFF", 512, 512, 16, false, Constant(0xFFFF)},
    {"one_row", 1000, 1, 16, false, Noise(16, false)},
    {"one_column", 1, 1000, 16, false, Noise(16, false)},
    {"odd_size", 333, 77, 12, false, Noise(12, false)},
    // Steps of 32768 between neighbours and rows: the difference category 16, which
    // has no extra bits.
    {"category_16", 64, 64, 16, false,
     [](int x, int y, std::mt19937&) { return quint16(((x + y) % 2) * 0x8000 + (y % 3 == 2 ? 0x7FFF : 0)); }},
    {"ct_phantom", 512, 512, 12, false, nullptr},
};

std::vector<quint16> MakeFrame(const FrameCase& c)
{
    // Seeded from the name, so a case gets the same samples whatever other cases run or in which
    // order.
    std::mt19937 generator(std::hash<std::string>{}(c.name));
    if (!c.sample) {
        // The row count is not passed on: a phantom case relies on getting columns x rows values
        // back, hence its square size.
        const std::vector<std::uint16_t> slice = testsupport::ctPhantomSlice(c.columns, 7, generator);
        return std::vector<quint16>(slice.begin(), slice.end());
    }
    std::vector<quint16> frame;
    for (int y = 0; y < c.rows; ++y) {
        for (int x = 0; x < c.columns; ++x)
            frame.push_back(c.sample(x, y, generator));
    }
    return frame;
}

// --- An independent reader of the stream's markers (ITU-T T.81 Annex B) ---

struct Segment {
    quint8 marker;
    std::vector<quint8> body;  // without the length
};

// Big-endian, as all 16-bit numbers in a JPEG stream: the bytes 0x02 0x00 give 512.
quint32 Word(const std::vector<quint8>& bytes, std::size_t at)
{
    return quint32(bytes[at]) << 8 | bytes[at + 1];
}

// The segments in stream order, EOI last; the entropy-coded data after SOS is skipped
// (stuffed 0x00 and restart markers belong to it). Fails the test on a malformed stream.
std::vector<Segment> ReadSegments(const std::vector<quint8>& stream, std::size_t& end)
{
    std::vector<Segment> segments;
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and this function
    // has to return its segments.
    EXPECT_TRUE(stream.size() >= 4 && stream[0] == 0xFF && stream[1] == 0xD8) << "no SOI";
    std::size_t at = 2;
    while (at + 1 < stream.size()) {
        if (stream[at] != 0xFF) {
            ADD_FAILURE() << "no marker at byte " << at;
            break;
        }
        const quint8 marker = stream[at + 1];
        at += 2;
        // Going back one byte makes the second 0xFF the possible start of a marker: in FF FF C3
        // the next turn reads FF C3.
        if (marker == 0xFF) {  // a fill byte before a marker
            --at;
            continue;
        }
        // EOI has no length field, so it has to be handled before the length is read. The position
        // is already behind the marker, which is what the caller gets as the end.
        if (marker == 0xD9) {
            segments.push_back({marker, {}});
            break;
        }
        // The length counts its own two bytes: a length of 11 leaves a body of 9.
        const std::size_t length = Word(stream, at);
        segments.push_back({marker, std::vector<quint8>(stream.begin() + at + 2, stream.begin() + at + length)});
        at += length;
        if (marker == 0xDA) {
            // Stops on the 0xFF of the next real marker, so that the outer loop reads it: FF 00
            // and FF D3 are passed over, FF D9 ends the skip.
            while (at + 1 < stream.size()
                   && !(stream[at] == 0xFF && stream[at + 1] != 0 && (stream[at + 1] < 0xD0 || stream[at + 1] > 0xD7)))
                ++at;
        }
    }
    end = at;
    return segments;
}

void CheckMarkers(const std::vector<quint8>& stream, int columns, int rows)
{
    std::size_t end = 0;
    const std::vector<Segment> segments = ReadSegments(stream, end);
    std::vector<quint8> order;
    for (const Segment& s : segments)
        order.push_back(s.marker);
    // Must be an ASSERT: the checks below take the segments by position. It also rejects any
    // additional segment, such as a restart interval or a second table.
    ASSERT_EQ(order, (std::vector<quint8>{0xC3, 0xC4, 0xDA, 0xD9})) << "SOF3, one DHT, SOS, EOI";
    // Behind EOI at most the one zero byte that makes the length even.
    EXPECT_LE(stream.size() - end, 1u);
    // DICOM wants items of even length, and WriteObject puts the stream into its fragment without
    // padding it.
    EXPECT_EQ(stream.size() % 2, 0u);

    // Precision (1 byte), lines (2), samples per line (2), component count (1), then three bytes
    // for the one component: 9 in all.
    const std::vector<quint8>& sof = segments[0].body;
    ASSERT_EQ(sof.size(), 9u);
    // 16 for every case, also for those with 8 or 12 bits stored.
    EXPECT_EQ(sof[0], 16) << "sample precision";
    EXPECT_EQ(Word(sof, 1), quint32(rows));
    EXPECT_EQ(Word(sof, 3), quint32(columns));
    EXPECT_EQ(sof[5], 1) << "one component";
    EXPECT_EQ(sof[7], 0x11) << "sampling 1x1";

    const std::vector<quint8>& dht = segments[1].body;
    ASSERT_GE(dht.size(), 17u);
    EXPECT_EQ(dht[0], 0x00) << "one table: class 0, number 0";
    // Byte 0 is class and number, bytes 1 to 16 count the codes of each length, and one category
    // byte follows for each code. With 5 codes the body has 17 + 5 = 22 bytes.
    std::size_t codes = 0;
    for (int i = 1; i <= 16; ++i)
        codes += dht[i];
    EXPECT_EQ(dht.size(), 17 + codes) << "exactly one table in the segment";
    for (std::size_t i = 17; i < dht.size(); ++i)
        EXPECT_LE(dht[i], 16) << "a difference category";

    const std::vector<quint8>& sos = segments[2].body;
    ASSERT_EQ(sos.size(), 6u);
    EXPECT_EQ(sos[0], 1) << "one component in the scan";
    EXPECT_EQ(sos[1], 1);
    EXPECT_EQ(sos[2], 0x00) << "table 0";
    // Prediction from the left neighbour, which the transfer syntax that WriteObject declares
    // demands.
    EXPECT_EQ(sos[3], 1) << "predictor 1";
    EXPECT_EQ(sos[4], 0);
    // A point transform would drop low bits, and the frame could not come back bit-exact.
    EXPECT_EQ(sos[5], 0x00) << "point transform 0";
}

// --- The three decoders ---

// A CT object that holds the stream as the receiver files it: one fragment behind an
// empty offset table.
QString WriteObject(const QString& path, const FrameCase& c, const std::vector<quint8>& stream)
{
    samplect::CtFields fields;
    fields.sopInstanceUid = "1.2.826.0.1.3680043.10.1321.55.1";
    fields.columns = c.columns;
    fields.rows = c.rows;
    fields.bitsStored = c.bitsStored;
    fields.signedSamples = c.isSigned;
    // DcmFileFormat copies the data set by default, so the temporary may go at the end of this
    // statement.
    DcmFileFormat file(samplect::makeCtDataset(fields, nullptr, 0).get());
    DcmDataset& d = *file.getDataset();
    auto* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
    // The offset table is the first item of the sequence and must be inserted before the fragment,
    // even when empty.
    sequence->insert(new DcmPixelItem(DCM_PixelItemTag));
    auto* fragment = new DcmPixelItem(DCM_PixelItemTag);
    fragment->putUint8Array(stream.data(), Uint32(stream.size()));
    sequence->insert(fragment);
    auto* pixelData = new DcmPixelData(DCM_PixelData);
    // The pixel data takes over the sequence, and the data set then takes over the pixel data, so
    // nothing is deleted here.
    pixelData->putOriginalRepresentation(EXS_JPEGProcess14SV1, nullptr, sequence);
    d.insert(pixelData);
    // The same transfer syntax as the representation put in above, so the stream is written as it
    // is, without being coded again.
    const OFCondition saved = file.saveFile(path.toUtf8().constData(), EXS_JPEGProcess14SV1);
    EXPECT_TRUE(saved.good()) << saved.text();
    return path;
}

std::vector<quint16> DecodeAsTheLoader(const QString& path, std::size_t values)
{
    DcmFileFormat file;
    EXPECT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    // A named variable, so that it lives until the read is done.
    SingleFrameDecoderScope decoders;
    // Starts as zeros: in the case all_0 only the returned flag would show a failed read.
    std::vector<quint16> slice(values);
    EXPECT_TRUE(ReadFrameIntoSlice(*file.getDataset(), reinterpret_cast<qint16*>(slice.data()), values));
    return slice;
}

class ConvertedFrameRoundTrip : public testing::TestWithParam<FrameCase> {};

TEST_P(ConvertedFrameRoundTrip, DecodesBitExactEverywhere)
{
    const FrameCase& c = GetParam();
    const std::vector<quint16> frame = MakeFrame(c);
    std::vector<quint8> stream;
    // Nothing below makes sense without a stream, so a result of 0 ends the test.
    ASSERT_GT(CompressFrameJpeg(frame.data(), stream, c.columns, c.rows, kJpegLosslessFirstOrder), 0u);
    // A failed ASSERT in there leaves only that function: the decoders still run and show whether
    // they accept the stream.
    CheckMarkers(stream, c.columns, c.rows);

    EXPECT_EQ(DecodeLosslessWithDcmtk(stream, c.columns, c.rows), frame) << "DCMTK in process";
    // The first decoder took the bare stream. The other two read this file, so they also depend on
    // the header and the fragment.
    const QString path = WriteObject(dicomtest::newFolder("object") + "/frame.dcm", c, stream);
    EXPECT_EQ(DecodeAsTheLoader(path, frame.size()), frame) << "the loader's decoder";
    const std::vector<std::uint16_t> reference = dicomtest::referencePixels(path);
    EXPECT_EQ(std::vector<quint16>(reference.begin(), reference.end()), frame) << "dcmdjpeg";
}

INSTANTIATE_TEST_SUITE_P(Frames, ConvertedFrameRoundTrip, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lumivol
