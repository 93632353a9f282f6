// A peer that gives up in the middle of an object: it sends the C-STORE command and part
// of the data set, then A-ABORT. Nothing of that object may be filed.

#include "ReceiverFixture.h"
#include "SampleObjects.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dcmtrans.h>
#include <dcmtk/dcmnet/dimse.h>

#include <csignal>
#include <cstring>

namespace fetchwell {

namespace {

// Called between the PDUs of the data set: after the first one, an A-ABORT goes out on
// the connection at a PDU boundary, and the connection is closed.
void AbortAfterFirstPdu(void* data, T_DIMSE_StoreProgress* progress, T_DIMSE_C_StoreRQ*)
{
    auto* association = static_cast<T_ASC_Association*>(data);
    if (progress->state != DIMSE_StoreProgressing || progress->progressBytes == 0)
        return;
    DcmTransportConnection* connection = DUL_getTransportConnection(association->DULassociation);
    if (!connection)
        return;
    unsigned char abortPdu[10] = {0x07, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    connection->write(abortPdu, sizeof abortPdu);
    connection->close();
}

void StoreAndAbort(int port, DcmDataset& dataset)
{
    T_ASC_Network* network = nullptr;
    ASSERT_TRUE(ASC_initializeNetwork(NET_REQUESTOR, 0, 10, &network).good());
    T_ASC_Parameters* parameters = nullptr;
    ASC_createAssociationParameters(&parameters, 16384);
    ASC_setAPTitles(parameters, "PEER", "FETCHWELL", nullptr);
    ASC_setPresentationAddresses(parameters, "localhost", QByteArray("127.0.0.1:" + QByteArray::number(port)));
    const char* transferSyntaxes[] = {UID_LittleEndianExplicitTransferSyntax};
    ASC_addPresentationContext(parameters, 1, UID_CTImageStorage, transferSyntaxes, 1);
    T_ASC_Association* association = nullptr;
    ASSERT_TRUE(ASC_requestAssociation(network, parameters, &association).good());

    T_DIMSE_C_StoreRQ request;
    std::memset(&request, 0, sizeof request);
    request.MessageID = 1;
    OFStandard::strlcpy(request.AffectedSOPClassUID, UID_CTImageStorage, sizeof request.AffectedSOPClassUID);
    OFStandard::strlcpy(request.AffectedSOPInstanceUID, "1.2.826.0.1.3680043.10.1321.7.1",
                        sizeof request.AffectedSOPInstanceUID);
    request.DataSetType = DIMSE_DATASET_PRESENT;
    request.Priority = DIMSE_PRIORITY_MEDIUM;
    T_DIMSE_C_StoreRSP response;
    DcmDataset* detail = nullptr;
    EXPECT_TRUE(DIMSE_storeUser(association, 1, &request, nullptr, &dataset, AbortAfterFirstPdu, association,
                                DIMSE_BLOCKING, 0, &response, &detail)
                    .bad());
    delete detail;
    ASC_dropAssociation(association);
    ASC_destroyAssociation(&association);
    ASC_dropNetwork(&network);
}

class PeerAbortTest : public ReceiverFixture {};

TEST_F(PeerAbortTest, AbortMidObjectFilesNothing)
{
    std::signal(SIGPIPE, SIG_IGN);  // the peer's own later writes meet a closed connection
    SampleObject big;
    big.columns = 256;
    big.rows = 256;
    WriteSampleObject(Sample("big.dcm"), big, EXS_LittleEndianExplicit);
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(Sample("big.dcm").toUtf8().constData()).good());

    ASSERT_TRUE(StartReceiver().Ok());
    StoreAndAbort(port, *file.getDataset());
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_TRUE(FiledFiles().isEmpty()) << FiledFiles().join(" ").toStdString();
    EXPECT_TRUE(StudyStateEntries().isEmpty());
    EXPECT_TRUE(LogHasInOrder({"CStoreSCP::readMessage(): reading IOD part of message",
                               "CStoreSCP::readMessage(): DcMSM::read returned 0x2c51",
                               "Connection aborted by server.",
                               "Reason: Peer aborted Association (or never connected)"}));
    EXPECT_EQ(state.running.load(), 0);
}

}  // namespace

}  // namespace fetchwell
