#include "lumivol/dicom/CtValues.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cmath>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumivol {

namespace {

#ifdef __SSE2__
// Eight values at a time, the same rules as the scalar loop: the offset goes in as two
// saturating 16-bit additions of halves with the same sign (together they saturate
// where the one sum would), then air and no-data by compare and select. Returns how
// many values it converted: the whole blocks of eight.
std::size_t ConvertBlocks(qint16* values, std::size_t count, int shift, CtRange& range)
{
    const std::size_t blocks = count / 8;
    if (blocks == 0)
        return 0;
    const int firstHalf = shift / 2;
    const __m128i add1 = _mm_set1_epi16(qint16(firstHalf));
    const __m128i add2 = _mm_set1_epi16(qint16(shift - firstHalf));
    const __m128i air = _mm_set1_epi16(-1000);
    const __m128i noDataBelow = _mm_set1_epi16(-20000);
    const __m128i noData = _mm_set1_epi16(kNoDataValue);
    __m128i minimum = _mm_set1_epi16(32767);
    __m128i maximum = _mm_set1_epi16(-32768);
    for (std::size_t b = 0; b < blocks; ++b) {
        __m128i* at = reinterpret_cast<__m128i*>(values + 8 * b);
        const __m128i v = _mm_adds_epi16(_mm_adds_epi16(_mm_loadu_si128(at), add1), add2);
        const __m128i isNoData = _mm_cmplt_epi16(v, noDataBelow);
        const __m128i result =
            _mm_or_si128(_mm_and_si128(isNoData, noData), _mm_andnot_si128(isNoData, _mm_max_epi16(v, air)));
        _mm_storeu_si128(at, result);
        minimum = _mm_min_epi16(minimum, result);
        maximum = _mm_max_epi16(maximum, result);
    }
    alignas(16) qint16 lows[8];
    alignas(16) qint16 highs[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), minimum);
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), maximum);
    for (int i = 0; i < 8; ++i) {
        range.minimum = lows[i] < range.minimum ? lows[i] : range.minimum;
        range.maximum = highs[i] > range.maximum ? highs[i] : range.maximum;
    }
    return 8 * blocks;
}
#endif

}  // namespace

void ConvertToCtValuesScalar(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range)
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

void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, qint16 intercept, CtRange& range)
{
    std::size_t done = 0;
#ifdef __SSE2__
    done = ConvertBlocks(values, count, int(huOffset) + int(intercept), range);
#endif
    ConvertToCtValuesScalar(values + done, count - done, huOffset, intercept, range);
}

bool ReadRescale(DcmItem& item, Rescale& rescale)
{
    rescale = Rescale{};
    OFString text;
    if (item.findAndGetOFString(DCM_RescaleIntercept, text).bad())
        return false;
    Float64 slope = 1.0;
    if (item.findAndGetFloat64(DCM_RescaleSlope, slope).good() && std::isfinite(slope) && slope != 0.0)
        rescale.slope = slope;
    // The integer part, as the loader always read it: a series with slope 1 keeps its values.
    rescale.intercept = qint16(std::atoi(text.c_str()));
    Float64 exact = 0.0;
    if (item.findAndGetFloat64(DCM_RescaleIntercept, exact).good() && std::isfinite(exact))
        rescale.exactIntercept = exact;
    return true;
}

void ConvertToCtValues(qint16* values, std::size_t count, qint16 huOffset, const Rescale& rescale, CtRange& range)
{
    if (rescale.slope == 1.0) {
        ConvertToCtValues(values, count, huOffset, rescale.intercept, range);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double v = std::round(values[i] * rescale.slope + rescale.exactIntercept);
        values[i] = qint16(v < -32768.0 ? -32768.0 : v > 32767.0 ? 32767.0 : v);
    }
    ConvertToCtValues(values, count, huOffset, qint16(0), range);
}

}  // namespace lumivol
