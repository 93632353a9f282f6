#pragma once
// Turning stored pixel values into the CT values of the slice store.

#include "lumivol/slices/SliceVolume.h"

#include <QtGlobal>

#include <cstddef>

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
// (air). `range` takes in every stored value, the no-data value too. Eight values at a
// time where the processor has vector instructions (SSE2).
void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range);
// The same one value at a time: the reference the vector code is held to.
void ConvertToCtValuesScalar(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range);

}  // namespace lumivol
