#pragma once
// Pixel values read as DICOM defines them: only the Bits Stored low bits of each sample
// are its value (the bits above may hold old overlay planes, or anything an encoder
// kept), and signed data (Pixel Representation 1) has its sign in the highest of them.
// Readers mask the bits above and sign-extend; they never take those bits for values.

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

class DcmItem;

namespace lumivol {

struct StoredBits {
    int bits = 16;          // Bits Stored, as it applies to 16-bit values
    bool isSigned = false;  // Pixel Representation 1

    // Nothing to do: every bit of a 16-bit value is stored.
    bool whole() const { return bits >= 16; }
};

// The stored bits of the image in `item`. A Bits Stored that is absent, 0 or above Bits
// Allocated counts as Bits Allocated.
StoredBits ReadStoredBits(DcmItem& item);

// Replaces each of `count` values (8-bit samples widened to 16 bits already) by its
// value as stored: the low `stored.bits` bits, sign-extended when signed.
void TakeStoredValues(qint16* values, std::size_t count, const StoredBits& stored);

// True when each of the decoded 16-bit `values` (`count`) fits the `precision` bits of
// the JPEG stream that they were decoded from. A sound stream cannot decode into more
// bits than it codes; one whose header names another precision than it was coded with
// does, without a warning from the JPEG library.
bool ValuesFitPrecision(const std::uint16_t* values, std::size_t count, int precision);

}  // namespace lumivol
