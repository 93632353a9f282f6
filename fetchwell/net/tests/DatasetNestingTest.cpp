// The scan that keeps data sets nested too deep away from DCMTK's parser.

#include "DatasetNesting.h"
#include "RawAssociation.h"
#include "DcmtkDataSetReceiver.h"

#include "fetchwell/net/AcceptorTable.h"

#include <dcmtk/dcmdata/dcdatset.h>

#include <QByteArray>

#include <algorithm>

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

using testpeer::Le32;

const QByteArray kSequenceOpen = QByteArray::fromHex("08001511" "5351" "0000" "ffffffff");
const QByteArray kItemOpen = QByteArray::fromHex("feff00e0ffffffff");
const QByteArray kItemClose = QByteArray::fromHex("feff0de000000000");
const QByteArray kSequenceClose = QByteArray::fromHex("feffdde000000000");
const QByteArray kModality = QByteArray::fromHex("08006000" "4353" "0200") + "CT";

// `depth` sequences of undefined length, one item each, around one element.
QByteArray Undefined(int depth)
{
    return (kSequenceOpen + kItemOpen).repeated(depth) + kModality + (kItemClose + kSequenceClose).repeated(depth);
}

// The same in Implicit VR with defined lengths, as a dictionary-less reader sees it.
QByteArray ImplicitDefined(int depth)
{
    QByteArray inner = QByteArray::fromHex("08006000") + Le32(2) + "CT";
    for (int i = 0; i < depth; ++i) {
        const QByteArray item = QByteArray::fromHex("feff00e0") + Le32(quint32(inner.size())) + inner;
        inner = QByteArray::fromHex("08001511") + Le32(quint32(item.size())) + item;
    }
    return inner;
}

// A private element whose VR no edition knows: DCMTK reads a four-byte length after
// two reserved bytes for it. Its value looks like the start of a short element.
QByteArray UnknownVrElement()
{
    return QByteArray::fromHex("09001010" "5a5a" "0000") + Le32(6) + QByteArray::fromHex("0800" "5a5a" "0000");
}

// The bytes as received, in blocks of `blockSize` bytes.
std::vector<ByteBlock> Blocks(const QByteArray& bytes, int blockSize)
{
    std::vector<ByteBlock> blocks;
    for (int offset = 0; offset < bytes.size(); offset += blockSize)
        blocks.push_back({reinterpret_cast<const unsigned char*>(bytes.constData()) + offset,
                          std::size_t(std::min(blockSize, int(bytes.size()) - offset))});
    return blocks;
}

NestingScan Scan(const QByteArray& bytes, bool explicitVr, int limit, int blockSize)
{
    return ScanNesting(Blocks(bytes, blockSize), explicitVr, limit);
}

ReceivedBytes Received(const QByteArray& bytes)
{
    ReceivedBytes received;
    received.Start(kMaxReceivedObjectBytes);
    received.Append(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
    return received;
}

TEST(DatasetNesting, CountsSequencesWhateverTheirEncodingAndRefusesWhatItCannotFollow)
{
    // Encapsulated pixel data: fragments whose bytes look like nested items.
    const QByteArray fragment = kItemOpen.left(4) + Le32(16) + (kItemOpen + kItemOpen);
    const QByteArray pixels = QByteArray::fromHex("e07f1000" "4f42" "0000" "ffffffff") + kItemOpen.left(4) + Le32(0)
        + fragment.repeated(50) + kSequenceClose;
    constexpr NestingScan kFine = NestingScan::kWithinLimit;
    constexpr NestingScan kDeep = NestingScan::kTooDeep;
    constexpr NestingScan kUnreadable = NestingScan::kUnreadable;
    struct Case { const char* name; QByteArray bytes; bool explicitVr; int limit; NestingScan result; };
    const Case cases[] = {
        {"flat", kModality, true, 0, kFine},
        {"undefined lengths at the limit", Undefined(5), true, 5, kFine},
        {"undefined lengths past the limit", Undefined(6), true, 5, kDeep},
        {"ten thousand deep", Undefined(10000), true, 100, kDeep},
        {"implicit, defined lengths at the limit", ImplicitDefined(5), false, 5, kFine},
        {"implicit, defined lengths past the limit", ImplicitDefined(6), false, 5, kDeep},
        {"fragments are not looked into", kModality + pixels, true, 0, kFine},
        {"an unknown VR has a four-byte length", UnknownVrElement() + kModality, true, 0, kFine},
        {"ten thousand deep after an unknown VR", UnknownVrElement() + Undefined(10000), true, 100, kDeep},
        {"five thousand deep after an unknown VR", UnknownVrElement() + Undefined(5000), true, 100, kDeep},
        {"a VR that DCMTK reads by its own rules", QByteArray::fromHex("09001010" "7a7a" "0200") + "AB", true, 0,
         kUnreadable},
        {"truncated", Undefined(3).left(30), true, 5, kUnreadable},
        {"a length beyond the end", QByteArray::fromHex("08006000") + Le32(1000000), false, 0, kUnreadable},
        {"a stray sequence delimiter", kModality + kSequenceClose + Undefined(200), true, 100, kUnreadable},
        {"an item outside a sequence", kItemOpen + kModality + kItemClose, true, 0, kUnreadable},
        {"empty", QByteArray(), true, 0, kFine},
    };
    // However the bytes came in blocks: one, or many that cut every header apart.
    for (int blockSize : {1 << 30, 5})
        for (const Case& c : cases)
            EXPECT_EQ(Scan(c.bytes, c.explicitVr, c.limit, blockSize), c.result) << c.name << ", blocks of " << blockSize;
}

// What DCMTK's parser would follow thousands of calls deep never reaches it.
TEST(DatasetNesting, ParsingRefusesWhatIsTooDeepOrCannotBeFollowed)
{
    struct Case { const char* name; QByteArray bytes; const char* refusal; };
    const Case cases[] = {
        {"ten thousand deep after an unknown VR", UnknownVrElement() + Undefined(10000), "nested deeper than 100"},
        {"five thousand deep after an unknown VR", UnknownVrElement() + Undefined(5000), "nested deeper than 100"},
        {"a VR that DCMTK reads by its own rules",
         QByteArray::fromHex("09001010" "3f3f" "0000") + Le32(6) + Undefined(10000), "cannot be followed"},
    };
    for (const Case& c : cases) {
        ReceivedBytes bytes = Received(c.bytes);
        std::unique_ptr<DcmDataset> dataset;
        const OFCondition result = ParseDataSet(bytes, EXS_LittleEndianExplicit, dataset);
        EXPECT_TRUE(result.bad()) << c.name;
        EXPECT_NE(std::string(result.text()).find(c.refusal), std::string::npos) << c.name << ": " << result.text();
        EXPECT_FALSE(dataset) << c.name;
    }
    ReceivedBytes flat = Received(UnknownVrElement() + kModality + Undefined(3));
    std::unique_ptr<DcmDataset> dataset;
    EXPECT_TRUE(ParseDataSet(flat, EXS_LittleEndianExplicit, dataset).good());
    EXPECT_TRUE(dataset);
}

// The parser takes the blocks one after another; values and headers that cross from
// one block into the next come out whole.
TEST(DatasetNesting, ADataSetOfManyBlocksParsesWhole)
{
    QByteArray pixels(int(ReceivedBytes::kBlockBytes * 2 + 6), '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 7);
    const QByteArray bytes = kModality + QByteArray::fromHex("e07f1000" "4f42" "0000") + Le32(quint32(pixels.size()))
        + pixels + QByteArray::fromHex("e17f1000" "4c4f" "0200") + "ok";
    ReceivedBytes received = Received(bytes);
    std::unique_ptr<DcmDataset> dataset;
    ASSERT_TRUE(ParseDataSet(received, EXS_LittleEndianExplicit, dataset).good());
    const Uint8* read = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(dataset->findAndGetUint8Array(DcmTagKey(0x7FE0, 0x0010), read, &count).good());
    ASSERT_EQ(count, static_cast<unsigned long>(pixels.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read), pixels.size()), pixels);
    EXPECT_TRUE(dataset->tagExists(DcmTagKey(0x7FE1, 0x0010)));
}

}  // namespace

}  // namespace fetchwell
