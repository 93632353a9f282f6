#include "lumivol/dicom/PixelValues.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <algorithm>
#include <cstring>

namespace lumivol {

namespace {

template <typename Value>
std::size_t copyRange(const Value* values, unsigned long count, qint16* target, std::size_t capacity)
{
    if (!values)
        return 0;
    const std::size_t n = std::min<std::size_t>(count, capacity);
    if constexpr (sizeof(Value) == 2)
        std::memcpy(target, values, n * sizeof(qint16));
    else
        std::copy(values, values + n, target);
    return n;
}

}  // namespace

std::size_t CopyPixelValues(DcmDataset& ds, qint16* target, std::size_t capacity, bool& ok)
{
    Uint16 bitsAllocated = 16;
    ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    unsigned long count = 0;
    if (bitsAllocated <= 8) {
        const Uint8* bytes = nullptr;
        ok = ds.findAndGetUint8Array(DCM_PixelData, bytes, &count).good();
        return ok ? copyRange(bytes, count, target, capacity) : 0;
    }
    const Uint16* words = nullptr;
    ok = ds.findAndGetUint16Array(DCM_PixelData, words, &count).good();
    return ok ? copyRange(words, count, target, capacity) : 0;
}

std::size_t CopyFrameValues(const void* frame, std::size_t bytes, int bitsAllocated, qint16* target,
                            std::size_t capacity)
{
    if (bitsAllocated <= 8)
        return copyRange(static_cast<const Uint8*>(frame), bytes, target, capacity);
    return copyRange(static_cast<const Uint16*>(frame), bytes / 2, target, capacity);
}

}  // namespace lumivol
