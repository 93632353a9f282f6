#pragma once
// Reads the frames of one multi-frame file one at a time, straight from its pixel data:
// a compressed frame is decoded by the registered decoders from the item in which its
// stream starts (FrameStarts.h), a native frame is read from its place in the file.
// Besides the slice store only one frame's values exist at a time, and a frame that
// cannot be read costs only its own slice.

#include <dcmtk/dcmdata/dcfcache.h>

#include <QtGlobal>

#include <cstddef>
#include <vector>

class DcmDataset;
class DcmPixelData;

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

    // Reads frame `frame` into `slice`; `copied` is the number of values written (at
    // most valuesPerSlice, fewer for a frame smaller than a slice).
    Result Read(int frame, qint16* slice, std::size_t& copied);

private:
    Result Decode(int frame, void* buffer, std::size_t bytes);

    DcmDataset& m_ds;
    DcmPixelData* m_pixelData = nullptr;
    const std::size_t m_valuesPerSlice;
    bool m_encapsulated = false;
    std::vector<Uint32> m_starts;  // per frame, when encapsulated
    bool m_intoSlice = false;      // a frame is exactly one slice of 16-bit values
    Uint32 m_frameBytes = 0;
    Uint16 m_bitsAllocated = 16;
    std::vector<Uint8> m_frame;    // one frame, for all other frames
    DcmFileCache m_cache;          // keeps the file open from frame to frame
};

}  // namespace lumivol
