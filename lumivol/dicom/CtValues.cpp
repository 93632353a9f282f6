#include "lumivol/dicom/CtValues.h"

#include <algorithm>

void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range)
{
    const int shift = int(huOffset) + int(intercept);
    int minimum = range.minimum;
    int maximum = range.maximum;
    for (std::size_t i = 0; i < count; ++i) {
        int v = std::clamp(values[i] + shift, -32768, 32767);
        if (v < -20000)
            v = kNoDataValue;
        else if (v < -1000)
            v = -1000;
        values[i] = qint16(v);
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    range.minimum = minimum;
    range.maximum = maximum;
}
