#include "lumivol/removal/RemoveObject.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivol {

namespace {

// A voxel to grow a run from, and the run of the row that queued it: that row needs
// no second look within that run.
struct Span {
    int column;
    int row;
    int slice;  // store entry
    int parentRow;
    int parentSlice;
    int parentFirst;
    int parentLast;
};

struct Range {
    int low;
    unsigned width;
    bool Holds(int16_t v) const { return unsigned(int(v) - low) <= width; }

    // The first column in [c, last + 1) from which on the voxels stop being in range
    // (inRange = true) or stop being out of it (false), found eight voxels at a time.
    template <bool inRange>
    int Skip(const int16_t* row, int c, int last) const
    {
#if defined(__SSE2__)
        // v - low, wrapped to 16 bits, is at most width exactly for the values in range.
        const __m128i low16 = _mm_set1_epi16(int16_t(low));
        const __m128i width16 = _mm_set1_epi16(int16_t(uint16_t(width)));
        const __m128i zero = _mm_setzero_si128();
        while (c + 7 <= last) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
            const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(v, low16), width16);
            const unsigned held = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)));
            const unsigned other = inRange ? ~held & 0xFFFFu : held;
            if (other != 0)
                return c + __builtin_ctz(other) / 2;
            c += 8;
        }
#endif
        while (c <= last && Holds(row[c]) == inRange)
            ++c;
        return c;
    }
};

// Voxels in range that the fill has not taken yet. When the marker lies outside the
// range, the marker written into a taken voxel is the record; otherwise a bit per voxel
// records it.
class MarkerRecord {
public:
    static constexpr bool kInStore = true;
    explicit MarkerRecord(const RemovalVolume&) {}
    bool Taken(size_t) const { return false; }
    void Take(size_t, size_t) {}
};

class BitRecord {
public:
    static constexpr bool kInStore = false;
    explicit BitRecord(const RemovalVolume& v)
        : m_bits((size_t(v.columns) * size_t(v.rows) * size_t(v.sliceCount) + 63) / 64, 0)
    {
    }
    bool Taken(size_t voxel) const { return (m_bits[voxel >> 6] >> (voxel & 63)) & 1u; }
    void Take(size_t first, size_t last)
    {
        for (size_t k = first; k <= last; ++k)
            m_bits[k >> 6] |= uint64_t(1) << (k & 63);
    }

private:
    std::vector<uint64_t> m_bits;
};

// A scan-line fill: each popped seed grows into the whole run of its row, which is
// overwritten at once; the runs of the four neighbouring rows (above, below, and the
// same row in the slices before and after) that touch it are queued by their first
// voxel. Every voxel is read a few times, in row order.
template <typename Record>
class ScanLineFill {
public:
    ScanLineFill(const RemovalVolume& v, Range range, int16_t marker)
        : m_v(v), m_range(range), m_marker(marker), m_record(v)
    {
    }

    int64_t Run(const Span& seed)
    {
        m_pending.push_back(seed);
        while (!m_pending.empty()) {
            const Span s = m_pending.back();
            m_pending.pop_back();
            FillRun(s);
        }
        return m_count;
    }

private:
    int16_t* Row(int row, int slice) const { return m_v.slices[slice] + size_t(row) * size_t(m_v.columns); }
    size_t Voxel(int column, int row, int slice) const
    {
        return (size_t(slice) * size_t(m_v.rows) + size_t(row)) * size_t(m_v.columns) + size_t(column);
    }
    bool Open(const int16_t* row, size_t rowStart, int column) const
    {
        return m_range.Holds(row[column]) && !m_record.Taken(rowStart + size_t(column));
    }

    void FillRun(const Span& s)
    {
        int16_t* row = Row(s.row, s.slice);
        const size_t start = Voxel(0, s.row, s.slice);
        if (!Open(row, start, s.column))
            return;
        int first = s.column;
        while (first > 0 && Open(row, start, first - 1))
            --first;
        const int last = Skip<true>(row, start, s.column, m_v.columns - 1) - 1;
        for (int c = first; c <= last; ++c)
            row[c] = m_marker;
        m_record.Take(start + size_t(first), start + size_t(last));
        m_count += last - first + 1;
        const Span run{0, s.row, s.slice, 0, 0, first, last};
        // The rows of the same slice are queued last, so they are taken first: the fill
        // sweeps a slice while its rows are in the cache before it moves on.
        if (s.slice > 0)
            QueueNeighbour(run, s, s.row, s.slice - 1);
        if (s.slice + 1 < m_v.sliceCount)
            QueueNeighbour(run, s, s.row, s.slice + 1);
        if (s.row > 0)
            QueueNeighbour(run, s, s.row - 1, s.slice);
        if (s.row + 1 < m_v.rows)
            QueueNeighbour(run, s, s.row + 1, s.slice);
    }

    // The neighbouring row's voxels along the run, but not the parent's run again: the
    // parent was filled whole, so what of it touches this run is taken already.
    void QueueNeighbour(const Span& run, const Span& seed, int row, int slice)
    {
        const int first = run.parentFirst, last = run.parentLast;
        if (row != seed.parentRow || slice != seed.parentSlice) {
            QueueRuns(first, last, row, slice, run);
            return;
        }
        if (first < seed.parentFirst)
            QueueRuns(first, std::min(last, seed.parentFirst - 1), row, slice, run);
        if (last > seed.parentLast)
            QueueRuns(std::max(first, seed.parentLast + 1), last, row, slice, run);
    }

    // Queues the first voxel of every open run of the row within [first, last].
    void QueueRuns(int first, int last, int rowIndex, int slice, const Span& run)
    {
        const int16_t* row = Row(rowIndex, slice);
        const size_t start = Voxel(0, rowIndex, slice);
        int c = first;
        while (c <= last) {
            c = Skip<false>(row, start, c, last);
            if (c > last)
                return;
            m_pending.push_back(Span{c, rowIndex, slice, run.row, run.slice, run.parentFirst, run.parentLast});
            c = Skip<true>(row, start, c, last);
        }
    }

    // The first column from c on (at most last + 1) whose voxel is no longer open
    // (open = true) or no longer closed (false).
    template <bool open>
    int Skip(const int16_t* row, size_t start, int c, int last) const
    {
        if constexpr (Record::kInStore)
            return m_range.Skip<open>(row, c, last);
        while (c <= last && Open(row, start, c) == open)
            ++c;
        return c;
    }

    const RemovalVolume& m_v;
    Range m_range;
    int16_t m_marker;
    Record m_record;
    std::vector<Span> m_pending;
    int64_t m_count = 0;
};

bool Inside(const RemovalVolume& v, const RemovalSeed& seed)
{
    return v.slices && v.columns > 0 && v.rows > 0 && seed.column >= 0 && seed.column < v.columns
           && seed.row >= 0 && seed.row < v.rows && seed.sliceNumber >= 1 && seed.sliceNumber <= v.sliceCount;
}

}  // namespace

int64_t RemoveObject(const RemovalVolume& volume, const RemovalSeed& seed, int16_t low, int16_t high,
                     int16_t marker)
{
    if (!Inside(volume, seed) || low > high)
        return 0;
    const Range range{low, unsigned(int(high) - int(low))};
    const Span start{seed.column, seed.row, seed.sliceNumber - 1, -1, -1, 0, -1};
    if (range.Holds(marker))
        return ScanLineFill<BitRecord>(volume, range, marker).Run(start);
    return ScanLineFill<MarkerRecord>(volume, range, marker).Run(start);
}

}  // namespace lumivol
