#pragma once
// The setup window's edit boxes as numbers. A text that is not a number of the box's
// kind gives the message the box shows; the member it feeds keeps its value.

#include <QString>

#include <cstdint>
#include <optional>

namespace lumivol {

// "HU Calibration Offset": a whole number within the 16-bit signed range, in the
// user's locale or the "C" locale, blanks around it allowed.
std::optional<int16_t> ParseHuOffsetField(const QString& text);
// The voxel size boxes: any finite number, in the user's locale or the "C" locale.
std::optional<double> ParseVoxelSizeField(const QString& text);

QString IntegerFieldMessage();  // "Please enter an integer."
QString NumberFieldMessage();   // "Please enter a number."

}  // namespace lumivol
