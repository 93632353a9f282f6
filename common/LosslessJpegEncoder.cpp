#include "common/LosslessJpegEncoder.h"

#include "common/JpegBitWriter.h"
#include "common/JpegHuffmanTable.h"

#include <array>

namespace {

using Frequencies = std::array<quint64, JpegHuffmanTable::kSymbols>;

// Category (SSSS, T.81 Table H.2) of every difference modulo 65536: the bit length of
// its magnitude, and 16 for the difference 32768, which has no extra bits.
struct CategoryTable {
    quint8 category[65536];

    CategoryTable()
    {
        category[0] = 0;
        for (quint32 u = 1; u < 65536; ++u) {
            const quint32 magnitude = u < 32768 ? u : 65536 - u;
            int bits = 0;
            while ((magnitude >> bits) != 0)
                ++bits;
            category[u] = quint8(bits);
        }
    }
};

const CategoryTable& Categories()
{
    static const CategoryTable table;
    return table;
}

// The prediction of every sample but the first of a row is its left neighbour; the
// first takes the sample above, and the frame's very first sample 2^(P-1).
template <typename Visit>
void ForEachDifference(const quint16* samples, int columns, int rows, int precision, Visit&& visit)
{
    quint32 above = 1u << (precision - 1);
    for (int y = 0; y < rows; ++y) {
        const quint16* row = samples + std::size_t(y) * std::size_t(columns);
        visit.StartRow(y);
        quint32 left = above;
        for (int x = 0; x < columns; ++x) {
            const quint32 sample = row[x];
            visit(quint16(sample - left));
            left = sample;
        }
        above = row[0];
    }
}

struct CategoryCounter {
    const quint8* category;
    // Four counts per category, taken in turn, so that runs of one category do not
    // wait on the count they just raised.
    std::array<std::array<quint64, JpegHuffmanTable::kSymbols>, 4> counts{};
    std::size_t next = 0;

    void StartRow(int) {}
    void operator()(quint16 difference) { ++counts[next++ & 3][category[difference]]; }

    Frequencies Total() const
    {
        Frequencies total{};
        for (const auto& part : counts) {
            for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s)
                total[s] += part[s];
        }
        return total;
    }
};

// Per category: its code with room below for the extra bits, their mask and the bits
// of both. Category 16 has no extra bits.
struct SymbolCode {
    quint32 shiftedCode = 0;
    quint32 extraMask = 0;
    int bits = 0;
};

std::array<SymbolCode, JpegHuffmanTable::kSymbols> SymbolCodes(const JpegHuffmanTable& table)
{
    std::array<SymbolCode, JpegHuffmanTable::kSymbols> codes{};
    for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s) {
        const int extra = s < 16 ? s : 0;
        codes[s] = {table.Code(s) << extra, (1u << extra) - 1, table.Length(s) + extra};
    }
    return codes;
}

struct ScanWriter {
    const quint8* category;
    std::array<SymbolCode, JpegHuffmanTable::kSymbols> codes;
    std::vector<quint8>& out;
    int columns;
    JpegBitWriter writer;

    void StartRow(int)
    {
        // Room for the longest row: 32 bits a sample, doubled by stuffing.
        const std::size_t need = std::size_t(columns) * 8 + 16;
        const std::size_t used = std::size_t(writer.Position() - out.data());
        if (out.size() - used < need) {
            out.resize(used + need + out.size() / 2);
            writer.MoveTo(out.data() + used);
        }
    }

    void operator()(quint16 difference)
    {
        const SymbolCode& code = codes[category[difference]];
        // A negative difference sends the low bits of difference - 1.
        const quint32 extra = quint32(difference - (difference >> 15)) & code.extraMask;
        writer.Put(code.shiftedCode | extra, code.bits);
    }
};

void AppendWord(std::vector<quint8>& out, quint32 value)
{
    out.push_back(quint8(value >> 8));
    out.push_back(quint8(value));
}

void AppendMarker(std::vector<quint8>& out, quint8 marker, quint32 length)
{
    out.push_back(0xFF);
    out.push_back(marker);
    if (length > 0)
        AppendWord(out, length);
}

void AppendHeaders(std::vector<quint8>& out, int columns, int rows, int precision, const JpegHuffmanTable& table)
{
    AppendMarker(out, 0xD8, 0);  // SOI

    AppendMarker(out, 0xC3, 11);  // SOF3: lossless, Huffman coded
    out.push_back(quint8(precision));
    AppendWord(out, quint32(rows));
    AppendWord(out, quint32(columns));
    out.insert(out.end(), {1, 1, 0x11, 0});  // one component: id 1, sampling 1x1, no quantisation table

    AppendMarker(out, 0xC4, quint32(2 + 1 + 16 + table.Symbols().size()));  // DHT
    out.push_back(0x00);  // DC class, table 0: lossless scans use the DC tables
    out.insert(out.end(), table.CodeCounts().begin(), table.CodeCounts().end());
    out.insert(out.end(), table.Symbols().begin(), table.Symbols().end());

    AppendMarker(out, 0xDA, 8);  // SOS
    out.insert(out.end(), {1, 1, 0x00, 1, 0, 0x00});  // component 1 on table 0; predictor 1; Se 0; Ah 0, Al 0
}

bool SamplesFit(const quint16* samples, std::size_t count, int precision)
{
    if (precision == 16)
        return true;
    quint32 all = 0;
    for (std::size_t i = 0; i < count; ++i)
        all |= samples[i];
    return (all >> precision) == 0;
}

std::size_t ScanBytes(const Frequencies& frequencies, const std::array<SymbolCode, JpegHuffmanTable::kSymbols>& codes)
{
    quint64 bits = 0;
    for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s)
        bits += frequencies[s] * quint64(codes[s].bits);
    return std::size_t(bits / 8 + 1);
}

}  // namespace

bool EncodeLosslessJpeg(const quint16* samples, int columns, int rows, int precision, std::vector<quint8>& out)
{
    out.clear();
    if (!samples || columns <= 0 || rows <= 0 || columns > 0xFFFF || rows > 0xFFFF || precision < 2
        || precision > 16)
        return false;
    if (!SamplesFit(samples, std::size_t(columns) * std::size_t(rows), precision))
        return false;

    const quint8* category = Categories().category;
    CategoryCounter counter{category};
    ForEachDifference(samples, columns, rows, precision, counter);
    const Frequencies frequencies = counter.Total();
    const JpegHuffmanTable table(frequencies);

    AppendHeaders(out, columns, rows, precision, table);
    const std::size_t headers = out.size();
    // The scan's size is known from the counts; a little more for stuffed bytes.
    const std::array<SymbolCode, JpegHuffmanTable::kSymbols> codes = SymbolCodes(table);
    const std::size_t scan = ScanBytes(frequencies, codes);
    out.resize(headers + scan + scan / 64 + 64);

    ScanWriter scanWriter{category, codes, out, columns, JpegBitWriter(out.data() + headers)};
    ForEachDifference(samples, columns, rows, precision, scanWriter);
    scanWriter.StartRow(rows);  // room for the end
    scanWriter.writer.Flush();
    out.resize(std::size_t(scanWriter.writer.Position() - out.data()));
    AppendMarker(out, 0xD9, 0);  // EOI
    return true;
}
