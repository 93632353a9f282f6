#include "lumivol/dicom/CtValues.h"

#include <algorithm>

// Written without branches so that the compiler can turn the loop into vector code:
// a series holds some hundred million values.
void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range)
{
    const int shift = int(huOffset) + int(intercept);
    int minimum = range.minimum;
    int maximum = range.maximum;
    for (std::size_t i = 0; i < count; ++i) {
        int v = values[i] + shift;
        v = v < -32768 ? -32768 : v;
        v = v > 32767 ? 32767 : v;
        const int air = v < -1000 ? -1000 : v;
        v = v < -20000 ? int(kNoDataValue) : air;
        values[i] = qint16(v);
        minimum = v < minimum ? v : minimum;
        maximum = v > maximum ? v : maximum;
    }
    range.minimum = minimum;
    range.maximum = maximum;
}
