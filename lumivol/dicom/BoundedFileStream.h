#pragma once
// A file stream for DCMTK's parser that hands out a limited number of reads.
//
// Parsing costs time per element, not per byte: the large values (pixel data) are
// skipped and read later on demand, but a file of millions of tiny elements, such as a
// large file of zeros behind a valid start, would hold the loader for minutes while
// DCMTK reads them one by one. Past the limit the stream has nothing more to give and
// reports an error, so the parse fails at once. Skipped values do not count.

#include <dcmtk/dcmdata/dcistrmf.h>

namespace lumivol {

class BoundedFileStream : public DcmInputFileStream {
public:
    BoundedFileStream(const OFFilename& path, long long maxReads);

    OFBool good() const override;
    OFCondition status() const override;
    offile_off_t avail() override;
    offile_off_t read(void* buf, offile_off_t buflen) override;

    bool Exhausted() const { return m_reads >= m_maxReads; }

private:
    const long long m_maxReads;
    long long m_reads = 0;
};

}  // namespace lumivol
