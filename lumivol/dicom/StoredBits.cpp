#include "lumivol/dicom/StoredBits.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cstdint>

namespace lumivol {

namespace {

template <typename Value>
bool fit(const Value* values, std::size_t count, unsigned bitsStored, bool isSigned)
{
    constexpr unsigned kBits = sizeof(Value) * 8;
    if (bitsStored == 0 || bitsStored >= kBits)
        return true;
    const Value negative = Value(~0u << (bitsStored - 1));  // the bits of a sign-extended negative value
    Value outside = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Value v = values[i];
        const bool sameSignExtended = isSigned && (v & negative) == negative;
        outside |= sameSignExtended ? Value(0) : Value(v >> bitsStored);
    }
    return outside == 0;
}

}  // namespace

bool ValuesFitBitsStored(DcmItem& item, const void* values, std::size_t bytes)
{
    Uint16 bitsAllocated = 16, bitsStored = 0, representation = 0;
    item.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    item.findAndGetUint16(DCM_BitsStored, bitsStored);
    item.findAndGetUint16(DCM_PixelRepresentation, representation);
    if (bitsAllocated <= 8)
        return fit(static_cast<const std::uint8_t*>(values), bytes, bitsStored, representation == 1);
    return fit(static_cast<const std::uint16_t*>(values), bytes / 2, bitsStored, representation == 1);
}

}  // namespace lumivol
