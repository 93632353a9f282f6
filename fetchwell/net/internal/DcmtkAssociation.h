#pragma once
// One accepted association: receives commands in short slices, data sets through the
// shared data-set reading, and sends the answers. Owns the DCMTK association and drops
// it when it ends.

#include "DcmtkCommandReader.h"
#include "DcmtkDataSetReceiver.h"
#include "DcmtkSocket.h"

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DicomMessage.h"
#include "fetchwell/net/DicomResult.h"

#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>

#include <QtGlobal>

namespace fetchwell {

class DcmtkAssociation {
public:
    // Reads on the association end when `interrupter` is interrupted.
    DcmtkAssociation(T_ASC_Association* association, const AssociationParameters& parameters,
                     ReadInterrupter& interrupter);
    ~DcmtkAssociation();
    DcmtkAssociation(const DcmtkAssociation&) = delete;
    DcmtkAssociation& operator=(const DcmtkAssociation&) = delete;

    T_ASC_Association* Handle() const { return m_association; }

    // The next command. Answers C-ECHO itself. One that is too large, holds a sequence,
    // cannot be read, is not a valid C-STORE or C-ECHO request or is another command
    // aborts the association: kDicomAbortedHere with the reason.
    DicomResult ReceiveCommand(DicomMessage& message);
    // The data set announced by the last command. One larger than the parameters allow,
    // nested too deep or one the parser cannot read is read and dropped, answered with
    // a failure status, and reported as kDicomDataSetRefused; the association goes on.
    // One that comes on another presentation context than its command, or is cut by a
    // command arriving in its middle, aborts the association: kDicomAbortedHere with
    // the reason.
    DicomResult ReceiveDataSet(DicomMessage& message);
    bool DataSetPending() const { return m_dataSetPending; }

    DicomResult SendStoreResponse(const DicomMessage& request, quint16 status);
    DicomResult AcknowledgeRelease();
    void Abort();

private:
    // Answers the pending request with a failure status; the association goes on.
    DicomResult Refuse(const OFCondition& why, quint16 status);
    DicomResult HandleCommand(const CommandReading& reading, DicomMessage& message);
    // Aborts the association over a command it cannot take.
    DicomResult RefuseCommand(const OFCondition& why);
    DicomResult EndWith(OFCondition condition);
    void Destroy();

    T_ASC_Association* m_association;
    AssociationParameters m_parameters;
    ReadInterrupter& m_interrupter;
    bool m_dataSetPending = false;
    DicomMessage m_pendingRequest;  // the command whose data set comes next
    CommandReader m_commands;
    ReceivedBytes m_dataSetBytes;
};

}  // namespace fetchwell
