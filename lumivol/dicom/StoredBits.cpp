/*
 * Derives the sample width from an image's tags and cuts arrays of samples to it in place; the
 * layout decides whether they are left alone, sign-extended or masked.
 */
#include "lumivol/dicom/StoredBits.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace lumivol {

StoredBits ReadStoredBits(DcmItem& item)
{
    Uint16 allocated = 16, bitsStored = 0, representation = 0;
    item.findAndGetUint16(DCM_BitsAllocated, allocated);
    item.findAndGetUint16(DCM_BitsStored, bitsStored);
    item.findAndGetUint16(DCM_PixelRepresentation, representation);
    StoredBits stored;
    // An absent, zero or over-16 Bits Allocated counts as 16, the width of the arrays. 8 allocated
    // with 12 stored gives 8.
    const int limit = allocated == 0 || allocated > 16 ? 16 : allocated;
    stored.bits = bitsStored == 0 || bitsStored > limit ? limit : bitsStored;
    stored.isSigned = representation == 1;
    return stored;
}

void TakeStoredValues(qint16* values, std::size_t count, const StoredBits& stored)
{
    if (stored.whole())
        return;
    // With 12 bits stored this is 4: signed 0x0FFF becomes 0xFFF0, then -1; unsigned 0xF123 is
    // masked with 0x0FFF to 0x0123.
    const int unused = 16 - stored.bits;
    if (stored.isSigned) {
        // The sign bit moved to the top, then an arithmetic shift brings it back down.
        for (std::size_t i = 0; i < count; ++i)
            values[i] = qint16(std::int16_t(std::uint16_t(values[i]) << unused) >> unused);
        return;
    }
    const std::uint16_t mask = std::uint16_t(0xFFFFu >> unused);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = qint16(std::uint16_t(values[i]) & mask);
}

bool ValuesFitPrecision(const std::uint16_t* values, std::size_t count, int precision)
{
    if (precision >= 16)
        return true;
    // Gathers the bits above the precision from the whole array, so one test at the end is enough:
    // at 12 bits, 0x1000 leaves 1.
    std::uint16_t outside = 0;
    for (std::size_t i = 0; i < count; ++i)
        outside |= std::uint16_t(values[i] >> precision);
    return outside == 0;
}

}  // namespace lumivol
