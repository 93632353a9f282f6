#include "StorePeer.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/dimse.h>

#include <cstring>

namespace fetchwell {

StorePeer::StorePeer(int port, const char* calledAe, const char* sopClass, const char* transferSyntax)
    : m_sopClass(sopClass)
{
    if (ASC_initializeNetwork(NET_REQUESTOR, 0, 10, &m_network).bad())
        return;
    T_ASC_Parameters* parameters = nullptr;
    ASC_createAssociationParameters(&parameters, 16384);
    ASC_setAPTitles(parameters, "PEER", calledAe, nullptr);
    ASC_setPresentationAddresses(parameters, "localhost", QByteArray("127.0.0.1:" + QByteArray::number(port)));
    const char* transferSyntaxes[] = {transferSyntax};
    ASC_addPresentationContext(parameters, 1, sopClass, transferSyntaxes, 1);
    if (ASC_requestAssociation(m_network, parameters, &m_association).bad()
        || ASC_countAcceptedPresentationContexts(parameters) != 1) {
        if (m_association) {
            ASC_dropAssociation(m_association);
            ASC_destroyAssociation(&m_association);
        } else {
            ASC_destroyAssociationParameters(&parameters);
        }
        m_association = nullptr;
    }
}

StorePeer::~StorePeer()
{
    if (m_association) {
        ASC_abortAssociation(m_association);
        ASC_dropAssociation(m_association);
        ASC_destroyAssociation(&m_association);
    }
    if (m_network)
        ASC_dropNetwork(&m_network);
}

int StorePeer::Store(DcmDataset* dataset, const QString& file, const QByteArray& sopInstance)
{
    if (!m_association)
        return -1;
    T_DIMSE_C_StoreRQ request;
    std::memset(&request, 0, sizeof request);
    request.MessageID = Uint16(++m_messageId);
    OFStandard::strlcpy(request.AffectedSOPClassUID, m_sopClass.constData(), sizeof request.AffectedSOPClassUID);
    OFStandard::strlcpy(request.AffectedSOPInstanceUID, sopInstance.constData(), sizeof request.AffectedSOPInstanceUID);
    request.DataSetType = DIMSE_DATASET_PRESENT;
    request.Priority = DIMSE_PRIORITY_MEDIUM;
    T_DIMSE_C_StoreRSP response;
    std::memset(&response, 0, sizeof response);
    DcmDataset* detail = nullptr;
    const QByteArray fileName = file.toUtf8();
    const OFCondition result =
        DIMSE_storeUser(m_association, 1, &request, file.isEmpty() ? nullptr : fileName.constData(), dataset,
                        nullptr, nullptr, DIMSE_NONBLOCKING, 20, &response, &detail);
    delete detail;
    if (result.bad()) {
        ASC_dropAssociation(m_association);
        ASC_destroyAssociation(&m_association);
        m_association = nullptr;
        return -1;
    }
    return response.DimseStatus;
}

bool StorePeer::Release()
{
    if (!m_association)
        return false;
    const bool released = ASC_releaseAssociation(m_association).good();
    ASC_dropAssociation(m_association);
    ASC_destroyAssociation(&m_association);
    m_association = nullptr;
    return released;
}

}  // namespace fetchwell
