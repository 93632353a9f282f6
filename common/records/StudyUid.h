#pragma once
// The UIDs that a study record makes (common/dicom/UidGenerator.h): the node is the digits
// of the machine identity; kind 0 carries the seconds since 1 January 2000, kind 1
// also those since 1 January 1999, both in the clock's zone.

#include "common/dicom/UidGenerator.h"

#include <QString>

namespace common {

// The machine part: the text after the first "-" (the whole text without one), its
// digits only (the UID drops their leading zeros, and has "0" for none).
QString UidMachinePart(const QString& machineId);

// A new UID of kind 0 or 1 for the machine identity.
QString GenerateStudyUid(const QString& machineId, int kind, const UidClock& clock);

}  // namespace common
