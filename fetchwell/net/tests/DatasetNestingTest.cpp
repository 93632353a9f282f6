// The scan that keeps data sets nested too deep away from DCMTK's parser.

#include "DatasetNesting.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

const QByteArray kSequenceOpen = QByteArray::fromHex("08001511" "5351" "0000" "ffffffff");
const QByteArray kItemOpen = QByteArray::fromHex("feff00e0ffffffff");
const QByteArray kItemClose = QByteArray::fromHex("feff0de000000000");
const QByteArray kSequenceClose = QByteArray::fromHex("feffdde000000000");
const QByteArray kModality = QByteArray::fromHex("08006000" "4353" "0200") + "CT";

QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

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

bool TooDeep(const QByteArray& bytes, bool explicitVr, int limit)
{
    return NestedDeeperThan(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
                            explicitVr, limit);
}

TEST(DatasetNesting, CountsSequencesWhateverTheirEncoding)
{
    // Encapsulated pixel data: fragments whose bytes look like nested items.
    const QByteArray fragment = kItemOpen.left(4) + Le32(16) + (kItemOpen + kItemOpen);
    const QByteArray pixels = QByteArray::fromHex("e07f1000" "4f42" "0000" "ffffffff") + kItemOpen.left(4) + Le32(0)
        + fragment.repeated(50) + kSequenceClose;
    struct Case { const char* name; QByteArray bytes; bool explicitVr; int limit; bool tooDeep; };
    const Case cases[] = {
        {"flat", kModality, true, 0, false},
        {"undefined lengths at the limit", Undefined(5), true, 5, false},
        {"undefined lengths past the limit", Undefined(6), true, 5, true},
        {"ten thousand deep", Undefined(10000), true, 100, true},
        {"implicit, defined lengths at the limit", ImplicitDefined(5), false, 5, false},
        {"implicit, defined lengths past the limit", ImplicitDefined(6), false, 5, true},
        {"fragments are not looked into", kModality + pixels, true, 0, false},
        {"truncated: the scan stops", Undefined(3).left(30), true, 5, false},
        {"a length beyond the end", QByteArray::fromHex("08006000") + Le32(1000000), false, 0, false},
        {"empty", QByteArray(), true, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooDeep(c.bytes, c.explicitVr, c.limit), c.tooDeep) << c.name;
}

}  // namespace

}  // namespace fetchwell
