#pragma once
// The pixel values of a dataset's current (uncompressed) representation, or of one
// frame, read as DICOM defines them (StoredBits.h).

#include <QtGlobal>

#include <cstddef>

class DcmDataset;
class DcmItem;

namespace lumivol {

// Copies at most `capacity` values of (7FE0,0010), from its first value on, into
// `target` and returns how many it copied; 0 when the dataset has no pixel values.
// 16-bit pixel data is copied as it is; 8-bit pixel data is widened value by value;
// then each value is taken as stored. `ok` is false when the pixel data could not be
// read at all.
std::size_t CopyPixelValues(DcmDataset& ds, qint16* target, std::size_t capacity, bool& ok);

// The same for one decoded frame of `bytes` bytes in `frame` of the image in `image`.
std::size_t CopyFrameValues(DcmItem& image, const void* frame, std::size_t bytes, qint16* target,
                            std::size_t capacity);

}  // namespace lumivol
