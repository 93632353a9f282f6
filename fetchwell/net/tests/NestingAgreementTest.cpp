// The nesting scan against DCMTK's parser itself, on a generated table of data sets and
// commands: every VR on the tags that matter (Pixel Data, a plain element, a sequence,
// private elements with and without their creator), defined and undefined lengths,
// values that hold items, sequences nested past the limit, at the top level and inside
// items of several kinds, in each transfer syntax the scan reads.
// What the scan lets through, the parser reads no deeper than the limit; what the
// parser reads within the limit, the scan lets through; and where the scan refuses,
// the parser goes too deep or fails as well.

#include "DatasetNesting.h"
#include "DcmtkReferee.h"
#include "DicomEncoder.h"
#include "QuietDcmtk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fetchwell {

namespace {

using testpeer::DicomEncoder;
using testpeer::EncodedCase;
using testpeer::kUndefined;
using testpeer::ParserOutcome;
using testpeer::QuietDcmtk;

// Small, so that a few levels of generated nesting pass it.
constexpr int kLimit = 2;

const char* const kVrs[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FL", "FD", "IS", "LO", "LT",
                            "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST",
                            "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV",
                            // a VR of a later edition, a misspelt one, DCMTK's internal ones,
                            // and ones that are no VR at all
                            "ZZ", "OX", "ox", "px", "xs", "lt", "na", "up", "pi", "??", "zz", "\x01\x02"};

struct TagUnderTest {
    quint16 group, element;
    const char* name;
    bool withCreator;  // its private creator comes first in the same item
};

const TagUnderTest kTags[] = {
    {0x7FE0, 0x0010, "Pixel Data", false},
    {0x0008, 0x0060, "Modality", false},
    {0x0008, 0x1115, "a sequence", false},
    {0x0008, 0x9999, "an unknown public tag", false},
    {0x0009, 0x1010, "a private tag without its creator", false},
    // (0009,"DCMTK_ANONYMIZER",00) is a sequence in DCMTK's private dictionary.
    {0x0009, 0x1000, "a private sequence with its creator", true},
};

struct Case {
    std::string name;
    EncodedCase encoded;
    int limit;
};

// The values an element under test holds, in the encoding of the item it is in.
struct Content {
    const char* name;
    QByteArray bytes;
};

std::vector<Content> Contents(const DicomEncoder& own)
{
    const DicomEncoder implicit(EXS_LittleEndianImplicit);
    return {
        {"bytes", "ABCD"},
        {"one item", own.Item(own.Flat())},
        {"items nested past the limit", own.Item(own.Nested(3, own.Flat()))},
        {"items nested past the limit in Implicit VR", implicit.Item(implicit.Nested(3, implicit.Flat()))},
        {"fragments that look like items", own.Item(QByteArray()) + own.Item(own.UndefinedItem(own.Flat()))},
    };
}

// Where the element under test stands: `inner` encodes it, `wrap` puts it in place.
struct Position {
    const char* name;
    bool innerImplicit;  // what it stands in is read in Implicit VR
    QByteArray (*wrap)(const DicomEncoder& outer, const QByteArray& element);
};

const Position kPositions[] = {
    // After another element: the parser reads an element of a tag it already holds, but
    // drops it afterwards, and the referee would not see how deep it went.
    {"at the top level", false,
     [](const DicomEncoder& outer, const QByteArray& element) {
         return outer.Element(0x0008, 0x0070, "LO", "NORVANE ") + element;
     }},
    {"in an item of undefined length", false,
     [](const DicomEncoder& outer, const QByteArray& element) {
         return outer.Undefined(0x0008, 0x1115, "SQ", outer.UndefinedItem(element));
     }},
    {"in an Icon Image Sequence item of defined length", false,
     [](const DicomEncoder& outer, const QByteArray& element) {
         return outer.Element(0x0088, 0x0200, "SQ", outer.Item(element));
     }},
    // A sequence of unknown VR (UN, or an unknown tag in Implicit VR) holds its items
    // in Implicit VR.
    {"in an item of a sequence of unknown VR", true,
     [](const DicomEncoder& outer, const QByteArray& element) {
         return outer.ExplicitVr() ? outer.Undefined(0x0008, 0x1115, "UN", outer.UndefinedItem(element))
                                   : outer.Undefined(0x0009, 0x1010, "UN", outer.UndefinedItem(element));
     }},
};

QByteArray ElementUnderTest(const DicomEncoder& encoder, const TagUnderTest& tag, const char* vr, bool undefined,
                            const QByteArray& content)
{
    QByteArray element = undefined
        ? encoder.Header(tag.group, tag.element, vr, kUndefined) + content + encoder.SequenceDelimiter()
        : encoder.Element(tag.group, tag.element, vr, content);
    if (tag.withCreator)
        element.prepend(encoder.Element(tag.group, 0x0010, "LO", "DCMTK_ANONYMIZER"));
    return element;
}

void AddDataSets(E_TransferSyntax syntax, const char* syntaxName, std::vector<Case>& cases)
{
    const DicomEncoder outer(syntax);
    for (const Position& position : kPositions) {
        const DicomEncoder inner(position.innerImplicit ? EXS_LittleEndianImplicit : syntax);
        const std::vector<const char*> vrs =
            inner.ExplicitVr() ? std::vector<const char*>(std::begin(kVrs), std::end(kVrs))
                               : std::vector<const char*>{"--"};
        for (const TagUnderTest& tag : kTags)
            for (const char* vr : vrs)
                for (bool undefined : {false, true})
                    for (const Content& content : Contents(inner)) {
                        const QByteArray element = ElementUnderTest(inner, tag, vr, undefined, content.bytes);
                        cases.push_back({std::string(syntaxName) + ", " + tag.name + " as " + vr
                                             + (undefined ? " of undefined length" : "") + " holding "
                                             + content.name + ", " + position.name,
                                         {syntax, position.wrap(outer, element)}, kLimit});
                    }
    }
}

// Commands come in Implicit VR and hold no sequence at all.
void AddCommands(std::vector<Case>& cases)
{
    const DicomEncoder encoder(EXS_LittleEndianImplicit);
    const QByteArray commandField = encoder.Element(0x0000, 0x0100, "US", encoder.U16(0x0001));
    const TagUnderTest tags[] = {{0x0000, 0x1000, "Affected SOP Instance UID", false},
                                 {0x0000, 0x0902, "Error Comment", false},
                                 {0x0000, 0x5555, "an unknown command element", false}};
    for (const TagUnderTest& tag : tags)
        for (bool undefined : {false, true})
            for (const Content& content : Contents(encoder))
                cases.push_back({std::string("command, ") + tag.name + (undefined ? " of undefined length" : "")
                                     + " holding " + content.name,
                                 {EXS_LittleEndianImplicit,
                                  commandField + ElementUnderTest(encoder, tag, "--", undefined, content.bytes)},
                                 0});
}

// Pixel Data read as a sequence, far past the real limit: what DCMTK's parser overflowed on.
void AddDeepPixelData(std::vector<Case>& cases)
{
    const DicomEncoder encoder(EXS_LittleEndianExplicit);
    for (const char* vr : {"SQ", "UN", "ZZ", "OB", "OW"}) {
        const QByteArray pixels = encoder.DeepPixelData(vr, kMaxSequenceNesting + 50);
        cases.push_back({std::string("Pixel Data as ") + vr + " holding 150 nested levels",
                         {EXS_LittleEndianExplicit, encoder.Flat() + pixels}, kMaxSequenceNesting});
        cases.push_back({std::string("Pixel Data as ") + vr + " holding 150 nested levels in an icon",
                         {EXS_LittleEndianExplicit, encoder.Element(0x0088, 0x0200, "SQ", encoder.Item(pixels))},
                         kMaxSequenceNesting});
    }
}

// Every generated case cut short at each of its bytes: where the data end matters to
// the parser (an empty fragment, a sequence header, an item at the very end).
void AddCutShort(std::vector<Case>& cases, std::size_t every)
{
    const std::size_t whole = cases.size();
    for (std::size_t i = 0; i < whole; i += every) {
        const Case c = cases[i];
        for (int size = 0; size < c.encoded.bytes.size(); ++size)
            cases.push_back({c.name + ", cut to " + std::to_string(size) + " bytes",
                             {c.encoded.syntax, c.encoded.bytes.left(size)}, c.limit});
    }
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    AddDataSets(EXS_LittleEndianImplicit, "Implicit VR", cases);
    AddDataSets(EXS_LittleEndianExplicit, "Explicit VR", cases);
    AddDataSets(EXS_BigEndianExplicit, "Explicit VR Big Endian", cases);
    AddDataSets(EXS_JPEGProcess14SV1, "JPEG Lossless", cases);
    AddCommands(cases);
    AddDeepPixelData(cases);
    AddCutShort(cases, 97);
    return cases;
}

NestingVerdict ScanOf(const Case& c)
{
    const std::vector<ByteBlock> blocks = {
        {reinterpret_cast<const unsigned char*>(c.encoded.bytes.constData()), std::size_t(c.encoded.bytes.size())}};
    return ScanNesting(blocks, c.encoded.syntax, c.limit);
}

// Why the scan's verdict and the parser's reading disagree; empty when they agree. A
// refusal on the deeper reading of an element may refuse what the parser reads.
std::string Disagreement(const NestingVerdict& verdict, const ParserOutcome& parser, int limit)
{
    const NestingScan scan = verdict.scan;
    const bool withinLimit = parser.depth <= limit;
    if (scan == NestingScan::kWithinLimit && !withinLimit)
        return "let through, but the parser nests " + std::to_string(parser.depth) + " deep";
    if (verdict.deeperReading)
        return std::string();
    if (scan != NestingScan::kWithinLimit && parser.parsed && withinLimit)
        return "refused, but the parser reads it " + std::to_string(parser.depth) + " deep";
    if (scan == NestingScan::kTooDeep && withinLimit)
        return "too deep, but the parser fails at depth " + std::to_string(parser.depth);
    if (scan == NestingScan::kUnreadable && parser.parsed)
        return "unreadable, but the parser reads it";
    return std::string();
}

TEST(NestingAgreement, TheScanReadsEveryGeneratedCaseAsDcmtksParserDoes)
{
    // DCMTK warns about the generated cases while the scan reads them.
    const QuietDcmtk quiet;
    const std::vector<Case> cases = AllCases();
    std::vector<EncodedCase> encoded;
    for (const Case& c : cases)
        encoded.push_back(c.encoded);
    const std::vector<ParserOutcome> parser = testpeer::ParseWithDcmtk(encoded);
    ASSERT_EQ(parser.size(), cases.size()) << "the parser's child process did not finish";

    int disagreements = 0;
    int valuesHoldingItems = 0, refusedTooDeep = 0, refusedUnreadable = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const NestingVerdict verdict = ScanOf(cases[i]);
        const NestingScan scan = verdict.scan;
        const std::string why = Disagreement(verdict, parser[i], cases[i].limit);
        if (!why.empty() && ++disagreements <= 20)
            ADD_FAILURE() << cases[i].name << ": " << why << "\n  " << cases[i].encoded.bytes.toHex().constData();
        refusedTooDeep += scan == NestingScan::kTooDeep;
        refusedUnreadable += scan == NestingScan::kUnreadable;
        valuesHoldingItems += scan == NestingScan::kWithinLimit && parser[i].parsed
            && cases[i].name.find("nested past the limit") != std::string::npos;
    }
    EXPECT_EQ(disagreements, 0) << "of " << cases.size() << " cases";
    // The table reaches each verdict: values that hold deep items are read flat, and
    // the scan refuses both for depth and for what the parser cannot read.
    EXPECT_GT(valuesHoldingItems, 0);
    EXPECT_GT(refusedTooDeep, 0);
    EXPECT_GT(refusedUnreadable, 0);
}

}  // namespace

}  // namespace fetchwell
