#pragma once
// DCMTK's conditions as results of the network layer: the code by meaning with the
// condition's own text, so that the cause reaches the log and the user.

#include "fetchwell/net/DicomResult.h"

#include <dcmtk/ofstd/ofcond.h>

namespace fetchwell {

inline DicomResult ResultOf(quint32 code, const OFCondition& condition)
{
    return DicomResult(code, QString::fromLocal8Bit(condition.text()));
}

}  // namespace fetchwell
