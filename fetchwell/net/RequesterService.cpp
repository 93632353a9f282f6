/*
 * Supplies the fixed proposals a requester makes; the values follow the field order of
 * RequesterService, and maxDataSetBytes keeps its default.
 */
#include "fetchwell/net/RequesterService.h"

#include <dcmtk/dcmdata/dcuid.h>

namespace fetchwell {

namespace {

QList<QByteArray> queryTransferSyntaxes()
{
    return {UID_LittleEndianImplicitTransferSyntax, UID_LittleEndianExplicitTransferSyntax,
            UID_JPEGProcess14SV1TransferSyntax};
}

}  // namespace

RequesterService EchoService()
{
    return {UID_VerificationSOPClass, {UID_LittleEndianImplicitTransferSyntax}, 524288, 45, 15};
}

RequesterService FindService()
{
    return {UID_FINDStudyRootQueryRetrieveInformationModel, queryTransferSyntaxes(), 65536, 30, 15};
}

RequesterService MoveService()
{
    // The 600 seconds bound each read, so a peer may stay silent for ten minutes.
    return {UID_MOVEStudyRootQueryRetrieveInformationModel, queryTransferSyntaxes(), 65536, 600, 15};
}

}  // namespace fetchwell
