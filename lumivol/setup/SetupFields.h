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
// The voxel size boxes: a finite number above 0, as typed numbers are read
// (platform/TypedNumber.h). A refused text gives the message the box shows.
struct VoxelSizeField {
    std::optional<double> size;
    QString refusal;
};
VoxelSizeField ParseVoxelSizeField(const QString& text);
// A voxel size as its box shows it: in the user's locale, all its digits.
QString VoxelSizeText(double size);

QString IntegerFieldMessage();          // "Please enter an integer."
QString PositiveNumberFieldMessage();   // "Please enter a number greater than 0."
// An HU offset that the loaded values cannot take: the offsets they can.
QString HuOffsetRangeMessage(int lowest, int highest);

}  // namespace lumivol
