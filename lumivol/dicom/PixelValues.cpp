/*
 * Copies pixel values of 8 or 16 bits into a 16-bit target. Both public functions choose the width
 * by Bits Allocated, let copyRange limit the count to the capacity, and then pass just the copied
 * values to TakeStoredValues. That step comes last because it works on the target in place.
 */
#include "lumivol/dicom/PixelValues.h"

#include "lumivol/dicom/StoredBits.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <algorithm>
#include <cstring>

namespace lumivol {

namespace {

template <typename Value>
std::size_t copyRange(const Value* values, unsigned long count, qint16* target, std::size_t capacity)
{
    // A null array gives 0 values, so CopyPixelValues can return 0 with `ok` still true.
    if (!values)
        return 0;
    const std::size_t n = std::min<std::size_t>(count, capacity);
    // Two-byte values keep their bit pattern, so 0xFFFF arrives as -1; bytes are widened as
    // unsigned numbers, so 200 stays 200.
    if constexpr (sizeof(Value) == 2)
        std::memcpy(target, values, n * sizeof(qint16));
    else
        std::copy(values, values + n, target);
    return n;
}

bool eightBit(DcmItem& image)
{
    Uint16 bitsAllocated = 16;
    image.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    return bitsAllocated <= 8;
}

}  // namespace

std::size_t CopyPixelValues(DcmDataset& ds, qint16* target, std::size_t capacity, bool& ok)
{
    unsigned long count = 0;
    std::size_t copied = 0;
    if (eightBit(ds)) {
        const Uint8* bytes = nullptr;
        ok = ds.findAndGetUint8Array(DCM_PixelData, bytes, &count).good();
        copied = ok ? copyRange(bytes, count, target, capacity) : 0;
    } else {
        const Uint16* words = nullptr;
        ok = ds.findAndGetUint16Array(DCM_PixelData, words, &count).good();
        copied = ok ? copyRange(words, count, target, capacity) : 0;
    }
    TakeStoredValues(target, copied, ReadStoredBits(ds));
    return copied;
}

std::size_t CopyFrameValues(DcmItem& image, const void* frame, std::size_t bytes, qint16* target,
                            std::size_t capacity)
{
    // `bytes` becomes a count of values: 7 bytes of 16-bit data give 3 values, and the odd byte is
    // dropped.
    const std::size_t copied = eightBit(image)
        ? copyRange(static_cast<const Uint8*>(frame), bytes, target, capacity)
        : copyRange(static_cast<const Uint16*>(frame), bytes / 2, target, capacity);
    TakeStoredValues(target, copied, ReadStoredBits(image));
    return copied;
}

}  // namespace lumivol
