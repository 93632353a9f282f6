#pragma once
// A Huffman table of a lossless JPEG scan built from the frequencies of its symbols
// (the difference categories 0 to 16), as ITU-T T.81 Annex K.2 builds an optimal one:
// code lengths from the frequencies, lengths above 16 bits moved up the tree, one code
// point of all 1-bits left unused; then the codes of Annex C.3.

#include <QtGlobal>

#include <array>
#include <vector>

namespace common {

class JpegHuffmanTable {
public:
    static constexpr int kSymbols = 17;  // difference categories 0 to 16

    // Codes for every symbol whose frequency is above zero; a table without any such
    // symbol has no codes.
    explicit JpegHuffmanTable(const std::array<quint64, kSymbols>& frequencies);

    // The table as a DHT segment holds it: the number of codes of each length 1 to 16,
    // then the symbols in the order of their codes.
    const std::array<quint8, 16>& CodeCounts() const { return m_counts; }
    const std::vector<quint8>& Symbols() const { return m_symbols; }

    // The code of a symbol (right-aligned) and its length in bits; length 0 for a
    // symbol without a code.
    quint32 Code(int symbol) const { return m_codes[symbol]; }
    int Length(int symbol) const { return m_lengths[symbol]; }

private:
    std::array<quint8, 16> m_counts{};
    std::vector<quint8> m_symbols;
    std::array<quint32, kSymbols> m_codes{};
    std::array<int, kSymbols> m_lengths{};
};

}  // namespace common
