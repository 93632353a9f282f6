#pragma once
// The fast way to a frame's values: DCMTK reads native pixel data, or decodes a
// compressed frame, straight into the slice, without a buffer of its own and a copy
// from it. Only for the common case of one 16-bit sample per pixel whose frame is
// exactly one slice; the caller takes the general way for everything else.

#include <QtGlobal>

#include <cstddef>

class DcmDataset;
class DcmPixelData;
class DcmPixelSequence;

namespace lumivol {

// The pixel data element of `ds`, or null when it has none.
DcmPixelData* FindPixelData(DcmDataset& ds);

// The fragments of the pixel data as the file holds them; null when it holds none.
DcmPixelSequence* OriginalPixelSequence(DcmPixelData& pixelData);

// True when each frame of `pixelData` in `ds` is one slice of `valuesPerSlice` 16-bit values.
bool FramesFitSlices(DcmDataset& ds, DcmPixelData& pixelData, std::size_t valuesPerSlice);

// True when the first frame of `ds` now fills `slice` (valuesPerSlice values).
bool ReadFrameIntoSlice(DcmDataset& ds, qint16* slice, std::size_t valuesPerSlice);

}  // namespace lumivol
