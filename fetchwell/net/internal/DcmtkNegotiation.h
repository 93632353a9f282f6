#pragma once
// Answers an association request from the acceptor table.

#include "fetchwell/net/AcceptorTable.h"

#include <dcmtk/dcmnet/assoc.h>

#include <QByteArray>
#include <QList>

namespace fetchwell {

// The called AE title of the request, spaces trimmed, equals ours trimmed and cut to
// its first 16 characters (case matters). The calling AE title is not checked.
bool CalledAeTitleMatches(T_ASC_Association* association, const QByteArray& localAeTitle);

// Rejects the request permanently: called AE title not recognised.
void RejectCalledAeTitle(T_ASC_Association* association);

// Per proposed context: an abstract syntax outside the table is refused (3); else the
// first of the table's transfer syntaxes that the peer also proposes is accepted, or
// the context is refused (4). Then the association is acknowledged.
bool AcknowledgeFromTable(T_ASC_Association* association, const QByteArray& localAeTitle,
                          const AcceptorTable& table);

// The result of every proposed context after the answer.
QList<PresentationContextResult> NegotiatedContextResults(T_ASC_Association* association);

}  // namespace fetchwell
