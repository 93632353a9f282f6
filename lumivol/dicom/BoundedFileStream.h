#pragma once
// A file stream for DCMTK's parser that hands out a limited number of reads, and of a
// deflated data set a limited number of bytes.
//
// Parsing costs time per element, not per byte: the large values (pixel data) are
// skipped and read later on demand, but a file of millions of tiny elements, such as a
// large file of zeros behind a valid start, would hold the loader for minutes while
// DCMTK reads them one by one. Past the limit the stream has nothing more to give and
// reports an error, so the parse fails at once. Skipped values do not count.
//
// A deflated data set cannot be read on demand: DCMTK inflates every value in full as it
// parses, however large, so a small file may stand for gigabytes. Once the stream
// inflates, every byte it gives or skips counts, up to its own limit.

#include <dcmtk/dcmdata/dcistrmf.h>

namespace lumivol {

class BoundedFileStream : public DcmInputFileStream {
public:
    BoundedFileStream(const OFFilename& path, long long maxReads, long long maxInflatedBytes);

    OFBool good() const override;
    OFCondition status() const override;
    offile_off_t avail() override;
    offile_off_t read(void* buf, offile_off_t buflen) override;
    offile_off_t skip(offile_off_t skiplen) override;
    OFCondition installCompressionFilter(E_StreamCompression filterType) override;

    // True once a read went past either limit; the stream gives nothing from then on.
    bool Exhausted() const { return m_reads >= m_maxReads || m_inflationExhausted; }
    // True when it was the limit on inflated bytes.
    bool InflationExhausted() const { return m_inflationExhausted; }

private:
    // Whether the stream may still give `bytes` more; when not, inflation has run out.
    bool MayGive(offile_off_t bytes);

    const long long m_maxReads;
    long long m_reads = 0;
    const long long m_maxInflatedBytes;
    long long m_inflatedBytes = 0;
    bool m_inflating = false;
    bool m_inflationExhausted = false;
};

}  // namespace lumivol
