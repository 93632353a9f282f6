#pragma once
// One accepted association: receives commands in short slices, data sets, and sends
// the answers. Owns the DCMTK association and drops it when it ends.

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DicomMessage.h"
#include "fetchwell/net/DicomResult.h"

#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>

#include <QtGlobal>

#include <atomic>
#include <vector>

namespace fetchwell {

class DcmtkAssociation {
public:
    DcmtkAssociation(T_ASC_Association* association, const AssociationParameters& parameters);
    ~DcmtkAssociation();
    DcmtkAssociation(const DcmtkAssociation&) = delete;
    DcmtkAssociation& operator=(const DcmtkAssociation&) = delete;

    T_ASC_Association* Handle() const { return m_association; }

    // The next command. Answers C-ECHO itself.
    DicomResult ReceiveCommand(const std::atomic<bool>& stop, DicomMessage& message);
    // The data set announced by the last command.
    DicomResult ReceiveDataSet(DicomMessage& message);
    bool DataSetPending() const { return m_dataSetPending; }

    DicomResult SendStoreResponse(const DicomMessage& request, quint16 status);
    DicomResult AcknowledgeRelease();
    void Abort();

private:
    DicomResult HandleCommand(T_ASC_PresentationContextID contextId, T_DIMSE_Message& dimse, DicomMessage& message);
    DicomResult EndWith(OFCondition condition);
    QByteArray AbstractSyntaxOf(T_ASC_PresentationContextID contextId, E_TransferSyntax* transferSyntax) const;

    T_ASC_Association* m_association;
    AssociationParameters m_parameters;
    bool m_dataSetPending = false;
    T_ASC_PresentationContextID m_pendingContext = 0;
    // The bytes of the data set being received, kept from one object to the next: fresh
    // memory for every object would cost a page fault per 4 KiB.
    std::vector<unsigned char> m_dataSetBytes;
};

}  // namespace fetchwell
