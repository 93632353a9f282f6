#pragma once
// Reads the frames of one multi-frame file one at a time, straight from its pixel data:
// a compressed frame is decoded by the registered decoders from the item in which its
// stream starts (FrameStarts.h), a native frame is read from its place in the file.
// Besides the slice store only one frame's values exist at a time, and a frame that
// cannot be read costs only its own slice. The items of the pixel data are listed once
// for the file, and every frame is decoded from that list. A file whose streams cannot
// all be placed on their frames (FrameStarts.h) has no frame that can be read.

#include "lumivol/dicom/IndexedPixelSequence.h"
#include "lumivol/dicom/StoredBits.h"

#include <dcmtk/dcmdata/dcfcache.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

class DcmDataset;
class DcmPixelData;
class DcmRepresentationParameter;

namespace lumivol {

class MultiFrameReader {
public:
    enum class Result {
        Filled,       // the frame's values are in the slice
        NotFound,     // the pixel data holds no stream for the frame
        Undecodable,  // its stream could not be decoded
        Unreadable,   // no pixel data, or native data that ends before the frame
    };

    // `ds` holds the pixel data of `frames` frames of `valuesPerSlice` values each; it
    // must outlive the reader, and the decoders must be registered while it reads.
    MultiFrameReader(DcmDataset& ds, int frames, std::size_t valuesPerSlice);
    MultiFrameReader(const MultiFrameReader&) = delete;
    MultiFrameReader& operator=(const MultiFrameReader&) = delete;

    // Reads frame `frame` into `slice`, each value as stored (StoredBits.h); `copied`
    // is the number of values written (at most valuesPerSlice, fewer for a frame
    // smaller than a slice).
    Result Read(int frame, qint16* slice, std::size_t& copied);

private:
    Result Decode(int frame, void* buffer, std::size_t bytes);

    DcmDataset& m_ds;
    DcmPixelData* m_pixelData = nullptr;
    const std::size_t m_valuesPerSlice;
    bool m_encapsulated = false;
    std::unique_ptr<IndexedPixelSequence> m_items;  // when encapsulated
    DcmXfer m_xfer{EXS_Unknown};                    // in which the pixel data is encapsulated
    const DcmRepresentationParameter* m_xferParameter = nullptr;
    std::vector<Uint32> m_starts;  // per frame, when encapsulated
    StoredBits m_stored;
    bool m_intoSlice = false;      // a frame is exactly one slice of 16-bit values
    Uint32 m_frameBytes = 0;
    std::vector<Uint8> m_frame;    // one frame, for all other frames
    DcmFileCache m_cache;          // keeps the file open from frame to frame
};

}  // namespace lumivol
