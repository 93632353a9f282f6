#include "common/jpeg/LosslessJpegEncoder.h"

#include "common/jpeg/JpegBitWriter.h"
#include "common/jpeg/JpegHuffmanTable.h"

#include <array>

namespace common {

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
quint32 FirstPrediction(const quint16* samples, int columns, int y, int precision)
{
    return y == 0 ? 1u << (precision - 1) : samples[std::size_t(y - 1) * std::size_t(columns)];
}

Frequencies CountCategories(const quint16* samples, int columns, int rows, int precision)
{
    const quint8* category = Categories().category;
    // Four counts per category, taken in turn, so that a run of one category does not
    // wait on the count it just raised.
    quint64 counts[4][JpegHuffmanTable::kSymbols] = {};
    for (int y = 0; y < rows; ++y) {
        const quint16* row = samples + std::size_t(y) * std::size_t(columns);
        ++counts[0][category[quint16(row[0] - FirstPrediction(samples, columns, y, precision))]];
        int x = 1;
        for (; x + 4 <= columns; x += 4) {
            ++counts[0][category[quint16(row[x] - row[x - 1])]];
            ++counts[1][category[quint16(row[x + 1] - row[x])]];
            ++counts[2][category[quint16(row[x + 2] - row[x + 1])]];
            ++counts[3][category[quint16(row[x + 3] - row[x + 2])]];
        }
        for (; x < columns; ++x)
            ++counts[1][category[quint16(row[x] - row[x - 1])]];
    }
    Frequencies total{};
    for (const auto& part : counts) {
        for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s)
            total[s] += part[s];
    }
    return total;
}

// Per category: its code with room below for the extra bits, and the bits of both;
// category 16 has no extra bits.
struct SymbolCodes {
    quint32 shiftedCode[JpegHuffmanTable::kSymbols];
    quint32 extraMask[JpegHuffmanTable::kSymbols];
    int bits[JpegHuffmanTable::kSymbols];

    explicit SymbolCodes(const JpegHuffmanTable& table)
    {
        for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s) {
            const int extra = s < 16 ? s : 0;
            shiftedCode[s] = table.Code(s) << extra;
            extraMask[s] = (1u << extra) - 1;
            bits[s] = table.Length(s) + extra;
        }
    }

    std::size_t ScanBytes(const Frequencies& frequencies) const
    {
        quint64 total = 0;
        for (int s = 0; s < JpegHuffmanTable::kSymbols; ++s)
            total += frequencies[s] * quint64(bits[s]);
        return std::size_t(total / 8 + 1);
    }
};

// One row's codes. The writer comes and goes by value, so that its state stays in
// registers through the row.
JpegBitWriter EncodeRow(const quint16* row, int columns, quint32 prediction, const SymbolCodes& codes,
                        JpegBitWriter writer)
{
    const quint8* category = Categories().category;
    quint32 left = prediction;
    for (int x = 0; x < columns; ++x) {
        const quint32 sample = row[x];
        const quint32 difference = quint16(sample - left);
        left = sample;
        const int s = category[difference];
        // A negative difference sends the low bits of difference - 1.
        const quint32 extra = (difference - (difference >> 15)) & codes.extraMask[s];
        writer.Put(codes.shiftedCode[s] | extra, codes.bits[s]);
    }
    return writer;
}

// Keeps room in `out` for the longest row behind the writer: 32 bits a sample, doubled
// by stuffing. (Only a scan with many more bytes 0xFF than noise has ever needs more
// than the room made at the start.)
void KeepRoomForRow(std::vector<quint8>& out, JpegBitWriter& writer, int columns)
{
    const std::size_t need = std::size_t(columns) * 8 + 16;
    const std::size_t used = std::size_t(writer.Position() - out.data());
    if (out.size() - used < need) {
        out.resize(used + need + out.size() / 2);
        writer.MoveTo(out.data() + used);
    }
}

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

}  // namespace

bool EncodeLosslessJpeg(const quint16* samples, int columns, int rows, int precision, std::vector<quint8>& out)
{
    out.clear();
    if (!samples || columns <= 0 || rows <= 0 || columns > 0xFFFF || rows > 0xFFFF || precision < 2
        || precision > 16)
        return false;
    if (!SamplesFit(samples, std::size_t(columns) * std::size_t(rows), precision))
        return false;

    const Frequencies frequencies = CountCategories(samples, columns, rows, precision);
    const JpegHuffmanTable table(frequencies);
    const SymbolCodes codes(table);

    AppendHeaders(out, columns, rows, precision, table);
    const std::size_t headers = out.size();
    // The scan's size is known from the counts; room for stuffed bytes and one row
    // more, so that the room is almost never short.
    const std::size_t scan = codes.ScanBytes(frequencies);
    out.resize(headers + scan + scan / 64 + std::size_t(columns) * 8 + 64);

    JpegBitWriter writer(out.data() + headers);
    for (int y = 0; y < rows; ++y) {
        KeepRoomForRow(out, writer, columns);
        writer = EncodeRow(samples + std::size_t(y) * std::size_t(columns), columns,
                           FirstPrediction(samples, columns, y, precision), codes, writer);
    }
    KeepRoomForRow(out, writer, 1);
    writer.Flush();
    out.resize(std::size_t(writer.Position() - out.data()));
    AppendMarker(out, 0xD9, 0);  // EOI
    return true;
}

}  // namespace common
