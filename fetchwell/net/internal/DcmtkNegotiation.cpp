#include "DcmtkNegotiation.h"

namespace fetchwell {

namespace {

const AcceptorTableRow* FindRow(const AcceptorTable& table, const char* abstractSyntax)
{
    for (const AcceptorTableRow& row : table) {
        if (row.abstractSyntax == abstractSyntax)
            return &row;
    }
    return nullptr;
}

bool Proposes(const T_ASC_PresentationContext& context, const QByteArray& transferSyntax)
{
    for (int i = 0; i < context.transferSyntaxCount; ++i) {
        if (transferSyntax == context.proposedTransferSyntaxes[i])
            return true;
    }
    return false;
}

void AnswerContext(T_ASC_Parameters* parameters, const T_ASC_PresentationContext& context,
                   const AcceptorTable& table)
{
    const AcceptorTableRow* row = FindRow(table, context.abstractSyntax);
    if (!row) {
        ASC_refusePresentationContext(parameters, context.presentationContextID, ASC_P_ABSTRACTSYNTAXNOTSUPPORTED);
        return;
    }
    for (const QByteArray& transferSyntax : row->transferSyntaxes) {
        if (Proposes(context, transferSyntax)) {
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
    return called == localAeTitle.left(16).trimmed();
}

void RejectCalledAeTitle(T_ASC_Association* association)
{
    T_ASC_RejectParameters reject = {ASC_RESULT_REJECTEDPERMANENT, ASC_SOURCE_SERVICEUSER,
                                     ASC_REASON_SU_CALLEDAETITLENOTRECOGNIZED};
    ASC_rejectAssociation(association, &reject);
}

bool AcknowledgeFromTable(T_ASC_Association* association, const QByteArray& localAeTitle,
                          const AcceptorTable& table)
{
    T_ASC_Parameters* parameters = association->params;
    const int count = ASC_countPresentationContexts(parameters);
    for (int i = 0; i < count; ++i) {
        T_ASC_PresentationContext context;
        if (ASC_getPresentationContext(parameters, i, &context).good())
            AnswerContext(parameters, context, table);
    }
    const QByteArray responding = localAeTitle.left(16).trimmed();
    ASC_setAPTitles(parameters, nullptr, nullptr, responding.constData());
    return ASC_acknowledgeAssociation(association).good();
}

QList<PresentationContextResult> NegotiatedContextResults(T_ASC_Association* association)
{
    QList<PresentationContextResult> results;
    T_ASC_Parameters* parameters = association->params;
    const int count = ASC_countPresentationContexts(parameters);
    for (int i = 0; i < count; ++i) {
        T_ASC_PresentationContext context;
        if (ASC_getPresentationContext(parameters, i, &context).bad())
            continue;
        PresentationContextResult result;
        result.abstractSyntax = context.abstractSyntax;
        result.result = int(context.resultReason);
        if (context.resultReason == ASC_P_ACCEPTANCE)
            result.transferSyntax = context.acceptedTransferSyntax;
        results.append(result);
    }
    return results;
}

}  // namespace fetchwell
