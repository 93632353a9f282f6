#include "common/jpeg/JpegHuffmanTable.h"

namespace common {

namespace {

// One more symbol than the table codes: the reserved one of frequency 1, which keeps
// the code of all 1-bits out of the table (a run of 1-bits is the scan's fill).
constexpr int kWithReserved = JpegHuffmanTable::kSymbols + 1;
constexpr int kMaxTreeDepth = 32;

// The index of the least frequency above zero other than `skip`; of equal ones the
// highest index. -1 when there is none.
int LeastFrequent(const std::array<quint64, kWithReserved>& frequency, int skip)
{
    int least = -1;
    for (int v = 0; v < kWithReserved; ++v) {
        if (v != skip && frequency[v] > 0 && (least < 0 || frequency[v] <= frequency[least]))
            least = v;
    }
    return least;
}

// Annex K.2, Figure K.1: the code size of every symbol, by joining the two least
// frequent branches until one tree is left.
std::array<int, kWithReserved> CodeSizes(std::array<quint64, kWithReserved> frequency)
{
    std::array<int, kWithReserved> size{};
    std::array<int, kWithReserved> others;
    others.fill(-1);
    for (;;) {
        int v1 = LeastFrequent(frequency, -1);
        int v2 = LeastFrequent(frequency, v1);
        if (v2 < 0)
            break;
        frequency[v1] += frequency[v2];
        frequency[v2] = 0;
        ++size[v1];
        while (others[v1] >= 0) {
            v1 = others[v1];
            ++size[v1];
        }
        others[v1] = v2;
        ++size[v2];
        while (others[v2] >= 0) {
            v2 = others[v2];
            ++size[v2];
        }
    }
    return size;
}

// Figures K.2 and K.3: the number of codes of each length, with no code longer than 16
// bits, and the reserved code point taken off the longest length.
std::array<int, kMaxTreeDepth + 1> CountsOfLengths(const std::array<int, kWithReserved>& size)
{
    std::array<int, kMaxTreeDepth + 1> bits{};
    for (int s : size) {
        if (s > 0)
            ++bits[s];
    }
    for (int i = kMaxTreeDepth; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0)
                --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    int i = 16;
    while (i > 0 && bits[i] == 0)
        --i;
    if (i > 0)
        --bits[i];
    return bits;
}

}  // namespace

JpegHuffmanTable::JpegHuffmanTable(const std::array<quint64, kSymbols>& frequencies)
{
    std::array<quint64, kWithReserved> frequency{};
    for (int v = 0; v < kSymbols; ++v)
        frequency[v] = frequencies[v];
    frequency[kSymbols] = 1;
    const std::array<int, kWithReserved> size = CodeSizes(frequency);
    const std::array<int, kMaxTreeDepth + 1> bits = CountsOfLengths(size);

    // Figure K.4: the symbols in the order of their code sizes; the adjusted lengths
    // are then handed out in that order.
    for (int length = 1; length <= kMaxTreeDepth; ++length) {
        for (int v = 0; v < kSymbols; ++v) {
            if (size[v] == length)
                m_symbols.push_back(quint8(v));
        }
    }

    // Annex C.2: codes counted up within a length, shifted left at each longer length.
    quint32 code = 0;
    std::size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        m_counts[length - 1] = quint8(bits[length]);
        for (int n = 0; n < bits[length] && k < m_symbols.size(); ++n, ++k) {
            m_codes[m_symbols[k]] = code++;
            m_lengths[m_symbols[k]] = length;
        }
        code <<= 1;
    }
}

}  // namespace common
