#include "DatasetNesting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fetchwell {

namespace {

constexpr std::uint32_t kUndefinedLength = 0xFFFFFFFFu;

std::uint16_t Read16(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t Read32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// How the length of an explicit-VR element is encoded, as DCMTK's parser reads it:
// the standard VRs by PS3.5 7.1.2, any other VR of two upper-case letters (one of a
// later edition, or a broken one such as "ZZ") with four bytes after two reserved
// ones. DCMTK treats other non-standard VRs by rules of its own: those are not
// followed.
enum class LengthField { kShort, kLong, kUnknown };

LengthField LengthFieldOf(const unsigned char* vr)
{
    static const char* const kShort[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FL", "FD", "IS", "LO",
                                         "LT", "PN", "SH", "SL", "SS", "ST", "TM", "UI", "UL", "US"};
    for (const char* candidate : kShort) {
        if (std::memcmp(vr, candidate, 2) == 0)
            return LengthField::kShort;
    }
    const auto upper = [](unsigned char c) { return c >= 'A' && c <= 'Z'; };
    return upper(vr[0]) && upper(vr[1]) ? LengthField::kLong : LengthField::kUnknown;
}

bool IsStandardLongVr(const unsigned char* vr)
{
    static const char* const kLong[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
    for (const char* candidate : kLong) {
        if (std::memcmp(vr, candidate, 2) == 0)
            return true;
    }
    return false;
}

// Reads the bytes at increasing positions of a data set held in blocks.
class BlockCursor {
public:
    explicit BlockCursor(const std::vector<ByteBlock>& blocks) : m_blocks(blocks) {}

    // Copies `count` bytes from `position` on into `out` (the caller checked the size).
    void Copy(std::size_t position, std::size_t count, unsigned char* out)
    {
        for (std::size_t i = 0; i < count; ++i) {
            while (position + i >= m_blockStart + m_blocks[m_block].size) {
                m_blockStart += m_blocks[m_block].size;
                ++m_block;
            }
            out[i] = m_blocks[m_block].data[position + i - m_blockStart];
        }
    }

private:
    const std::vector<ByteBlock>& m_blocks;
    std::size_t m_block = 0;
    std::size_t m_blockStart = 0;
};

std::size_t TotalSize(const std::vector<ByteBlock>& blocks)
{
    std::size_t size = 0;
    for (const ByteBlock& block : blocks)
        size += block.size;
    return size;
}

// A sequence, an item, or the fragments of encapsulated pixel data being walked.
struct Container {
    bool sequence;         // else an item
    bool undefinedLength;  // ends at its delimiter, else at `end`
    std::size_t end;
    bool implicitVr;       // how the elements inside are encoded
    bool fragments;        // items holding compressed bytes, not elements
};

class Scan {
public:
    Scan(const std::vector<ByteBlock>& blocks, bool explicitVr, int limit)
        : m_cursor(blocks), m_size(TotalSize(blocks)), m_implicitVr(!explicitVr), m_limit(limit)
    {
    }

    NestingScan Result()
    {
        while (m_position < m_size && m_depth <= m_limit) {
            if (!CloseEndedContainers() || m_position + 8 > m_size || !Step())
                return NestingScan::kUnreadable;
        }
        return m_depth > m_limit ? NestingScan::kTooDeep : NestingScan::kWithinLimit;
    }

private:
    // false when a value ran past the end of the container holding it.
    bool CloseEndedContainers()
    {
        while (!m_open.empty() && !m_open.back().undefinedLength && m_position >= m_open.back().end) {
            if (m_position > m_open.back().end)
                return false;
            Close();
        }
        return true;
    }

    void Close()
    {
        if (m_open.back().sequence && !m_open.back().fragments)
            --m_depth;
        m_open.pop_back();
    }

    void Open(Container container)
    {
        if (container.sequence && !container.fragments)
            ++m_depth;
        m_open.push_back(container);
    }

    bool ImplicitHere() const { return m_open.empty() ? m_implicitVr : m_open.back().implicitVr; }

    // One element, item or delimiter; false when the encoding cannot be followed.
    bool Step()
    {
        m_cursor.Copy(m_position, std::min<std::size_t>(sizeof m_header, m_size - m_position), m_header);
        const unsigned char* at = m_header;
        if (Read16(at) == 0xFFFE)
            return ItemTag(Read16(at + 2), Read32(at + 4));
        const bool inFragments = !m_open.empty() && m_open.back().fragments;
        return !inFragments && Element(Read16(at), Read16(at + 2));
    }

    // Items belong in sequences and fragments, delimiters close what they name.
    bool ItemTag(std::uint16_t element, std::uint32_t length)
    {
        m_position += 8;
        const bool inSequence = !m_open.empty() && m_open.back().sequence;
        const bool inFragments = inSequence && m_open.back().fragments;
        if (element == 0xE000 && inSequence) {
            if (inFragments || length == 0)
                return Skip(length);
            Open({false, length == kUndefinedLength, m_position + length, ImplicitHere(), false});
            return length == kUndefinedLength || length <= m_size - m_position;
        }
        const bool closes = (element == 0xE00D && !m_open.empty() && !inSequence && m_open.back().undefinedLength)
            || (element == 0xE0DD && inSequence && m_open.back().undefinedLength);
        if (closes)
            Close();
        return closes;
    }

    bool Element(std::uint16_t group, std::uint16_t element)
    {
        const unsigned char* at = m_header;
        const bool implicitVr = ImplicitHere();
        std::uint32_t length = 0;
        bool unknownVr = implicitVr;
        bool sequenceVr = false;
        if (implicitVr) {
            length = Read32(at + 4);
            m_position += 8;
        } else {
            const LengthField field = LengthFieldOf(at + 4);
            if (field == LengthField::kUnknown)
                return false;
            if (field == LengthField::kShort) {
                length = Read16(at + 6);
                m_position += 8;
            } else {
                if (m_position + 12 > m_size)
                    return false;
                // An unknown VR is read as UN: what it holds is in Implicit VR.
                unknownVr = std::memcmp(at + 4, "UN", 2) == 0 || !IsStandardLongVr(at + 4);
                sequenceVr = std::memcmp(at + 4, "SQ", 2) == 0;
                length = Read32(at + 8);
                m_position += 12;
            }
        }
        const bool pixelData = group == 0x7FE0 && element == 0x0010;
        if (length == kUndefinedLength) {
            Open({true, true, 0, implicitVr || unknownVr, pixelData});
            return true;
        }
        if (length > m_size - m_position)
            return false;
        if (!pixelData && (sequenceVr || StartsWithItem(length))) {
            Open({true, false, m_position + length, implicitVr || unknownVr, false});
            return true;
        }
        return Skip(length);
    }

    bool StartsWithItem(std::uint32_t length)
    {
        if (length < 8)
            return false;
        unsigned char tag[4];
        m_cursor.Copy(m_position, sizeof tag, tag);
        return Read16(tag) == 0xFFFE && Read16(tag + 2) == 0xE000;
    }

    bool Skip(std::uint32_t length)
    {
        if (length == kUndefinedLength || length > m_size - m_position)
            return false;
        m_position += length;
        return true;
    }

    BlockCursor m_cursor;
    std::size_t m_size;
    unsigned char m_header[12] = {};  // of the element, item or delimiter at m_position
    bool m_implicitVr;
    int m_limit;
    std::size_t m_position = 0;
    int m_depth = 0;
    std::vector<Container> m_open;
};

}  // namespace

NestingScan ScanNesting(const std::vector<ByteBlock>& blocks, bool explicitVr, int limit)
{
    return Scan(blocks, explicitVr, limit).Result();
}

}  // namespace fetchwell
