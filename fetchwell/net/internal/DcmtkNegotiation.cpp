/*
 * Reads the presentation contexts an association request proposes, answers each from the acceptor
 * table and reports what became of them. DCMTK's linked lists are first copied into vectors of
 * node pointers, so one walk gathers the nodes and the answering calls can then use the lists
 * freely. The nodes stay DCMTK's and are valid only as long as the association's parameters. The
 * results are read from the same nodes, so they mean something only once the request has been
 * answered.
 */
#include "DcmtkNegotiation.h"

#include <dcmtk/dcmnet/lst.h>

#include <vector>

namespace fetchwell {

namespace {

// The nodes of one of DCMTK's lists in one walk. (Reading a presentation context by
// its position walks the list from its start each time.)
template <typename Node>
std::vector<Node*> NodesOf(LST_HEAD* list)
{
    std::vector<Node*> nodes;
    void* node = list ? LST_Head(&list) : nullptr;
    if (!node)
        return nodes;
    // LST_Next moves on from the list's current node, so the position has to be set to the head
    // before the walk.
    for (LST_Position(&list, node); node; node = LST_Next(&list))
        nodes.push_back(static_cast<Node*>(node));
    return nodes;
}

std::vector<DUL_PRESENTATIONCONTEXT*> ProposedContexts(T_ASC_Association* association)
{
    return NodesOf<DUL_PRESENTATIONCONTEXT>(association->params->DULparams.requestedPresentationContext);
}

// The result points into the table and is valid only while the table is; if two rows name the same
// syntax, the first one counts.
const AcceptorTableRow* FindRow(const AcceptorTable& table, const char* abstractSyntax)
{
    for (const AcceptorTableRow& row : table) {
        if (row.abstractSyntax == abstractSyntax)
            return &row;
    }
    return nullptr;
}

bool Proposes(const std::vector<DUL_TRANSFERSYNTAX*>& proposed, const QByteArray& transferSyntax)
{
    for (const DUL_TRANSFERSYNTAX* syntax : proposed) {
        if (transferSyntax == syntax->transferSyntax)
            return true;
    }
    return false;
}

// DCMTK finds the context by its ID from the start of the list: the listener has
// refused requests of more contexts than IDs, so that walk stays short.
void AnswerContext(T_ASC_Parameters* parameters, const DUL_PRESENTATIONCONTEXT& context,
                   const AcceptorTable& table)
{
    const AcceptorTableRow* row = FindRow(table, context.abstractSyntax);
    if (!row) {
        ASC_refusePresentationContext(parameters, context.presentationContextID, ASC_P_ABSTRACTSYNTAXNOTSUPPORTED);
        return;
    }
    const std::vector<DUL_TRANSFERSYNTAX*> proposed = NodesOf<DUL_TRANSFERSYNTAX>(context.proposedTransferSyntax);
    // The table's order decides, not the peer's: with a row of A, B and a peer that proposes B, A,
    // the context is accepted with A.
    for (const QByteArray& transferSyntax : row->transferSyntaxes) {
        if (Proposes(proposed, transferSyntax)) {
            ASC_acceptPresentationContext(parameters, context.presentationContextID, transferSyntax.constData());
            return;
        }
    }
    ASC_refusePresentationContext(parameters, context.presentationContextID, ASC_P_TRANSFERSYNTAXESNOTSUPPORTED);
}

}  // namespace

bool CalledAeTitleMatches(T_ASC_Association* association, const QByteArray& localAeTitle)
{
    const QByteArray called = QByteArray(association->params->DULparams.calledAPTitle).trimmed();
    // The cut comes before the trim, so leading spaces use up some of the 16 characters: two
    // spaces and a 16-character name leave the first 14 of the name.
    return called == localAeTitle.left(16).trimmed();
}

void RejectCalledAeTitle(T_ASC_Association* association)
{
    T_ASC_RejectParameters reject = {ASC_RESULT_REJECTEDPERMANENT, ASC_SOURCE_SERVICEUSER,
                                     ASC_REASON_SU_CALLEDAETITLENOTRECOGNIZED};
    ASC_rejectAssociation(association, &reject);
}

// True when the acknowledgement went out. It is sent even if every context was refused, so true
// does not mean that a context is usable.
bool AcknowledgeFromTable(T_ASC_Association* association, const QByteArray& localAeTitle,
                          const AcceptorTable& table)
{
    // Gathered before they are answered: answering moves the list's own position.
    for (const DUL_PRESENTATIONCONTEXT* context : ProposedContexts(association))
        AnswerContext(association->params, *context, table);
    const QByteArray responding = localAeTitle.left(16).trimmed();
    // Null leaves the calling and called titles of the request as they are.
    ASC_setAPTitles(association->params, nullptr, nullptr, responding.constData());
    return ASC_acknowledgeAssociation(association).good();
}

QList<PresentationContextResult> NegotiatedContextResults(T_ASC_Association* association)
{
    QList<PresentationContextResult> results;
    for (const DUL_PRESENTATIONCONTEXT* context : ProposedContexts(association)) {
        PresentationContextResult result;
        result.abstractSyntax = context->abstractSyntax;
        result.result = int(context->result);
        // A refused context has no agreed transfer syntax, so the field keeps its default.
        if (context->result == ASC_P_ACCEPTANCE)
            result.transferSyntax = context->acceptedTransferSyntax;
        results.append(result);
    }
    return results;
}

}  // namespace fetchwell
