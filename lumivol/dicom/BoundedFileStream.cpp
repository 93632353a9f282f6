#include "lumivol/dicom/BoundedFileStream.h"

#include <dcmtk/dcmdata/dcerror.h>

namespace lumivol {

namespace {

makeOFConditionConst(kTooManyElements, OFM_dcmdata, 0x1F10, OF_error,
                     "Too many elements to parse: not the data set of an image");

}  // namespace

BoundedFileStream::BoundedFileStream(const OFFilename& path, long long maxReads)
    : DcmInputFileStream(path), m_maxReads(maxReads)
{
}

OFBool BoundedFileStream::good() const
{
    return !Exhausted() && DcmInputFileStream::good();
}

OFCondition BoundedFileStream::status() const
{
    return Exhausted() ? OFCondition(kTooManyElements) : DcmInputFileStream::status();
}

offile_off_t BoundedFileStream::avail()
{
    return Exhausted() ? 0 : DcmInputFileStream::avail();
}

offile_off_t BoundedFileStream::read(void* buf, offile_off_t buflen)
{
    if (Exhausted())
        return 0;
    ++m_reads;
    return DcmInputFileStream::read(buf, buflen);
}

}  // namespace lumivol
