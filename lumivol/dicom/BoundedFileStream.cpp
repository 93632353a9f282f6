/*
 * Serves DCMTK's parser from a file while counting the reads and, once a compression filter is
 * installed, passing every byte handed out through an element walk that enforces the byte limits.
 * The walk tells where a data set element starts; for a header pass the stream then takes four
 * bytes early to see whether the tag is the Pixel Data. Those held bytes have left the base stream
 * but not reached the parser, so position, end, reads and marks all account for them. When the
 * Pixel Data is met, the stream reads its length as a claim and reports the end; PixelDataWhole()
 * can run afterwards to check that claim.
 */
#include "lumivol/dicom/BoundedFileStream.h"

#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcvr.h>

#include <algorithm>
#include <cstring>

namespace lumivol {

namespace {

makeOFConditionConst(kTooManyElements, OFM_dcmdata, 0x1F10, OF_error,
                     "Too many elements to parse: not the data set of an image");
makeOFConditionConst(kTooMuchInflated, OFM_dcmdata, 0x1F11, OF_error,
                     "Deflated data set larger than the series allows: not inflated further");

constexpr std::size_t kSkipChunk = 64 * 1024;

}  // namespace

BoundedFileStream::BoundedFileStream(const OFFilename& path, long long maxReads, const InflationLimits& limits)
    : DcmInputFileStream(path), m_maxReads(maxReads), m_limits(limits)
{
}

BoundedFileStream::~BoundedFileStream() = default;

OFBool BoundedFileStream::good() const
{
    return !Exhausted() && DcmInputFileStream::good();
}

OFCondition BoundedFileStream::status() const
{
    // Asked first because Exhausted() is true for both limits; the other order would report too
    // many elements here.
    if (m_inflationExhausted)
        return kTooMuchInflated;
    return Exhausted() ? OFCondition(kTooManyElements) : DcmInputFileStream::status();
}

OFBool BoundedFileStream::eos()
{
    LookAhead();
    if (m_ended)
        return OFTrue;
    // The base stream may be at its end while held bytes are still owed to the parser.
    return m_aheadCount == 0 && DcmInputFileStream::eos();
}

offile_off_t BoundedFileStream::avail()
{
    LookAhead();
    if (Exhausted() || m_ended)
        return 0;
    return DcmInputFileStream::avail() + offile_off_t(m_aheadCount);
}

offile_off_t BoundedFileStream::tell() const
{
    return DcmInputFileStream::tell() - offile_off_t(m_aheadCount);
}

void BoundedFileStream::LookAhead()
{
    if (!m_limits.endBeforePixelData || !m_walk || m_ended || Exhausted() || m_aheadCount > 0
        || !m_walk->AtDataSetElement())
        return;
    // Fewer than four bytes at the end of the data stay held and are given out like any others.
    m_aheadCount = std::size_t(DcmInputFileStream::read(m_ahead, sizeof m_ahead));
    if (m_aheadCount == sizeof m_ahead && InflatedElementWalk::IsPixelDataTag(m_ahead))
        EndBeforePixelData();
}

// The Pixel Data's header is read here, and nothing after it: DCMTK sees a data set
// that ends before it.
void BoundedFileStream::EndBeforePixelData()
{
    // Set before the header is read, so a header cut short still ends the data set, with no claim
    // found.
    m_ended = true;
    m_aheadCount = 0;
    char vrName[3] = {};
    if (DcmInputFileStream::read(vrName, 2) != 2)
        return;
    Uint8 length[6] = {};
    const bool longLength = DcmVR(vrName).usesExtendedLengthEncoding();
    const offile_off_t lengthBytes = longLength ? 6 : 2;
    if (DcmInputFileStream::read(length, lengthBytes) != lengthBytes)
        return;
    // The long form has two reserved bytes before a four-byte little-endian length: 00 00 00 02 00
    // 00 gives 512. The short form is the two length bytes alone.
    const Uint8* p = longLength ? length + 2 : length;
    const Uint32 value = longLength ? (Uint32(p[0]) | (Uint32(p[1]) << 8) | (Uint32(p[2]) << 16) | (Uint32(p[3]) << 24))
                                    : Uint32(p[0] | (p[1] << 8));
    m_claim.found = true;
    m_claim.undefinedLength = value == 0xFFFFFFFF;
    m_claim.bytes = m_claim.undefinedLength ? 0 : value;
}

bool BoundedFileStream::PixelDataWhole(long long upTo)
{
    if (!m_claim.found || m_claim.undefinedLength || m_claim.bytes > upTo)
        return true;
    Uint8 chunk[kSkipChunk];
    long long left = m_claim.bytes;
    while (left > 0) {
        // Reads from the base class, since this stream's own read() gives nothing once the data
        // set has ended.
        const offile_off_t got =
            DcmInputFileStream::read(chunk, std::min<offile_off_t>(offile_off_t(kSkipChunk), offile_off_t(left)));
        if (got <= 0)
            return false;
        left -= got;
    }
    return true;
}

offile_off_t BoundedFileStream::Give(Uint8* buf, offile_off_t buflen)
{
    // Held bytes go first: with 4 held, a request for 6 takes them and 2 from the file, while a
    // request for 2 leaves 2 held, moved to the front.
    const std::size_t ahead = std::min<std::size_t>(m_aheadCount, std::size_t(buflen));
    std::memcpy(buf, m_ahead, ahead);
    std::memmove(m_ahead, m_ahead + ahead, m_aheadCount - ahead);
    m_aheadCount -= ahead;
    offile_off_t got = offile_off_t(ahead);
    if (got < buflen)
        got += DcmInputFileStream::read(buf + got, buflen - got);
    if (m_walk && !m_walk->Take(buf, std::size_t(got))) {
        m_inflationExhausted = true;
        return 0;
    }
    return got;
}

offile_off_t BoundedFileStream::read(void* buf, offile_off_t buflen)
{
    LookAhead();
    if (Exhausted() || m_ended)
        return 0;
    // Counts calls, whatever their size. The call that reaches the limit still gets its bytes; the
    // next gets none.
    ++m_reads;
    return Give(static_cast<Uint8*>(buf), buflen);
}

offile_off_t BoundedFileStream::skip(offile_off_t skiplen)
{
    if (Exhausted() || m_ended)
        return 0;
    if (!m_walk)
        return DcmInputFileStream::skip(skiplen);
    // Skipped bytes of a deflated data set are inflated all the same: the walk must see
    // them to keep its place.
    Uint8 chunk[kSkipChunk];
    offile_off_t skipped = 0;
    while (skipped < skiplen) {
        const offile_off_t got = Give(chunk, std::min<offile_off_t>(offile_off_t(kSkipChunk), skiplen - skipped));
        if (got <= 0)
            break;
        skipped += got;
    }
    return skipped;
}

void BoundedFileStream::mark()
{
    DcmInputFileStream::mark();
    if (m_walk)
        m_marked.walk = m_walk->Save();
    // The base position already lies past the held bytes, so they must be kept along with it. The
    // read count is not kept: bytes read again after putback() count again.
    std::memcpy(m_marked.ahead, m_ahead, sizeof m_ahead);
    m_marked.aheadCount = m_aheadCount;
}

void BoundedFileStream::putback()
{
    DcmInputFileStream::putback();
    if (m_walk)
        m_walk->Restore(m_marked.walk);
    std::memcpy(m_ahead, m_marked.ahead, sizeof m_ahead);
    m_aheadCount = m_marked.aheadCount;
}

OFCondition BoundedFileStream::installCompressionFilter(E_StreamCompression filterType)
{
    const OFCondition cond = DcmInputFileStream::installCompressionFilter(filterType);
    // Bytes handed out before the filter is in place, such as the file's meta header, never enter
    // the walk or its limits.
    if (cond.good() && filterType != ESC_none && !m_walk)
        m_walk = std::make_unique<InflatedElementWalk>(m_limits.pixelDataBytes, m_limits.otherBytes);
    return cond;
}

}  // namespace lumivol
