#pragma once
// One DIMSE message as the acceptor hands it over: the command's fields and, once it
// has arrived, the data set with the transfer syntax of its presentation context.

#include <dcmtk/dcmdata/dcxfer.h>

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class DcmDataset;

namespace fetchwell {

constexpr quint16 kNoDataSet = 0x0101;

struct DicomCommand {
    quint16 commandField = 0;
    quint16 messageId = 0;
    QByteArray affectedSopClassUid;
    QByteArray affectedSopInstanceUid;
    quint16 dataSetType = kNoDataSet;
};

class DicomMessage {
public:
    DicomMessage();
    ~DicomMessage();
    DicomMessage(DicomMessage&&) noexcept;
    DicomMessage& operator=(DicomMessage&&) noexcept;

    bool hasCommand = false;
    DicomCommand command;
    std::unique_ptr<DcmDataset> dataset;
    quint8 presentationContextId = 0;
    QByteArray abstractSyntax;  // of the presentation context the message came on
    E_TransferSyntax transferSyntax = EXS_Unknown;

    // Takes the other message's data set (and its context) into this one.
    void AppendDataSet(DicomMessage& other);
};

}  // namespace fetchwell
