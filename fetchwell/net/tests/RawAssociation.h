#pragma once
// A peer on a bare TCP socket for what DCMTK's tools will not do: send half an
// association request and stop, stall in the middle of an object, open many
// associations at once. PDUs are made and read as bytes (PS3.8 9.3).

#include <QByteArray>
#include <QTcpSocket>

#include <vector>

namespace fetchwell::testpeer {

constexpr char kAssociateAccept = 0x02;
constexpr char kAssociateReject = 0x03;
constexpr char kAbort = 0x07;

// A complete A-ASSOCIATE-RQ proposing context 1: `abstractSyntax` in `transferSyntax`.
QByteArray AssociateRequest(const QByteArray& called, const QByteArray& abstractSyntax,
                            const QByteArray& transferSyntax);
// The same request grown to at least `minimumBytes` (up to about 140 KB) by further
// contexts, each proposing an abstract syntax nobody offers in 40 transfer syntaxes.
QByteArray LargeAssociateRequest(const QByteArray& called, const QByteArray& abstractSyntax,
                                 const QByteArray& transferSyntax, int minimumBytes);
// Verification in Implicit VR Little Endian as context 1, then tiny contexts (an
// abstract syntax nobody offers, 18 bytes each) up to `contexts` in all; their IDs go
// round the odd numbers 1 to 255.
QByteArray ManyContextsRequest(const QByteArray& called, int contexts);

// One PDV on context 1: a command's or a data set's bytes, its last fragment unless told.
struct PdvPart {
    bool command = false;
    QByteArray bytes;
    bool last = true;
};

// A P-DATA-TF PDU of these PDVs, in order.
QByteArray PDataPdu(const std::vector<PdvPart>& pdvs);
// The elements of a C-STORE-RQ command, announcing a data set unless told otherwise;
// elements of higher tags may follow before Command() puts the group length in front.
QByteArray StoreCommandElements(const QByteArray& sopClass, const QByteArray& sopInstance, quint16 messageId = 7,
                                quint16 dataSetType = 0x0000);
// That C-STORE-RQ command whole.
QByteArray StoreCommand(const QByteArray& sopClass, const QByteArray& sopInstance, quint16 messageId = 7,
                        quint16 dataSetType = 0x0000);

class RawAssociation {
public:
    // Connects from `from`, an address of this machine (any of 127.0.0.0/8).
    explicit RawAssociation(int port, const char* from = "127.0.0.1");

    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool Write(const QByteArray& bytes);
    // Writes the bytes and shuts the sending side: the last bytes and the FIN go out in
    // one segment.
    bool WriteWithFin(const QByteArray& bytes);
    // Shuts the sending side (FIN); what the peer sends can still be read.
    void ShutdownWrite();
    // Sends the request and waits for the answer: true when it was accepted.
    bool Associate(const QByteArray& called, const QByteArray& abstractSyntax, const QByteArray& transferSyntax);
    // One P-DATA-TF PDU of one PDV on context 1.
    bool SendPdv(bool command, bool last, const QByteArray& bytes);
    // A command or data set in PDVs that fit the PDU size it proposed, the last one marked.
    bool SendInPdvs(bool command, const QByteArray& bytes);
    // A C-STORE-RQ command announcing a data set.
    bool SendStoreCommand(const QByteArray& sopClass, const QByteArray& sopInstance);
    // The next whole PDU; empty when none came within the time or the peer closed.
    QByteArray ReadPdu(int timeoutMs);
    // The peer closed its side (after what it sent has been read).
    bool WaitForClose(int timeoutMs);
    // The peer, an acceptor of this process, has read every byte sent so far: none
    // waits in its socket's receive queue, none in ours unacknowledged.
    bool PeerHasReadAll() const;
    // Drops the connection at once, without a word.
    void Reset() { m_socket.abort(); }

private:
    bool ReadExactly(qsizetype count, QByteArray& out, int timeoutMs);
    QTcpSocket m_socket;
};

// The Status (0000,0900) of the command in a P-DATA-TF PDU; -1 when there is none.
int StatusInPdu(const QByteArray& pdu);

QByteArray Le16(quint16 value);
QByteArray Le32(quint32 value);
// One element of a command in Implicit VR Little Endian, its value padded to even length.
QByteArray CommandElement(quint16 element, QByteArray value);
// A command of these elements, behind its group length.
QByteArray Command(const QByteArray& elements);

}  // namespace fetchwell::testpeer
