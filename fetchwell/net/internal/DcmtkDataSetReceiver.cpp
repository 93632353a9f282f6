/*
 * Collects the PDVs of one data set into a bounded buffer and parses the whole at the end.
 * ReadDataSet checks each PDV's kind and presentation context as it comes, then tests the size
 * limit, looks up the syntaxes through AbstractSyntaxOf and calls ParseDataSet. It takes its PDVs
 * from the reader passed in, which has to be the one that read the command.
 */
#include "DcmtkDataSetReceiver.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/dimse.h>

#include <string>

namespace fetchwell {

QByteArray AbstractSyntaxOf(T_ASC_Association* association, T_ASC_PresentationContextID contextId,
                            E_TransferSyntax* transferSyntax)
{
    T_ASC_PresentationContext context;
    // When nothing is found, `*transferSyntax` keeps the value it had.
    if (!association || ASC_findAcceptedPresentationContext(association->params, contextId, &context).bad())
        return QByteArray();
    if (transferSyntax)
        *transferSyntax = DcmXfer(context.acceptedTransferSyntax).getXfer();
    return QByteArray(context.abstractSyntax);
}

DataSetOutcome ReadDataSet(T_ASC_Association* association, PdvReader& pdvs, T_ASC_PresentationContextID commandContext,
                           int timeoutSeconds, std::uint64_t maxBytes, ReceivedBytes& bytes, DicomMessage& message)
{
    bytes.Start(maxBytes);
    // Past the limit nothing more is kept, but the PDVs are read to the data set's end,
    // so that the association can go on.
    for (Pdv pdv; !pdv.last;) {
        OFCondition ended;
        switch (pdvs.Read(association, timeoutSeconds, pdv, ended)) {
        case PdvReader::kNothingYet:
            // Unlike a command's, a part read before a time-out is not kept for another call.
            bytes.Release();
            return {DataSetReading::kTimedOut, DIMSE_NODATAAVAILABLE};
        case PdvReader::kFailed:
            bytes.Release();
            return {DataSetReading::kNetwork, ended};
        case PdvReader::kPdv:
            break;
        }
        // With the command on context 1, a PDV on context 3 ends the reading here, before its
        // bytes are added.
        if (pdv.command || pdv.context != commandContext) {
            bytes.Release();
            return {DataSetReading::kProtocolError,
                    DataSetRefusal(pdv.command ? std::string("Data set refused: a command came in the middle of it")
                                               : "Data set refused: it came on presentation context "
                                                     + std::to_string(pdv.context) + ", its command on "
                                                     + std::to_string(commandContext))};
        }
        bytes.Append(pdv.data, pdv.size);
    }
    // Tested only after the last PDV, when the next one on the association belongs to a new
    // message.
    if (bytes.Overflowed())
        return {DataSetReading::kTooLarge,
                DataSetRefusal("Data set refused: larger than " + std::to_string(bytes.Limit()) + " bytes")};
    // Until here a failure leaves the caller's message as it was; a failed parse leaves it reset,
    // with the context set but no data set.
    message = DicomMessage();
    message.presentationContextId = commandContext;
    message.abstractSyntax = AbstractSyntaxOf(association, commandContext, &message.transferSyntax);
    const OFCondition parsed = ParseDataSet(bytes, message.transferSyntax, message.dataset);
    if (parsed.bad())
        return {DataSetReading::kRefused, parsed};
    return {};
}

}  // namespace fetchwell
