#include "lumivol/dicom/CtValues.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cmath>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMIVOL_CT_AVX2 1
#endif

namespace lumivol {

namespace {

#ifdef __SSE2__
// The lowest and highest of the lanes, taken into `range`.
template <int Lanes>
void mergeLanes(const qint16 (&lows)[Lanes], const qint16 (&highs)[Lanes], CtRange& range)
{
    for (int i = 0; i < Lanes; ++i) {
        range.minimum = lows[i] < range.minimum ? lows[i] : range.minimum;
        range.maximum = highs[i] > range.maximum ? highs[i] : range.maximum;
    }
}

// Eight values at a time, the same rules as the scalar loop: the offset goes in as two
// saturating 16-bit additions of halves with the same sign (together they saturate
// where the one sum would); then air by a maximum, and no data by flipping the bits
// that turn air (-1000, all that a value below -20000 can be by then) into 32767.
// Returns how many values it converted: the whole blocks of eight.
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
    const __m128i airToNoData = _mm_set1_epi16(qint16(-1000 ^ kNoDataValue));
    __m128i minimum = _mm_set1_epi16(32767);
    __m128i maximum = _mm_set1_epi16(-32768);
    for (std::size_t b = 0; b < blocks; ++b) {
        __m128i* at = reinterpret_cast<__m128i*>(values + 8 * b);
        const __m128i v = _mm_adds_epi16(_mm_adds_epi16(_mm_loadu_si128(at), add1), add2);
        const __m128i flip = _mm_and_si128(_mm_cmplt_epi16(v, noDataBelow), airToNoData);
        const __m128i result = _mm_xor_si128(_mm_max_epi16(v, air), flip);
        _mm_storeu_si128(at, result);
        minimum = _mm_min_epi16(minimum, result);
        maximum = _mm_max_epi16(maximum, result);
    }
    alignas(16) qint16 lows[8];
    alignas(16) qint16 highs[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), minimum);
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), maximum);
    mergeLanes(lows, highs, range);
    return 8 * blocks;
}
#endif

#ifdef LUMIVOL_CT_AVX2
// The same, sixteen values at a time, on processors that have AVX2 (chosen at run time:
// the build itself asks for SSE2 only).
__attribute__((target("avx2"))) std::size_t ConvertBlocksAvx2(qint16* values, std::size_t count, int shift,
                                                               CtRange& range)
{
    const std::size_t blocks = count / 16;
    if (blocks == 0)
        return 0;
    const int firstHalf = shift / 2;
    const __m256i add1 = _mm256_set1_epi16(qint16(firstHalf));
    const __m256i add2 = _mm256_set1_epi16(qint16(shift - firstHalf));
    const __m256i air = _mm256_set1_epi16(-1000);
    const __m256i noDataBelow = _mm256_set1_epi16(-20000);
    const __m256i airToNoData = _mm256_set1_epi16(qint16(-1000 ^ kNoDataValue));
    __m256i minimum = _mm256_set1_epi16(32767);
    __m256i maximum = _mm256_set1_epi16(-32768);
    for (std::size_t b = 0; b < blocks; ++b) {
        __m256i* at = reinterpret_cast<__m256i*>(values + 16 * b);
        const __m256i v = _mm256_adds_epi16(_mm256_adds_epi16(_mm256_loadu_si256(at), add1), add2);
        const __m256i flip = _mm256_and_si256(_mm256_cmpgt_epi16(noDataBelow, v), airToNoData);
        const __m256i result = _mm256_xor_si256(_mm256_max_epi16(v, air), flip);
        _mm256_storeu_si256(at, result);
        minimum = _mm256_min_epi16(minimum, result);
        maximum = _mm256_max_epi16(maximum, result);
    }
    alignas(32) qint16 lows[16];
    alignas(32) qint16 highs[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lows), minimum);
    _mm256_store_si256(reinterpret_cast<__m256i*>(highs), maximum);
    mergeLanes(lows, highs, range);
    return 16 * blocks;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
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
    const int shift = int(huOffset) + int(intercept);
#ifdef LUMIVOL_CT_AVX2
    if (hasAvx2())
        done = ConvertBlocksAvx2(values, count, shift, range);
#endif
#ifdef __SSE2__
    done += ConvertBlocks(values + done, count - done, shift, range);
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
