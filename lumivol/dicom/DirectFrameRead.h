#pragma once
// The fast way to a single-frame file's values: DCMTK reads native pixel data, or
// decodes a compressed frame, straight into the slice, without a buffer of its own and
// a copy from it. Only for the common case of one 16-bit sample per pixel whose frame
// is exactly one slice; the caller takes the general way for everything else.

#include <QtGlobal>

#include <cstddef>

class DcmDataset;

namespace lumivol {

// True when the first frame of `ds` now fills `slice` (valuesPerSlice values).
bool ReadFrameIntoSlice(DcmDataset& ds, qint16* slice, std::size_t valuesPerSlice);

}  // namespace lumivol
