/*
 * Plays a storage client on DCMTK's association calls. The constructor negotiates, and a set
 * m_association is the sign of success that the other calls check first. Store leaves the encoding
 * to DCMTK, while StoreBytes assembles the command itself, sends command and data set as they are
 * and lets ReadStatus wait for the answer. A failed exchange drops the association, as Release
 * does, so later stores return -1 and the destructor has just the network to close.
 */
#include "StorePeer.h"

#include "fetchwell/net/tests/PdvWriter.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/dul.h>

#include <cstring>

namespace fetchwell {

StorePeer::StorePeer(int port, const char* calledAe, const char* sopClass, const char* transferSyntax)
    : m_sopClass(sopClass)
{
    // On failure m_association stays null, and Associated() reports it.
    if (ASC_initializeNetwork(NET_REQUESTOR, 0, 10, &m_network).bad())
        return;
    T_ASC_Parameters* parameters = nullptr;
    ASC_createAssociationParameters(&parameters, 16384);
    ASC_setAPTitles(parameters, "PEER", calledAe, nullptr);
    ASC_setPresentationAddresses(parameters, "localhost", QByteArray("127.0.0.1:" + QByteArray::number(port)));
    const char* transferSyntaxes[] = {transferSyntax};
    // Context IDs must be odd in DICOM, hence 1 and 3.
    ASC_addPresentationContext(parameters, 1, sopClass, transferSyntaxes, 1);
    const char* implicit[] = {UID_LittleEndianImplicitTransferSyntax};
    ASC_addPresentationContext(parameters, 3, UID_VerificationSOPClass, implicit, 1);
    T_ASC_PresentationContext accepted;
    // The receiver may accept the association and still refuse context 1; for a storage client
    // both count as failure. The answer for context 3 is not looked at.
    if (ASC_requestAssociation(m_network, parameters, &m_association).bad()
        || ASC_findAcceptedPresentationContext(parameters, 1, &accepted).bad()) {
        // Once the association exists it owns the parameters, and destroying it frees them.
        // Without one they have to be freed here.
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
    // Still open means Release was not called, so the receiver is told by an abort. The
    // association goes before the network it runs on.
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
    // Message IDs start at 1 and are shared with StoreBytes, so they differ within an association.
    request.MessageID = Uint16(++m_messageId);
    OFStandard::strlcpy(request.AffectedSOPClassUID, m_sopClass.constData(), sizeof request.AffectedSOPClassUID);
    OFStandard::strlcpy(request.AffectedSOPInstanceUID, sopInstance.constData(), sizeof request.AffectedSOPInstanceUID);
    request.DataSetType = DIMSE_DATASET_PRESENT;
    request.Priority = DIMSE_PRIORITY_MEDIUM;
    T_DIMSE_C_StoreRSP response;
    std::memset(&response, 0, sizeof response);
    DcmDataset* detail = nullptr;
    const QByteArray fileName = file.toUtf8();
    // An empty `file` is passed as null, which makes DCMTK send `dataset`. The answer is awaited
    // for 20 seconds.
    const OFCondition result =
        DIMSE_storeUser(m_association, 1, &request, file.isEmpty() ? nullptr : fileName.constData(), dataset,
                        nullptr, nullptr, DIMSE_NONBLOCKING, 20, &response, &detail);
    // The status detail belongs to the caller, also after a failure; it is null when none came.
    delete detail;
    if (result.bad()) {
        Drop();
        return -1;
    }
    return response.DimseStatus;
}

namespace {

// One element of a command in Implicit VR Little Endian.
void AppendElement(QByteArray& out, quint16 element, const QByteArray& value)
{
    // DICOM values have even length, so an odd UID gets a trailing NUL. The group is 0000: element
    // 0x0100 with the value 1 becomes 00 00 00 01 02 00 00 00 01 00.
    QByteArray padded = value;
    if (padded.size() % 2)
        padded.append('\0');
    const quint32 length = quint32(padded.size());
    const char header[8] = {0, 0, char(element & 0xFF), char(element >> 8), char(length & 0xFF),
                            char((length >> 8) & 0xFF), char((length >> 16) & 0xFF), char(length >> 24)};
    out.append(header, 8);
    out.append(padded);
}

QByteArray Us(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8));
}

}  // namespace

int StorePeer::StoreBytes(const QByteArray& dataSet, const QByteArray& sopInstance, quint8 dataSetContext)
{
    if (!m_association)
        return -1;
    // The elements go in ascending order, as DICOM requires. They are collected first because the
    // group length that precedes them counts the bytes after itself.
    QByteArray elements;
    AppendElement(elements, 0x0002, m_sopClass);
    AppendElement(elements, 0x0100, Us(0x0001));  // C-STORE-RQ
    AppendElement(elements, 0x0110, Us(quint16(++m_messageId)));
    AppendElement(elements, 0x0700, Us(0x0000));
    AppendElement(elements, 0x0800, Us(0x0000));  // a data set follows
    AppendElement(elements, 0x1000, sopInstance);
    const quint32 groupLength = quint32(elements.size());
    QByteArray command;
    AppendElement(command, 0x0000,
                  QByteArray(1, char(groupLength & 0xFF)) + char((groupLength >> 8) & 0xFF)
                      + char((groupLength >> 16) & 0xFF) + char(groupLength >> 24));
    command += elements;
    // Both parts are out before the answer is read. A half-sent message would leave the stream
    // unusable, so a failed write ends the association.
    if (!WritePdv(command, true, 1) || !WritePdv(dataSet, false, dataSetContext)) {
        Drop();
        return -1;
    }
    return ReadStatus();
}

bool StorePeer::WritePdv(const QByteArray& bytes, bool command, quint8 context)
{
    return testpeer::WritePdvs(m_association, context, bytes, command);
}

int StorePeer::ReadStatus()
{
    T_ASC_PresentationContextID contextId = 0;
    T_DIMSE_Message response;
    std::memset(&response, 0, sizeof response);
    DcmDataset* detail = nullptr;
    const OFCondition result = DIMSE_receiveCommand(m_association, DIMSE_NONBLOCKING, 20, &contextId, &response,
                                                    &detail);
    delete detail;
    // The status lies in a union, so it may be read only after the command field has shown a
    // C-STORE response. Another kind of message counts as no answer.
    if (result.bad() || response.CommandField != DIMSE_C_STORE_RSP) {
        Drop();
        return -1;
    }
    return response.msg.CStoreRSP.DimseStatus;
}

void StorePeer::Drop()
{
    ASC_dropAssociation(m_association);
    ASC_destroyAssociation(&m_association);
    // Store, StoreBytes, Release and the destructor test this pointer, so it must not outlive the
    // association.
    m_association = nullptr;
}

bool StorePeer::Release()
{
    if (!m_association)
        return false;
    const bool released = ASC_releaseAssociation(m_association).good();
    // The association is gone whether or not the peer answered, so the destructor does not abort
    // it again.
    Drop();
    return released;
}

}  // namespace fetchwell
