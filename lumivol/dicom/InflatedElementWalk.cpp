/*
 * A state machine fed by bytes: Take alternates between collecting a header and counting down a
 * value, and either may be split between two calls. HeaderComplete turns a finished header into a
 * value length or into an opened or closed container. The stack of open containers then decides
 * how later headers are read and which allowance pays for them.
 */
#include "lumivol/dicom/InflatedElementWalk.h"

#include <dcmtk/dcmdata/dcvr.h>

#include <algorithm>

namespace lumivol {

namespace {

constexpr Uint16 kItemGroup = 0xFFFE;
constexpr Uint16 kItem = 0xE000;
constexpr Uint16 kItemDelimitation = 0xE00D;
constexpr Uint16 kSequenceDelimitation = 0xE0DD;

Uint16 uint16At(const Uint8* p)
{
    return Uint16(p[0] | (p[1] << 8));
}

Uint32 uint32At(const Uint8* p)
{
    return Uint32(p[0]) | (Uint32(p[1]) << 8) | (Uint32(p[2]) << 16) | (Uint32(p[3]) << 24);
}

// Items and delimiters have no VR, in either encoding.
bool hasNoVr(Uint16 group, Uint16 element)
{
    return group == kItemGroup && (element == kItem || element == kItemDelimitation || element == kSequenceDelimitation);
}

DcmVR vrOf(const Uint8* header)
{
    const char name[3] = {char(header[4]), char(header[5]), '\0'};
    return DcmVR(name);
}

}  // namespace

InflatedElementWalk::InflatedElementWalk(long long pixelDataAllowance, long long otherAllowance)
    : m_pixelAllowance(pixelDataAllowance), m_otherAllowance(otherAllowance)
{
}

bool InflatedElementWalk::IsPixelDataTag(const Uint8* tag)
{
    return uint16At(tag) == 0x7FE0 && uint16At(tag + 2) == 0x0010;
}

// Between values the outermost container decides. Only one opened at the top level can carry the
// flag, so the fragment headers inside encapsulated Pixel Data count as pixel bytes too.
bool InflatedElementWalk::InPixelData() const
{
    return m_at.valueLeft > 0 ? m_at.valueIsPixelData : !m_frames.empty() && m_frames.front().pixelData;
}

bool InflatedElementWalk::Count(std::size_t n, bool pixelData)
{
    long long& bytes = pixelData ? m_at.pixelBytes : m_at.otherBytes;
    bytes += static_cast<long long>(n);
    return bytes <= (pixelData ? m_pixelAllowance : m_otherAllowance);
}

// The header's size as far as its first bytes tell it (DCMTK's rules: the VR decides
// between a 2-byte length and 2 reserved bytes before a 4-byte one).
std::size_t InflatedElementWalk::HeaderSize() const
{
    // Tag and VR take 6 bytes, so until then 6 is only a lower bound. Take asks again after each
    // byte: a header with VR US ends at 8, one with OW at 12.
    if (m_at.headerHave < 6)
        return 6;
    const Uint16 group = uint16At(m_at.header);
    const Uint16 element = uint16At(m_at.header + 2);
    if (ImplicitHere() || hasNoVr(group, element))
        return 8;
    return vrOf(m_at.header).usesExtendedLengthEncoding() ? 12 : 8;
}

// The header is whole: where its value goes, and whether it fits.
bool InflatedElementWalk::HeaderComplete()
{
    const Uint16 group = uint16At(m_at.header);
    const Uint16 element = uint16At(m_at.header + 2);
    const bool noVr = ImplicitHere() || hasNoVr(group, element);
    const bool longLength = noVr || vrOf(m_at.header).usesExtendedLengthEncoding();
    // The length sits at byte 4 without a VR, at 6 after a short VR, and at 8 after an extended
    // one.
    const Uint32 length = longLength ? uint32At(m_at.header + (noVr ? 4 : 8)) : uint16At(m_at.header + 6);
    const bool dataSetPixelData = m_frames.empty() && IsPixelDataTag(m_at.header);
    m_at.headerHave = 0;
    if (group == kItemGroup && (element == kItemDelimitation || element == kSequenceDelimitation)) {
        if (!m_frames.empty())
            m_frames.pop_back();
        return true;  // DCMTK reads no value of a delimiter
    }
    if (length == DCM_UndefinedLength) {
        const DcmEVR vr = noVr ? EVR_UNKNOWN : vrOf(m_at.header).getEVR();
        const bool unknownVr = !noVr && (vr == EVR_UN || vr == EVR_UNKNOWN || vr == EVR_UNKNOWN2B);
        // Implicit VR passes on to every container nested inside, until the one that began it is
        // closed.
        m_frames.push_back({ImplicitHere() || unknownVr, dataSetPixelData});
        return true;
    }
    // This must come before valueLeft is set: InPixelData then still answers from the containers
    // and not from the flag of the previous value.
    m_at.valueIsPixelData = dataSetPixelData || InPixelData();
    m_at.valueLeft = length;
    // The header's own bytes are already counted. With an allowance of 1000 and 990 used, a value
    // of 12 bytes is refused before its first byte.
    const long long room = m_at.valueIsPixelData ? m_pixelAllowance - m_at.pixelBytes : m_otherAllowance - m_at.otherBytes;
    return m_at.valueLeft <= room;
}

InflatedElementWalk::Place InflatedElementWalk::Save() const
{
    Place place;
    place.at = m_at;
    place.depth = m_frames.size();
    if (!m_frames.empty())
        place.innermost = m_frames.back();
    return place;
}

void InflatedElementWalk::Restore(const Place& place)
{
    m_at = place.at;
    // A container opened since Save is cut off, and one closed since is put back from the saved
    // copy. That copy is enough only while at most one was closed in between.
    if (m_frames.size() > place.depth)
        m_frames.resize(place.depth);
    while (m_frames.size() < place.depth)
        m_frames.push_back(place.innermost);
}

bool InflatedElementWalk::Take(const Uint8* bytes, std::size_t n)
{
    while (n > 0) {
        if (m_at.valueLeft > 0) {
            const std::size_t part = std::size_t(std::min<long long>(m_at.valueLeft, static_cast<long long>(n)));
            if (!Count(part, m_at.valueIsPixelData))
                return false;
            m_at.valueLeft -= static_cast<long long>(part);
            bytes += part;
            n -= part;
            continue;
        }
        // Asked before the byte can complete the header, so the header of the Pixel Data element
        // itself is charged to the other allowance.
        const bool pixelData = InPixelData();
        if (!Count(1, pixelData))
            return false;
        m_at.header[m_at.headerHave++] = *bytes++;
        --n;
        if (m_at.headerHave == HeaderSize() && m_at.headerHave >= 8 && !HeaderComplete())
            return false;
    }
    return true;
}

}  // namespace lumivol
