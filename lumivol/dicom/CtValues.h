#pragma once
// Turning stored pixel values into the CT values of the slice store.

#include "lumivol/slices/SliceVolume.h"

#include <QtGlobal>

#include <cstddef>

class DcmItem;

namespace lumivol {

struct CtRange {
    int minimum = 100000;
    int maximum = -100000;
};

inline CtRange Merged(const CtRange& a, const CtRange& b)
{
    return {a.minimum < b.minimum ? a.minimum : b.minimum, a.maximum > b.maximum ? a.maximum : b.maximum};
}

// v = v + huOffset + intercept, held at the 16-bit limits instead of wrapping; then a
// value below -20000 becomes the no-data value and one below -1000 becomes -1000
// (air). `range` takes in every stored value, the no-data value too. Sixteen or eight
// values at a time where the processor has vector instructions (AVX2, SSE2).
void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range);
// The same one value at a time: the reference the vector code is held to.
void ConvertToCtValuesScalar(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range);

// (0028,1053) Rescale Slope and (0028,1052) Rescale Intercept of a file.
struct Rescale {
    double slope = 1.0;
    qint16 intercept = 0;         // the intercept's integer part, as a 16-bit value
    double exactIntercept = 0.0;  // the intercept as written, for a slope other than 1
};

// The rescale of the image in `item`; false, and slope 1 with intercept 0, when it has
// no Rescale Intercept (the two come together: a file without one takes the rescale of
// the file before it). A slope that is absent, 0 or no number counts as 1.
bool ReadRescale(DcmItem& item, Rescale& rescale);

// With a slope of 1 the conversion above, with the rescale's intercept. With another
// slope, each value first becomes stored x slope + intercept, rounded and held at the
// 16-bit limits; the HU offset and the air and no-data rules follow as above.
void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, const Rescale& rescale, CtRange& range);

}  // namespace lumivol
