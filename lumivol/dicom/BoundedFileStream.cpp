#include "lumivol/dicom/BoundedFileStream.h"

#include <dcmtk/dcmdata/dcerror.h>

namespace lumivol {

namespace {

makeOFConditionConst(kTooManyElements, OFM_dcmdata, 0x1F10, OF_error,
                     "Too many elements to parse: not the data set of an image");
makeOFConditionConst(kTooMuchInflated, OFM_dcmdata, 0x1F11, OF_error,
                     "Deflated data set larger than its image: not inflated further");

}  // namespace

BoundedFileStream::BoundedFileStream(const OFFilename& path, long long maxReads, long long maxInflatedBytes)
    : DcmInputFileStream(path), m_maxReads(maxReads), m_maxInflatedBytes(maxInflatedBytes)
{
}

OFBool BoundedFileStream::good() const
{
    return !Exhausted() && DcmInputFileStream::good();
}

OFCondition BoundedFileStream::status() const
{
    if (m_inflationExhausted)
        return kTooMuchInflated;
    return Exhausted() ? OFCondition(kTooManyElements) : DcmInputFileStream::status();
}

offile_off_t BoundedFileStream::avail()
{
    return Exhausted() ? 0 : DcmInputFileStream::avail();
}

bool BoundedFileStream::MayGive(offile_off_t bytes)
{
    if (!m_inflating || bytes <= m_maxInflatedBytes - m_inflatedBytes)
        return true;
    m_inflationExhausted = true;
    return false;
}

offile_off_t BoundedFileStream::read(void* buf, offile_off_t buflen)
{
    if (Exhausted() || !MayGive(buflen))
        return 0;
    ++m_reads;
    const offile_off_t got = DcmInputFileStream::read(buf, buflen);
    m_inflatedBytes += m_inflating ? got : 0;
    return got;
}

offile_off_t BoundedFileStream::skip(offile_off_t skiplen)
{
    if (Exhausted() || !MayGive(skiplen))
        return 0;
    const offile_off_t skipped = DcmInputFileStream::skip(skiplen);
    m_inflatedBytes += m_inflating ? skipped : 0;
    return skipped;
}

OFCondition BoundedFileStream::installCompressionFilter(E_StreamCompression filterType)
{
    const OFCondition cond = DcmInputFileStream::installCompressionFilter(filterType);
    m_inflating = m_inflating || (cond.good() && filterType != ESC_none);
    return cond;
}

}  // namespace lumivol
