#include "NestingCases.h"

#include "DatasetNesting.h"
#include "DicomEncoder.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace fetchwell::testpeer {

namespace {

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

void AddDataSets(E_TransferSyntax syntax, const char* syntaxName, std::vector<NestingCase>& cases)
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

// Private blocks whose element DCMTK's private dictionary knows under their creator,
// by the VR it gives: the reading of the element in Implicit VR depends on whether the
// parser knows the creator.
struct PrivateBlock {
    quint16 group, element;
    const char* creator;
    const char* vr;
};

const PrivateBlock kPrivateBlocks[] = {
    {0x0021, 0x1080, "FDMS 1.0", "OB"},
    {0x0009, 0x1005, "FDMS 1.0", "OW"},
    {0x0009, 0x1002, "ACUSON", "UN"},
    {0x0009, 0x1000, "DCMTK_ANONYMIZER", "SQ"},
    {0x7FE1, 0x1060, "GEMS_Ultrasound_MovieGroup_001", "pixel data"},
    {0x7FE1, 0x1010, "SPI-P Release 1 ", "OB or OW"},
};

QByteArray CreatorElement(const DicomEncoder& encoder, quint16 group, quint16 element, const char* creator)
{
    return encoder.Element(group, element, "LO", creator);
}

// The elements that go before the private element under test in its item, and in the
// item that encloses it.
struct CreatorOrder {
    const char* name;
    QByteArray (*before)(const DicomEncoder& encoder, const PrivateBlock& block);
    bool onlyInEnclosingItem;
};

const CreatorOrder kCreatorOrders[] = {
    {"no creator", [](const DicomEncoder&, const PrivateBlock&) { return QByteArray(); }, false},
    {"its creator first",
     [](const DicomEncoder& encoder, const PrivateBlock& block) {
         return CreatorElement(encoder, block.group, 0x0010, block.creator);
     },
     false},
    {"its creator after a higher element",
     [](const DicomEncoder& encoder, const PrivateBlock& block) {
         return CreatorElement(encoder, block.group, 0x0011, "OTHER ")
             + CreatorElement(encoder, block.group, 0x0010, block.creator);
     },
     false},
    {"its creator after a higher element, then another value for it",
     [](const DicomEncoder& encoder, const PrivateBlock& block) {
         return CreatorElement(encoder, block.group, 0x0011, "OTHER ")
             + CreatorElement(encoder, block.group, 0x0010, block.creator)
             + CreatorElement(encoder, block.group, 0x0010, "OTHER ");
     },
     false},
    {"another creator first, then its own",
     [](const DicomEncoder& encoder, const PrivateBlock& block) {
         return CreatorElement(encoder, block.group, 0x0010, "OTHER ")
             + CreatorElement(encoder, block.group, 0x0010, block.creator);
     },
     false},
    {"its creator only in the enclosing item",
     [](const DicomEncoder& encoder, const PrivateBlock& block) {
         return CreatorElement(encoder, block.group, 0x0010, block.creator);
     },
     true},
};

// Private elements under creators in every order, in each position, of each block.
void AddPrivateCreators(E_TransferSyntax syntax, const char* syntaxName, std::vector<NestingCase>& cases)
{
    const DicomEncoder outer(syntax);
    for (const Position& position : kPositions) {
        const DicomEncoder inner(position.innerImplicit ? EXS_LittleEndianImplicit : syntax);
        for (const PrivateBlock& block : kPrivateBlocks)
            for (const CreatorOrder& order : kCreatorOrders)
                for (bool undefined : {false, true})
                    for (const Content& content : Contents(inner)) {
                        const TagUnderTest tag{block.group, block.element, "", false};
                        const QByteArray element = ElementUnderTest(inner, tag, "UN", undefined, content.bytes);
                        const QByteArray before = order.before(inner, block);
                        const QByteArray placed = order.onlyInEnclosingItem
                            ? order.before(outer, block) + position.wrap(outer, element)
                            : position.wrap(outer, before + element);
                        cases.push_back({std::string(syntaxName) + ", the element of " + block.creator + " ("
                                             + block.vr + "), " + order.name
                                             + (undefined ? ", of undefined length" : "") + " holding "
                                             + content.name + ", " + position.name,
                                         {syntax, placed}, kLimit});
                    }
    }
}

// Commands come in Implicit VR and hold no sequence at all.
void AddCommands(std::vector<NestingCase>& cases)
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
void AddDeepPixelData(std::vector<NestingCase>& cases)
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

// Shapes that cost the parser more than linear time, and the private elements of
// Implicit VR whose reading the scan once took too deep: wide sequences, elements out of
// ascending order (a few and too many), private elements after a creator of the item's
// highest tag, many creators, a private OB that starts with an item of undefined length,
// and a private element in the innermost item of the deepest nesting allowed.
void AddShapes(std::vector<NestingCase>& cases)
{
    const DicomEncoder implicit(EXS_LittleEndianImplicit);
    const DicomEncoder explicitVr(EXS_LittleEndianExplicit);
    const QByteArray undefinedItemStart = QByteArray::fromHex("feff00e0ffffffff");
    for (const DicomEncoder* encoder : {&implicit, &explicitVr}) {
        const DicomEncoder& e = *encoder;
        const E_TransferSyntax syntax = e.ExplicitVr() ? EXS_LittleEndianExplicit : EXS_LittleEndianImplicit;
        const std::string name = e.ExplicitVr() ? "Explicit VR, " : "Implicit VR, ";
        const QByteArray outOfOrder = e.Flat() + e.Flat();
        const QByteArray creator = CreatorElement(e, 0x0021, 0x0010, "FDMS 1.0");
        const QByteArray next = CreatorElement(e, 0x0023, 0x0010, "NEXT");
        // (0021,"FDMS 1.0",80) is OB in DCMTK's private dictionary.
        const auto privateOb = [&](const QByteArray& afterItemStart) {
            return e.Element(0x0021, 0x1080, "OB", undefinedItemStart + afterItemStart) + next;
        };
        const auto add = [&](const std::string& what, const QByteArray& bytes, int limit) {
            cases.push_back({name + what, {syntax, bytes}, limit});
        };
        QByteArray items, privateItems;
        for (int i = 0; i < 300; ++i) {
            items += e.Item(QByteArray());
            privateItems += e.UndefinedItem(e.Flat() + e.Element(0x0009, 0x1010, "UN", e.Item(e.Flat())));
        }
        add("300 empty items", e.Undefined(0x0008, 0x1115, "SQ", items), kLimit);
        add("300 items with a private element each", e.Undefined(0x0008, 0x1115, "SQ", privateItems), kLimit);
        for (int count : {kMaxElementsOutOfOrder, kMaxElementsOutOfOrder + 1}) {
            QByteArray descending, creatorLast = CreatorElement(e, 0x0011, 0x0010, "FDMS 1.0");
            for (int i = count; i >= 0; --i)
                descending += e.Element(0x0009, quint16(0x1000 + i), "UN", e.Item(e.Nested(3, e.Flat())));
            for (int i = 0; i < count; ++i)
                creatorLast += e.Element(0x0009, quint16(0x1000 + i), "UN", e.Item(e.Nested(3, e.Flat())));
            const std::string counted = std::to_string(count) + " ";
            add(counted + "private elements descending", descending, kLimit);
            add(counted + "private elements descending, in an item", e.Nested(1, descending), kLimit);
            add(counted + "private elements after a creator of the highest tag", creatorLast, kLimit);
        }
        for (int count : {kMaxPrivateCreators, kMaxPrivateCreators + 1}) {
            QByteArray creators;
            for (int i = 0; i < count; ++i)
                creators += CreatorElement(e, quint16(0x0009 + 2 * (i / 240)), quint16(0x0010 + i % 240), "OTHER ");
            add(std::to_string(count) + " private creators", e.Nested(1, creators), kLimit);
        }
        for (const QByteArray& inItem : {e.Flat(), e.Nested(3, e.Flat()), QByteArray()}) {
            add("a private OB of its creator starting with an item", e.Flat() + creator + privateOb(inItem), kLimit);
            add("a private OB starting with an item, its creator after an element out of order",
                outOfOrder + creator + privateOb(inItem), kLimit);
            add("a private OB starting with an item, out of order after its creator",
                creator + outOfOrder + privateOb(inItem), kLimit);
        }
        QByteArray guessedValues = outOfOrder;
        for (int i = 0; i < 12; ++i)
            guessedValues += e.Element(0x0009, quint16(0x1000 + i), "OB", undefinedItemStart + e.Flat());
        add("private values starting with an item, after an element out of order", guessedValues, kLimit);
        for (const QByteArray& value : {QByteArray("ABCD"), QByteArray(), undefinedItemStart, e.Item(e.Flat())}) {
            const QByteArray element = e.Element(0x0009, 0x1010, "LO", value);
            add("a private element in the innermost item, as deep as allowed", e.Nested(kLimit, e.Flat() + element),
                kLimit);
            add("a private element after one out of order in the innermost item, as deep as allowed",
                e.Nested(kLimit, outOfOrder + element), kLimit);
        }
    }
}

// Every generated case cut short at each of its bytes: where the data end matters to
// the parser (an empty fragment, a sequence header, an item at the very end).
void AddCutShort(std::vector<NestingCase>& cases, std::size_t every)
{
    const std::size_t whole = cases.size();
    for (std::size_t i = 0; i < whole; i += every) {
        const NestingCase c = cases[i];
        for (int size = 0; size < c.encoded.bytes.size(); ++size)
            cases.push_back({c.name + ", cut to " + std::to_string(size) + " bytes",
                             {c.encoded.syntax, c.encoded.bytes.left(size)}, c.limit});
    }
}

// One change to a case's bytes.
QByteArray Mutate(const QByteArray& bytes, E_TransferSyntax syntax, std::mt19937& random)
{
    const DicomEncoder encoder(syntax);
    const auto at = [&](int size) { return int(std::uniform_int_distribution<int>(0, std::max(0, size))(random)); };
    QByteArray mutant = bytes;
    const int position = at(int(mutant.size()));
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
    case 0:  // a length (or anything) made undefined
        return mutant.left(position) + encoder.U32(kUndefined) + mutant.mid(position + 4);
    case 1:  // a length made small
        return mutant.left(position) + encoder.U32(quint32(at(40))) + mutant.mid(position + 4);
    case 2:  // a byte changed
        if (position < mutant.size())
            mutant[position] = char(at(255));
        return mutant;
    case 3: {  // a slice copied elsewhere: elements repeated, out of order
        const int start = at(int(mutant.size())), size = at(48);
        return mutant.left(position) + mutant.mid(start, size) + mutant.mid(position);
    }
    case 4:  // a slice dropped
        return mutant.left(position) + mutant.mid(position + at(24));
    case 5: {  // an item or a delimiter put in
        const QByteArray tags[] = {encoder.Tag(0xFFFE, 0xE000) + encoder.U32(kUndefined),
                                   encoder.Tag(0xFFFE, 0xE000) + encoder.U32(quint32(at(32))),
                                   encoder.Tag(0xFFFE, 0xE00D) + encoder.U32(0), encoder.SequenceDelimiter()};
        return mutant.left(position) + tags[at(3)] + mutant.mid(position);
    }
    default: {  // a private creator put in
        const PrivateBlock& block = kPrivateBlocks[at(int(std::size(kPrivateBlocks)) - 1)];
        const quint16 element = quint16(0x0010 + at(1));
        return mutant.left(position) + CreatorElement(encoder, block.group, element, block.creator)
            + mutant.mid(position);
    }
    }
}

}  // namespace

std::vector<NestingCase> GeneratedCases()
{
    std::vector<NestingCase> cases;
    AddDataSets(EXS_LittleEndianImplicit, "Implicit VR", cases);
    AddDataSets(EXS_LittleEndianExplicit, "Explicit VR", cases);
    AddDataSets(EXS_BigEndianExplicit, "Explicit VR Big Endian", cases);
    AddDataSets(EXS_JPEGProcess14SV1, "JPEG Lossless", cases);
    AddPrivateCreators(EXS_LittleEndianImplicit, "Implicit VR", cases);
    AddPrivateCreators(EXS_LittleEndianExplicit, "Explicit VR", cases);
    AddCommands(cases);
    AddDeepPixelData(cases);
    AddShapes(cases);
    AddCutShort(cases, 97);
    return cases;
}

std::vector<NestingCase> Mutants(const std::vector<NestingCase>& cases, unsigned seed, std::size_t count)
{
    std::mt19937 random(seed);
    std::vector<NestingCase> mutants;
    std::uniform_int_distribution<std::size_t> pick(0, cases.size() - 1);
    while (mutants.size() < count) {
        const NestingCase& original = cases[pick(random)];
        NestingCase mutant = original;
        const int changes = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < changes; ++i)
            mutant.encoded.bytes = Mutate(mutant.encoded.bytes, mutant.encoded.syntax, random);
        mutant.name = "mutant " + std::to_string(mutants.size()) + " of " + original.name;
        mutants.push_back(std::move(mutant));
    }
    return mutants;
}

}  // namespace fetchwell::testpeer
