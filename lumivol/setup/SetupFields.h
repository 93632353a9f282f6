#pragma once
// The setup window's edit boxes as numbers, read as every typed number is
// (platform/TypedNumber.h). A text that the box cannot take gives the message the box
// shows; the member it feeds keeps its value.

#include "platform/TypedNumber.h"

#include <QString>

#include <cstdint>

namespace lumivol {

// "HU Calibration Offset": a whole number within the 16-bit signed range.
platform::FieldReading<int16_t> ParseHuOffsetField(const QString& text);
// The voxel size boxes: a number above 0.
platform::FieldReading<double> ParseVoxelSizeField(const QString& text);
// A voxel size as its box shows it: in the user's locale, every digit it needs to read
// back the same.
QString VoxelSizeText(double size);

QString PositiveNumberFieldMessage();   // "Please enter a number greater than 0."
// An HU offset that the loaded values cannot take: the offsets they can.
QString HuOffsetRangeMessage(int lowest, int highest);

}  // namespace lumivol
