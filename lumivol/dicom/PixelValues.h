#pragma once
// The pixel values of a dataset's current (uncompressed) representation, or of one frame.

#include <QtGlobal>

#include <cstddef>

class DcmDataset;

namespace lumivol {

// Copies at most `capacity` values of (7FE0,0010), from its first value on, into
// `target` and returns how many it copied; 0 when the dataset has no pixel values. 16-bit pixel data is copied as it is; 8-bit pixel data is widened value by
// value. `ok` is false when the pixel data could not be read at all.
std::size_t CopyPixelValues(DcmDataset& ds, qint16* target, std::size_t capacity, bool& ok);

// The same for one decoded frame of `bytes` bytes in `frame`, whose values take
// `bitsAllocated` bits each.
std::size_t CopyFrameValues(const void* frame, std::size_t bytes, int bitsAllocated, qint16* target,
                            std::size_t capacity);

}  // namespace lumivol
