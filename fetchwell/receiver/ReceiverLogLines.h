#pragma once
// The receiver's log lines that depend on what happened: one for each negotiated
// presentation context, and one for each way an association can end.

#include "fetchwell/net/AcceptorTable.h"

#include <QString>
#include <QtGlobal>

namespace fetchwell {

// "JPEG Lossless TS accepted for CT dataset." and the like; empty for a context that
// gets no line (another abstract syntax, another transfer syntax, another result).
QString NegotiatedContextLine(const PresentationContextResult& context);

// The line for a read result that ends the association; null for any other result.
const char* AssociationEndLine(quint32 code);

}  // namespace fetchwell
