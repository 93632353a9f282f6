// The private creators the nesting scan knows in an item, against those DCMTK's parser
// knows: every order of up to five steps (creators in and out of tag order, a creator
// repeated with another value, a higher element, an element of a later group), each
// followed by probes of the blocks, whose tags the parser reads with the creator it
// knows at that moment.

#include "ItemCreators.h"

#include "DicomEncoder.h"
#include "QuietDcmtk.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcvrlo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fetchwell {

namespace {

using testpeer::DicomEncoder;

struct Step {
    const char* name;
    quint16 group, element;
    const char* value;
};

const Step kSteps[] = {
    {"creator 10", 0x0009, 0x0010, "FIRST"},
    {"creator 10 again, another value", 0x0009, 0x0010, "SECOND"},
    {"creator 11", 0x0009, 0x0011, "THIRD"},
    {"creator 20, higher", 0x0009, 0x0020, "HIGHER"},
    {"a later group", 0x0011, 0x0010, "LATER"},
};

// Blocks 10, 11 and 20 of group 0009, probed after every step with tags that grow.
const quint16 kProbedBlocks[] = {0x10, 0x11, 0x20};

struct Element {
    quint16 group, element;
    QByteArray value;
    bool probe;
};

std::vector<Element> Elements(const std::vector<int>& steps)
{
    std::vector<Element> elements;
    quint16 probeNumber = 0;
    for (int step : steps) {
        elements.push_back({kSteps[step].group, kSteps[step].element, kSteps[step].value, false});
        ++probeNumber;
        for (quint16 block : kProbedBlocks)
            elements.push_back({0x0009, quint16((block << 8) | probeNumber), "PROBE ", true});
    }
    return elements;
}

// The creator each probe was read with by DCMTK's parser, in order.
std::vector<std::string> ParserCreators(const std::vector<Element>& elements)
{
    const DicomEncoder encoder(EXS_LittleEndianExplicit);
    QByteArray bytes;
    for (const Element& element : elements)
        bytes += encoder.Element(element.group, element.element, "LO", element.value);
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.constData(), offile_off_t(bytes.size()));
    stream.setEos();
    DcmDataset dataset;
    dataset.transferInit();
    EXPECT_TRUE(dataset.read(stream, EXS_LittleEndianExplicit).good());
    dataset.transferEnd();
    std::vector<std::string> creators;
    for (const Element& element : elements) {
        DcmElement* read = nullptr;
        if (element.probe && dataset.findAndGetElement(DcmTagKey(element.group, element.element), read).good()) {
            const char* creator = read->getTag().getPrivateCreator();
            creators.push_back(creator ? creator : "");
        }
    }
    return creators;
}

std::vector<std::string> ScanCreators(const std::vector<Element>& elements)
{
    ItemCreators item;
    std::vector<std::string> creators;
    for (const Element& element : elements) {
        const DcmTagKey tag(element.group, element.element);
        if (element.probe) {
            const char* creator = item.Known().findPrivateCreator(tag);
            creators.push_back(creator ? creator : "");
        }
        auto value = std::make_unique<DcmLongString>(DcmTag(tag, EVR_LO));
        value->putString(element.value.constData());
        item.ElementRead(tag, element.element <= 0xFF ? std::move(value) : nullptr);
    }
    return creators;
}

std::string Describe(const std::vector<int>& steps)
{
    std::string text;
    for (int step : steps)
        text += std::string(text.empty() ? "" : ", ") + kSteps[step].name;
    return text;
}

TEST(ItemCreators, TheScanKnowsTheCreatorsTheParserKnowsInEveryOrder)
{
    const testpeer::QuietDcmtk quiet;  // out-of-order elements make DCMTK warn
    constexpr int kStepKinds = int(std::size(kSteps));
    int disagreements = 0;
    std::vector<int> steps;
    // Every sequence of one to five steps, counted through like digits.
    for (int length = 1; length <= 5; ++length) {
        steps.assign(std::size_t(length), 0);
        for (;;) {
            const std::vector<Element> elements = Elements(steps);
            const std::vector<std::string> parser = ParserCreators(elements);
            if (parser != ScanCreators(elements) && ++disagreements <= 10)
                ADD_FAILURE() << Describe(steps);
            std::size_t digit = 0;
            while (digit < steps.size() && ++steps[digit] == kStepKinds)
                steps[digit++] = 0;
            if (digit == steps.size())
                break;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace

}  // namespace fetchwell
