#pragma once
// The HU calibration offset that opening a folder applies: the one in the folder's
// "_Offset.txt" when it has that file, else the one remembered as "HUOffset".
//
// The series is read without it; the offset then moves the values read as the setup
// window's change does (HuOffsetChange.h), so that a folder opened again shows the
// values that its session showed, whatever offset the setup window accepted. An offset
// that the values cannot take whole is not applied, and a number outside 16 bits is
// no offset (never wrapped); either way one message says so, and no file or setting
// changes.

#include "lumivol/setup/HuOffsetChange.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumivol {

// The offset that the file counts as missing with: a file that holds it is none.
constexpr int16_t kNoOffsetFile = -32109;

// The number at the start of the file's line as the runtime's integer conversion finds
// it (blanks, a sign, digits; the rest ignored; no digits read as 0): its text, and
// its value when it lies within 16 bits.
struct OffsetLine {
    QByteArray number;
    std::optional<int16_t> value;
};
OffsetLine ParseOffsetLine(const QByteArray& line);

struct OpeningOffset {
    int16_t offset = 0;     // what the values are to be moved by
    bool fromFile = false;  // the folder's file gave it: remembered once it is applied
    QString filePath;       // the folder's file, for the message
    QString refusal;        // not empty: the offset found is no offset, and this says why
};

// `fileLine`: the first line of the folder's file, none when the folder has none;
// `stored`: "HUOffset" as stored.
OpeningOffset ChooseOpeningOffset(const std::optional<QByteArray>& fileLine, const QString& filePath, int stored);

// The choice applied to the values read: the offset in force (0 when none was applied),
// the values' new range when they moved, and the one message about an offset that was
// not applied (empty when there is none).
struct AppliedOffset {
    int16_t inForce = 0;
    std::optional<StoreRange> range;
    QString message;
};
AppliedOffset ApplyOpeningOffset(const StoreValues& store, const OpeningOffset& choice);

}  // namespace lumivol
