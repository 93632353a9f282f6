#pragma once
// What the raw pixel values of a file (as the file or dcmdjpeg holds them) must load as,
// worked out here the plain way, so that the loader's own code is checked, not restated.

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace lumivol {

namespace dicomtest {

// Each raw value as stored (its Bits Stored low bits, sign-extended when Pixel
// Representation is 1), then stored x Rescale Slope + Rescale Intercept (with a slope of
// 1 the intercept's integer part is added, as the loader always did), rounded, held at
// the 16-bit limits, plus `huOffset`, then the air and no-data rules.
std::vector<qint16> fileCtValues(const std::vector<std::uint16_t>& raw, const QString& path, qint16 huOffset = 0);

}  // namespace dicomtest

}  // namespace lumivol
