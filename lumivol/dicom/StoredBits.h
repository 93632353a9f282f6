#pragma once
// Whether decoded values are values of the image: a JPEG stream whose frame header fits
// the image can still decode, without a warning, into values that its Bits Stored cannot
// hold (a stream of one precision read as another, a point transform, a predictor that
// the stream was not coded with); such a frame is no picture of the patient.

#include <cstddef>

class DcmItem;

namespace lumivol {

// True when each of the values in `values` (`bytes` bytes, 8 or 16 bits each as the
// image's Bits Allocated says) fits the image's Bits Stored: below 2^BitsStored, or for
// signed data (Pixel Representation 1) also a negative value of BitsStored bits,
// sign-extended.
bool ValuesFitBitsStored(DcmItem& item, const void* values, std::size_t bytes);

}  // namespace lumivol
