#pragma once
// A storage requester on DCMTK's own calls, for what storescu will not send: data sets
// that do not match their command, empty ones, and files whose bytes go out unparsed.

#include <QByteArray>
#include <QString>

#include <dcmtk/dcmnet/assoc.h>

class DcmDataset;

namespace fetchwell {

class StorePeer {
public:
    // Requests an association to 127.0.0.1:port with context 1 for `sopClass` in
    // `transferSyntax`, and context 3 for Verification in Implicit VR Little Endian.
    StorePeer(int port, const char* calledAe, const char* sopClass, const char* transferSyntax);
    ~StorePeer();
    StorePeer(const StorePeer&) = delete;
    StorePeer& operator=(const StorePeer&) = delete;

    bool Associated() const { return m_association != nullptr; }

    // One C-STORE announcing `sopInstance`; the data set is `dataset`, or the bytes of
    // the Part 10 file `file` after its meta information. The response's status, or -1
    // when no response came (the association is then gone).
    int Store(DcmDataset* dataset, const QString& file, const QByteArray& sopInstance);
    // The same with the data set given as its encoded bytes, sent as they are: DCMTK
    // itself never parses them on this side. The command goes on context 1, the data
    // set on `dataSetContext`.
    int StoreBytes(const QByteArray& dataSet, const QByteArray& sopInstance, quint8 dataSetContext = 1);
    // A-RELEASE; true when the peer answered it.
    bool Release();

private:
    bool WritePdv(const QByteArray& bytes, bool command, quint8 context);
    int ReadStatus();
    void Drop();

    T_ASC_Network* m_network = nullptr;
    T_ASC_Association* m_association = nullptr;
    QByteArray m_sopClass;
    int m_messageId = 0;
};

}  // namespace fetchwell
