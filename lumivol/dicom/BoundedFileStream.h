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
// inflates, it follows the data set element by element (InflatedElementWalk.h): its
// Pixel Data may take what the series needs of it, every other value together a few
// megabytes, and a value that would go past that is refused before DCMTK makes room for
// it. A stream that only serves the header pass ends the data set before its Pixel
// Data: DCMTK keeps none of its values, and the length it claims is kept instead.

#include "lumivol/dicom/ClaimedPixelData.h"
#include "lumivol/dicom/InflatedElementWalk.h"

#include <dcmtk/dcmdata/dcistrmf.h>

#include <cstddef>
#include <memory>

namespace lumivol {

struct InflationLimits {
    long long pixelDataBytes = 0;  // the data set's own Pixel Data
    long long otherBytes = 0;      // every other byte of the data set together
    bool endBeforePixelData = false;
};

class BoundedFileStream : public DcmInputFileStream {
public:
    BoundedFileStream(const OFFilename& path, long long maxReads, const InflationLimits& limits);
    ~BoundedFileStream() override;

    OFBool good() const override;
    OFCondition status() const override;
    OFBool eos() override;
    offile_off_t avail() override;
    offile_off_t read(void* buf, offile_off_t buflen) override;
    offile_off_t skip(offile_off_t skiplen) override;
    offile_off_t tell() const override;
    void mark() override;
    void putback() override;
    OFCondition installCompressionFilter(E_StreamCompression filterType) override;

    // True once a read went past either limit; the stream gives nothing from then on.
    bool Exhausted() const { return m_reads >= m_maxReads || m_inflationExhausted; }
    // True when it was the limit on inflated bytes.
    bool InflationExhausted() const { return m_inflationExhausted; }
    // Set when the stream ended a deflated data set before its Pixel Data.
    const ClaimedPixelData& PixelDataClaim() const { return m_claim; }
    // After it did: inflates the claimed Pixel Data and lets it go, to learn whether the
    // file holds all of it (a copy cut short does not). True when it does, or when it
    // claims more than `upTo` bytes (left unread: such a file is refused all the same).
    bool PixelDataWhole(long long upTo);

private:
    // What mark() keeps for putback(): the walk and the bytes looked at ahead.
    struct Position {
        InflatedElementWalk::Place walk;
        Uint8 ahead[4] = {};
        std::size_t aheadCount = 0;
    };

    // Before the header of a data set element, looks at its tag; ends the data set when
    // it is the Pixel Data and the stream serves the header pass.
    void LookAhead();
    void EndBeforePixelData();
    offile_off_t Give(Uint8* buf, offile_off_t buflen);

    const long long m_maxReads;
    long long m_reads = 0;
    const InflationLimits m_limits;
    std::unique_ptr<InflatedElementWalk> m_walk;  // once the stream inflates
    bool m_inflationExhausted = false;
    bool m_ended = false;
    ClaimedPixelData m_claim;
    Uint8 m_ahead[4] = {};
    std::size_t m_aheadCount = 0;
    Position m_marked;
};

}  // namespace lumivol
