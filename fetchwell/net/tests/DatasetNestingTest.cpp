// The scan that keeps data sets nested too deep away from DCMTK's parser, on the cases
// that passed it or were refused wrongly before it read elements as the parser does
// (NestingAgreementTest holds it against the parser on a generated table), and the
// received bytes it looks at.

#include "DatasetNesting.h"
#include "DcmtkDataSetParser.h"
#include "DcmtkDataSetReceiver.h"
#include "DicomEncoder.h"

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DeepStack.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <QByteArray>
#include <QDataStream>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

using testpeer::DicomEncoder;
using testpeer::kUndefined;

const DicomEncoder kExplicit(EXS_LittleEndianExplicit);
const DicomEncoder kImplicit(EXS_LittleEndianImplicit);
const DicomEncoder kBigEndian(EXS_BigEndianExplicit);

// A binary value of `vr` whose bytes start like an item holding nested sequences.
QByteArray ValueStartingWithAnItem(const DicomEncoder& encoder, quint16 group, quint16 element, const char* vr)
{
    return encoder.Element(group, element, vr, encoder.Item(encoder.Nested(200, encoder.Flat())));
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

ReceivedBytes Received(const QByteArray& bytes)
{
    ReceivedBytes received;
    received.Start(kMaxReceivedObjectBytes);
    received.Append(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
    return received;
}

TEST(DatasetNesting, OnlyWhatTheParserReadsAsASequenceCounts)
{
    constexpr NestingScan kFine = NestingScan::kWithinLimit;
    constexpr NestingScan kDeep = NestingScan::kTooDeep;
    constexpr NestingScan kUnreadable = NestingScan::kUnreadable;
    const QByteArray icon = kExplicit.Element(0x0088, 0x0200, "SQ", kExplicit.Item(kExplicit.DeepPixelData("UN", 7000)));
    struct Case { const char* name; E_TransferSyntax syntax; QByteArray bytes; NestingScan result; };
    const Case cases[] = {
        {"Pixel Data as SQ, 7000 deep", EXS_LittleEndianExplicit, kExplicit.DeepPixelData("SQ", 7000), kDeep},
        {"Pixel Data as UN, 5000 deep", EXS_LittleEndianExplicit, kExplicit.DeepPixelData("UN", 5000), kDeep},
        {"Pixel Data of a VR no edition knows, 7000 deep", EXS_LittleEndianExplicit,
         kExplicit.DeepPixelData("ZZ", 7000), kDeep},
        {"Pixel Data as UN in an Icon Image Sequence", EXS_JPEGProcess14SV1, icon, kDeep},
        {"Pixel Data as OB: fragments, whatever they hold", EXS_JPEGProcess14SV1,
         kExplicit.DeepPixelData("OB", 7000), kFine},
        {"OB starting with an item", EXS_LittleEndianExplicit, ValueStartingWithAnItem(kExplicit, 0x0009, 0x1010, "OB"),
         kFine},
        {"OW starting with an item", EXS_LittleEndianExplicit, ValueStartingWithAnItem(kExplicit, 0x0009, 0x1010, "OW"),
         kFine},
        {"OF starting with an item", EXS_LittleEndianExplicit, ValueStartingWithAnItem(kExplicit, 0x0009, 0x1010, "OF"),
         kFine},
        {"UN of defined length starting with an item", EXS_LittleEndianExplicit,
         ValueStartingWithAnItem(kExplicit, 0x0009, 0x1010, "UN"), kFine},
        {"implicit, a text starting with an item", EXS_LittleEndianImplicit,
         ValueStartingWithAnItem(kImplicit, 0x0008, 0x0060, "--"), kFine},
        {"implicit, an unknown public tag of defined length starting with an item", EXS_LittleEndianImplicit,
         ValueStartingWithAnItem(kImplicit, 0x0008, 0x9999, "--"), kFine},
        // Without a creator for its block the parser reads it as a value of unknown VR.
        {"implicit, a private tag of defined length starting with an item", EXS_LittleEndianImplicit,
         ValueStartingWithAnItem(kImplicit, 0x0009, 0x1010, "--"), kFine},
        // After an element out of order, its VR depends on creators the scan may follow
        // wrongly: it is counted as the sequence it may be.
        {"implicit, a private tag starting with an item, after an element out of order", EXS_LittleEndianImplicit,
         kImplicit.Flat() + kImplicit.Flat() + ValueStartingWithAnItem(kImplicit, 0x0009, 0x1010, "--"), kDeep},
        {"implicit, a sequence of the dictionary of defined length", EXS_LittleEndianImplicit,
         ValueStartingWithAnItem(kImplicit, 0x0008, 0x1115, "--"), kDeep},
        {"big endian, 200 deep", EXS_BigEndianExplicit, kBigEndian.Nested(200, kBigEndian.Flat()), kDeep},
        {"big endian, at the limit", EXS_BigEndianExplicit, kBigEndian.Nested(100, kBigEndian.Flat()), kFine},
        {"the parser stops at an item delimiter on the top level", EXS_LittleEndianExplicit,
         kExplicit.Flat() + QByteArray::fromHex("feff0de000000000") + "whatever follows", kFine},
        {"deflated: not the bytes the parser reads", EXS_DeflatedLittleEndianExplicit, kExplicit.Flat(), kUnreadable},
        {"a stray sequence delimiter", EXS_LittleEndianExplicit, kExplicit.Flat() + kExplicit.SequenceDelimiter(),
         kUnreadable},
        {"an item outside a sequence", EXS_LittleEndianExplicit, kExplicit.Item(kExplicit.Flat()), kUnreadable},
        {"truncated", EXS_LittleEndianExplicit, kExplicit.Nested(3, kExplicit.Flat()).left(30), kUnreadable},
        {"a length beyond the end", EXS_LittleEndianImplicit, kImplicit.Header(0x0008, 0x0060, "--", 1000000),
         kUnreadable},
        {"empty", EXS_LittleEndianExplicit, QByteArray(), kFine},
    };
    // However the bytes came in blocks: one, or many that cut every header apart.
    for (int blockSize : {1 << 30, 5, 1})
        for (const Case& c : cases)
            EXPECT_EQ(ScanNesting(Blocks(c.bytes, blockSize), c.syntax, kMaxSequenceNesting).scan, c.result)
                << c.name << ", blocks of " << blockSize;
}

// `count` private elements of Implicit VR in ascending order whose values start so.
QByteArray ManyValuesStartingWith(const QByteArray& start, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += kImplicit.Element(0x0009, quint16(0x1000 + i), "--", start);
    return bytes;
}

// Private elements of Implicit VR read as the parser reads them: where its creators make
// its reading certain, and where the element read as a sequence would not end where its
// value does. Both were refused, and so were whole series that held one such object.
TEST(DatasetNesting, ValidPrivateElementsOfImplicitVrAreLetThrough)
{
    // (0021,"FDMS 1.0",80) is OB in DCMTK's private dictionary.
    const QByteArray creator = kImplicit.Element(0x0021, 0x0010, "--", "FDMS 1.0");
    const QByteArray undefinedItemStart = QByteArray::fromHex("feff00e0ffffffff");
    // Read as a sequence, its item would hold the next element too.
    const QByteArray obValue = undefinedItemStart + kImplicit.Flat();
    const QByteArray privateOb =
        kImplicit.Element(0x0021, 0x1080, "--", obValue) + kImplicit.Element(0x0023, 0x0010, "--", "NEXT");
    const QByteArray privateText = kImplicit.Element(0x0009, 0x1010, "--", "ABCD");
    const QByteArray outOfOrder = kImplicit.Flat() + kImplicit.Flat();
    struct Case { const char* name; QByteArray bytes; NestingScan result; };
    const Case cases[] = {
        {"an OB of its creator that starts with an item of undefined length", kImplicit.Flat() + creator + privateOb,
         NestingScan::kWithinLimit},
        {"the same after an element out of order", outOfOrder + creator + privateOb, NestingScan::kWithinLimit},
        {"private values starting with an item of undefined length, after an element out of order",
         outOfOrder + ManyValuesStartingWith(undefinedItemStart, 50), NestingScan::kWithinLimit},
        {"a text in the innermost item, nested as deep as allowed",
         kImplicit.Nested(kMaxSequenceNesting, kImplicit.Flat() + privateText), NestingScan::kWithinLimit},
        {"the same after an element out of order",
         kImplicit.Nested(kMaxSequenceNesting, outOfOrder + privateText), NestingScan::kWithinLimit},
        // Read as the sequence it may be, an empty value is an empty sequence: a level
        // deeper, which the parser's reading may be.
        {"an empty value after an element out of order, nested as deep as allowed",
         kImplicit.Nested(kMaxSequenceNesting, outOfOrder + kImplicit.Element(0x0009, 0x1010, "--", "")),
         NestingScan::kTooDeep},
        {"the same one level less deep",
         kImplicit.Nested(kMaxSequenceNesting - 1, outOfOrder + kImplicit.Element(0x0009, 0x1010, "--", "")),
         NestingScan::kWithinLimit},
    };
    for (const Case& c : cases) {
        const NestingVerdict verdict =
            ScanNesting(Blocks(c.bytes, 1 << 30), EXS_LittleEndianImplicit, kMaxSequenceNesting);
        EXPECT_EQ(verdict.scan, c.result) << c.name << ": " << verdict.reason;
    }
    // The object the receiver files holds the value as it came.
    ReceivedBytes received = Received(kImplicit.Flat() + creator + privateOb);
    std::unique_ptr<DcmDataset> dataset;
    const OFCondition parsed = ParseDataSet(received, EXS_LittleEndianImplicit, dataset);
    ASSERT_TRUE(parsed.good()) << parsed.text();
    const Uint8* value = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(dataset->findAndGetUint8Array(DcmTagKey(0x0021, 0x1080), value, &count).good());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(value), int(count)), obValue);
}

// DCMTK's parser puts each element that comes below an earlier one of its item into
// place by a search through the item, and looks every private element's creator up in
// a list of the item's creators: elements in descending order, many private elements
// after their item's highest tag (a creator), or many creators cost it time in the
// square of their count. A few an item pass; more are refused before the parse.
TEST(DatasetNesting, ItemsThatCostTheParserMoreThanLinearTimeAreRefused)
{
    const auto descending = [](const DicomEncoder& encoder, int count) {
        QByteArray bytes;
        for (int i = count; i >= 0; --i)
            bytes += encoder.Element(0x0010, quint16(0x1000 + i), "LO", "AB");
        return bytes;
    };
    const QByteArray creatorLast = [] {
        QByteArray bytes = kImplicit.Element(0x0011, 0x0010, "--", "LAST");
        for (int i = 0; i <= kMaxElementsOutOfOrder; ++i)
            bytes += kImplicit.Element(0x0009, quint16(0x1000 + i), "--", "ABCD");
        return bytes;
    }();
    const auto creators = [](int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += kExplicit.Element(quint16(0x0009 + 2 * (i / 240)), quint16(0x0010 + i % 240), "LO", "MAKER ");
        return bytes + kExplicit.Element(0x7FE1, 0x1000, "LO", "AB");
    };
    const int allowed = kMaxElementsOutOfOrder;
    const char* const outOfOrder = "out of ascending tag order";
    struct Case { const char* name; E_TransferSyntax syntax; QByteArray bytes; const char* refusal; };
    const Case cases[] = {
        {"as many out of order as allowed", EXS_LittleEndianExplicit, descending(kExplicit, allowed), nullptr},
        {"one more", EXS_LittleEndianExplicit, descending(kExplicit, allowed + 1), outOfOrder},
        {"one more, in an item", EXS_LittleEndianExplicit, kExplicit.Nested(1, descending(kExplicit, allowed + 1)),
         outOfOrder},
        {"as many as allowed in each of two items", EXS_LittleEndianExplicit,
         kExplicit.Undefined(0x0008, 0x1115, "SQ",
                             kExplicit.UndefinedItem(descending(kExplicit, allowed))
                                 + kExplicit.UndefinedItem(descending(kExplicit, allowed))),
         nullptr},
        {"the same tag again and again", EXS_LittleEndianExplicit, QByteArray(kExplicit.Flat()).repeated(allowed + 2),
         outOfOrder},
        {"private elements after a creator of the highest tag", EXS_LittleEndianImplicit, creatorLast, outOfOrder},
        {"as many private creators as allowed", EXS_LittleEndianExplicit, creators(kMaxPrivateCreators), nullptr},
        {"one more", EXS_LittleEndianExplicit, creators(kMaxPrivateCreators + 1), "private creators"},
    };
    for (const Case& c : cases) {
        ReceivedBytes received = Received(c.bytes);
        std::unique_ptr<DcmDataset> dataset;
        const OFCondition result = ParseDataSet(received, c.syntax, dataset);
        EXPECT_EQ(result.bad(), c.refusal != nullptr) << c.name << ": " << result.text();
        if (c.refusal) {
            EXPECT_FALSE(dataset) << c.name;
            EXPECT_NE(std::string(result.text()).find(c.refusal), std::string::npos) << c.name << ": " << result.text();
        }
    }
}

// One sequence of a hundred thousand empty items (0.8 MB) is read whole and counted one
// level deep (the walk that counted it took seconds of the receiver's time).
TEST(DatasetNesting, AWideSequenceIsReadWhole)
{
    QByteArray items;
    for (int i = 0; i < 100000; ++i)
        items += kExplicit.Item(QByteArray());
    ReceivedBytes received = Received(kExplicit.Flat() + kExplicit.Undefined(0x0008, 0x1115, "SQ", items));
    std::unique_ptr<DcmDataset> dataset;
    const OFCondition parsed = ParseDataSet(received, EXS_LittleEndianExplicit, dataset);
    ASSERT_TRUE(parsed.good()) << parsed.text();
    DcmSequenceOfItems* sequence = nullptr;
    ASSERT_TRUE(dataset->findAndGetSequence(DcmTagKey(0x0008, 0x1115), sequence).good());
    EXPECT_EQ(sequence->card(), 100000u);
    EXPECT_EQ(SequenceDepth(*dataset), 1);
}

// What DCMTK's parser would follow thousands of calls deep never reaches it.
TEST(DatasetNesting, ParsingRefusesWhatIsTooDeepOrCannotBeFollowed)
{
    struct Case { const char* name; E_TransferSyntax syntax; QByteArray bytes; const char* refusal; };
    const Case cases[] = {
        {"Pixel Data as SQ, 10000 deep", EXS_LittleEndianExplicit, kExplicit.DeepPixelData("SQ", 10000),
         "sequences nested deeper than 100 levels"},
        {"deflated", EXS_DeflatedLittleEndianExplicit, kExplicit.Flat(), "Deflated"},
    };
    for (const Case& c : cases) {
        ReceivedBytes bytes = Received(c.bytes);
        std::unique_ptr<DcmDataset> dataset;
        const OFCondition result = ParseDataSet(bytes, c.syntax, dataset);
        EXPECT_TRUE(result.bad()) << c.name;
        EXPECT_NE(std::string(result.text()).find(c.refusal), std::string::npos) << c.name << ": " << result.text();
        EXPECT_FALSE(dataset) << c.name;
    }
    ReceivedBytes flat = Received(ValueStartingWithAnItem(kExplicit, 0x0009, 0x1010, "OB"));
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
    const QByteArray bytes = kExplicit.Flat() + kExplicit.Element(0x7FE0, 0x0010, "OB", pixels)
        + kExplicit.Element(0x7FE1, 0x0010, "LO", "ok");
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

// Encapsulated Pixel Data in a native transfer syntax, which DCMTK reads whole from a
// file: the parser failed when a block of the received bytes ended inside a fragment,
// a fragment's header or the sequence delimiter.
TEST(DatasetNesting, EncapsulatedPixelDataInANativeSyntaxParsesWhateverTheBlocks)
{
    const QByteArray pixelsStart = kExplicit.Header(0x7FE0, 0x0010, "OB", kUndefined) + kExplicit.Item("");
    const QByteArray lastFragment = "last";
    const int frameBytes = int(ReceivedBytes::kBlockBytes) - 4096;
    const QByteArray frame(frameBytes, 'f');
    // A text before the pixels, of 0 to 48 bytes, moves the end of the first block from
    // 24 bytes before the end of the long fragment to 24 bytes after it: in it, in the
    // next fragment's header and value, in the delimiter.
    const int beforeFrame = kExplicit.Flat().size() + 8 + pixelsStart.size() + 8;
    for (int padding = 0; padding <= 48; ++padding) {
        const QByteArray filler(int(ReceivedBytes::kBlockBytes) - beforeFrame - frameBytes - 24 + padding, 'p');
        const QByteArray bytes = kExplicit.Flat() + kExplicit.Element(0x0008, 0x0070, "LO", filler) + pixelsStart
            + kExplicit.Item(frame) + kExplicit.Item(lastFragment) + kExplicit.SequenceDelimiter()
            + kExplicit.Element(0x7FE1, 0x0010, "LO", "ok");
        SCOPED_TRACE("the first block ends " + std::to_string(24 - padding) + " bytes after the long fragment");
        ReceivedBytes received = Received(bytes);
        std::unique_ptr<DcmDataset> dataset;
        const OFCondition parsed = ParseDataSet(received, EXS_LittleEndianExplicit, dataset);
        ASSERT_TRUE(parsed.good()) << parsed.text();
        DcmElement* element = nullptr;
        ASSERT_TRUE(dataset->findAndGetElement(DcmTagKey(0x7FE0, 0x0010), element).good());
        DcmPixelSequence* fragments = nullptr;
        ASSERT_TRUE(static_cast<DcmPixelData*>(element)
                        ->getEncapsulatedRepresentation(EXS_LittleEndianExplicit, nullptr, fragments)
                        .good());
        ASSERT_EQ(fragments->card(), 3u);
        for (const auto& [index, expected] : {std::pair(1ul, frame), std::pair(2ul, lastFragment)}) {
            DcmPixelItem* fragment = nullptr;
            Uint8* value = nullptr;
            ASSERT_TRUE(fragments->getItem(fragment, index).good() && fragment->getUint8Array(value).good());
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(value), int(fragment->getLength())), expected);
        }
        EXPECT_TRUE(dataset->tagExists(DcmTagKey(0x7FE1, 0x0010)));
    }
}

// Nesting the scan missed ends in a refusal after the parse: the parser runs on a
// thread whose stack holds far more than the limit, and what it read too deep is
// dropped there.
TEST(DatasetNesting, TheParseOnTheDeepStackRefusesWhatIsNestedTooDeep)
{
    struct Case {
        int depth;
        bool refused;
    };
    for (const Case& c : {Case{100, false}, Case{101, true}, Case{20000, true}}) {
        ReceivedBytes received = Received(kExplicit.Nested(c.depth, kExplicit.Flat()));
        std::unique_ptr<DcmDataset> dataset;
        OFCondition result;
        ASSERT_TRUE(RunOnDeepStack(
            [&] { result = ParseWithinNesting(received, EXS_LittleEndianExplicit, kMaxSequenceNesting, dataset); }));
        EXPECT_EQ(result.bad(), c.refused) << c.depth << ": " << result.text();
        EXPECT_EQ(!dataset, c.refused) << c.depth;
        if (c.refused) {
            EXPECT_NE(std::string(result.text()).find("nested " + std::to_string(c.depth) + " levels deep"),
                      std::string::npos)
                << result.text();
        }
    }
}

// The receiver's whole reading of a data set (scan, then parse) in a child process: a
// reading that takes DCMTK's parser past its stack ends the child, not the tests.
// The child: --child parse-received <case file> <result file>; exit code 0 when the
// data set was refused, 1 when it was parsed.
int ParseReceivedMain(const QStringList& args)
{
    if (args.size() != 2)
        return 2;
    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly))
        return 3;
    QDataStream caseStream(&in);
    qint32 syntax = 0;
    QByteArray bytes;
    caseStream >> syntax >> bytes;
    ReceivedBytes received = Received(bytes);
    std::unique_ptr<DcmDataset> dataset;
    const OFCondition result = ParseDataSet(received, E_TransferSyntax(syntax), dataset);
    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly))
        return 4;
    out.write(result.text());
    return result.bad() && !dataset ? 0 : 1;
}

const testsupport::ChildRegistration kParseReceived("parse-received", ParseReceivedMain);

struct ChildParse {
    int exitCode;  // -1000 when the child crashed
    QByteArray text;
};

ChildParse ParseInChild(E_TransferSyntax syntax, const QByteArray& bytes)
{
    const QString casePath = testsupport::sandboxDir() + "/parse-case.bin";
    const QString resultPath = testsupport::sandboxDir() + "/parse-result.txt";
    QFile in(casePath);
    if (!in.open(QIODevice::WriteOnly))
        return {-1, "cannot write the case"};
    QDataStream written(&in);
    written << qint32(syntax) << bytes;
    in.close();
    QFile::remove(resultPath);
    ChildParse parse{testsupport::runProgram(testsupport::selfPath(), {"--child", "parse-received", casePath, resultPath},
                                             120000),
                     QByteArray()};
    QFile out(resultPath);
    if (out.open(QIODevice::ReadOnly))
        parse.text = out.readAll();
    return parse;
}

// A private creator that comes after a higher element of its group is not taken by the
// parser: the element of undefined length in its block, known to the dictionary under
// that creator as pixel data, is read as a sequence of unknown VR, and what it holds
// nested 20000 deep ended the process.
TEST(DatasetNesting, AnOutOfOrderCreatorLetsNoDeepNestingThrough)
{
    const QByteArray bytes = kImplicit.Flat() + kImplicit.Element(0x7FE1, 0x0011, "--", "OTHER ")
        + kImplicit.Element(0x7FE1, 0x0010, "--", "GEMS_Ultrasound_MovieGroup_001")
        + kImplicit.Undefined(0x7FE1, 0x1060, "--", kImplicit.Item(kImplicit.Nested(20000, kImplicit.Flat())));
    EXPECT_EQ(ScanNesting(Blocks(bytes, 1 << 30), EXS_LittleEndianImplicit, kMaxSequenceNesting).scan,
              NestingScan::kTooDeep);
    const ChildParse parse = ParseInChild(EXS_LittleEndianImplicit, bytes);
    EXPECT_EQ(parse.exitCode, 0) << parse.text.constData();
    EXPECT_TRUE(parse.text.contains("nested deeper than 100 levels")) << parse.text.constData();
}

// An object over the bound, or one refused, gives its memory back at once: the
// receiver held about the whole bound for the rest of the association.
TEST(ReceivedBytesMemory, WhatIsRefusedIsReleasedAtOnce)
{
    const std::vector<unsigned char> piece(ReceivedBytes::kBlockBytes, 0x20);
    const std::size_t kept = ReceivedBytes::kKeptBytes;
    ReceivedBytes bytes;
    bytes.Start(2 * kept);
    for (std::size_t i = 0; i < 2 * kept / piece.size(); ++i)
        ASSERT_TRUE(bytes.Append(piece.data(), piece.size()));
    EXPECT_GT(bytes.AllocatedBytes(), kept);
    EXPECT_FALSE(bytes.Append(piece.data(), piece.size()));
    EXPECT_LE(bytes.AllocatedBytes(), kept);

    // A long value, then sequences nested too deep: refused by the scan, and released.
    const std::size_t longValue = kept + 4 * piece.size();
    const QByteArray header = kExplicit.Header(0x0009, 0x1010, "OB", quint32(longValue));
    const QByteArray deep = kExplicit.DeepPixelData("SQ", 200);
    ReceivedBytes refused;
    refused.Start(2 * kept);
    ASSERT_TRUE(refused.Append(reinterpret_cast<const unsigned char*>(header.constData()), std::size_t(header.size())));
    for (std::size_t i = 0; i < longValue / piece.size(); ++i)
        ASSERT_TRUE(refused.Append(piece.data(), piece.size()));
    ASSERT_TRUE(refused.Append(reinterpret_cast<const unsigned char*>(deep.constData()), std::size_t(deep.size())));
    EXPECT_GT(refused.AllocatedBytes(), kept);
    std::unique_ptr<DcmDataset> dataset;
    EXPECT_TRUE(ParseDataSet(refused, EXS_LittleEndianExplicit, dataset).bad());
    EXPECT_LE(refused.AllocatedBytes(), kept);
}

}  // namespace

}  // namespace fetchwell
