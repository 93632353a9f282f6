// The optimal Huffman tables of the lossless encoder: every code fits the DHT segment's
// 16 bits, no code is all 1-bits, and the codes are a prefix code in canonical order.

#include "common/jpeg/JpegHuffmanTable.h"

#include <gtest/gtest.h>

#include <string>

using common::JpegHuffmanTable;

namespace {

using Frequencies = std::array<quint64, JpegHuffmanTable::kSymbols>;

struct TableCase {
    const char* name;
    Frequencies frequencies;
};

Frequencies Fibonacci()
{
    // Frequencies like these make a tree as deep as there are symbols: 17 codes below
    // the reserved one would need 17 bits without the length limit.
    Frequencies f{};
    quint64 a = 1;
    quint64 b = 1;
    for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s) {
        f[s] = a;
        const quint64 next = a + b;
        a = b;
        b = next;
    }
    return f;
}

std::string Bits(quint32 code, int length)
{
    std::string text;
    for (int i = length - 1; i >= 0; --i)
        text += char('0' + ((code >> i) & 1));
    return text;
}

TEST(JpegHuffmanTable, CodesFitSixteenBitsAndLeaveTheAllOnesCodeFree)
{
    Frequencies uniform{};
    uniform.fill(1000);
    Frequencies one{};
    one[16] = 262144;
    Frequencies two{};
    two[0] = 5;
    two[3] = 1;
    Frequencies noise{};  // what a 16-bit noise frame gives: the top categories only
    noise[16] = 4;
    noise[15] = 130000;
    noise[14] = 65000;
    noise[13] = 33000;
    noise[1] = 2;
    const TableCase cases[] = {
        {"one category", one},
        {"two categories", two},
        {"all categories alike", uniform},
        {"deeper than 16 bits before the limit", Fibonacci()},
        {"noise", noise},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegHuffmanTable table(c.frequencies);
        int used = 0;
        double kraft = 0;
        std::vector<std::string> codes;
        for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s) {
            const int length = table.Length(s);
            if (c.frequencies[s] == 0) {
                EXPECT_EQ(length, 0) << "symbol " << s;
                continue;
            }
            ++used;
            ASSERT_GE(length, 1);
            ASSERT_LE(length, 16);
            kraft += 1.0 / double(1u << length);
            codes.push_back(Bits(table.Code(s), length));
            EXPECT_NE(codes.back(), std::string(std::size_t(length), '1')) << "symbol " << s;
        }
        EXPECT_LT(kraft, 1.0);
        int counted = 0;
        for (quint8 count : table.CodeCounts())
            counted += count;
        EXPECT_EQ(counted, used);
        EXPECT_EQ(int(table.Symbols().size()), used);
        for (const std::string& a : codes) {
            for (const std::string& b : codes) {
                if (&a != &b) {
                    EXPECT_NE(b.compare(0, a.size(), a), 0) << a << " is a prefix of " << b;
                }
            }
        }
    }
}

TEST(JpegHuffmanTable, MoreFrequentSymbolsNeverGetLongerCodes)
{
    const Frequencies f = Fibonacci();
    const JpegHuffmanTable table(f);
    for (int s = 1; s < JpegHuffmanTable::kSymbols; ++s) {
        if (f[s] > f[s - 1]) {
            EXPECT_LE(table.Length(s), table.Length(s - 1)) << "symbol " << s;
        }
    }
    // The symbols listed in the order of their codes: shortest first.
    for (std::size_t k = 1; k < table.Symbols().size(); ++k)
        EXPECT_LE(table.Length(table.Symbols()[k - 1]), table.Length(table.Symbols()[k]));
}

TEST(JpegHuffmanTable, NoFrequenciesNoCodes)
{
    const JpegHuffmanTable table(Frequencies{});
    EXPECT_TRUE(table.Symbols().empty());
    for (quint8 count : table.CodeCounts())
        EXPECT_EQ(count, 0);
}

}  // namespace
