/*
 * Builds DICOM PDUs byte by byte and exchanges them over a blocking use of a Qt socket, without
 * DCMTK's network calls. Requests grow from the inside out: items into contexts, contexts into an
 * association request, and command elements into a command, then into PDVs and a P-DATA PDU. PDU
 * and item headers are big endian while command elements are little endian, so the two families of
 * helpers must not be mixed. Half-closing and the check of what the peer has read go to the socket
 * descriptor directly, past Qt.
 */
#include "RawAssociation.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <QDir>
#include <QElapsedTimer>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace fetchwell::testpeer {

namespace {

// A socket of this process by its ports; -1 when there is none. Descriptors are named
// one by one rather than read from /proc/net/tcp, which skips lines while the table
// changes under the read (as it does beside thousands of closing connections).
int OwnSocketOf(quint16 localPort, quint16 remotePort)
{
    QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Sockets are not regular files, so QDir lists them only with the System filter.
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System)) {
        const int socket = name.toInt();
        sockaddr_in local{};
        sockaddr_in remote{};
        socklen_t length = sizeof local;
        // Descriptors that are no sockets fail here and are skipped.
        if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != localPort)
            continue;
        // getsockname overwrote the length, which is input as well as output, so it is set again.
        length = sizeof remote;
        // A listening socket shares its local port with the connections it accepted; it has no
        // peer, so getpeername fails and it is passed over.
        if (::getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &length) == 0
            && ntohs(remote.sin_port) == remotePort)
            return socket;
    }
    return -1;
}

QByteArray BigEndian16(int value)
{
    return QByteArray(1, char((value >> 8) & 0xFF)) + char(value & 0xFF);
}

QByteArray BigEndian32(quint32 value)
{
    return BigEndian16(int(value >> 16)) + BigEndian16(int(value & 0xFFFF));
}

// Type, a zero byte, a 16-bit length and the content. The length leaves out the four header bytes,
// and content must stay within 65535 bytes to fit it.
QByteArray Item(char type, const QByteArray& content)
{
    return QByteArray(1, type) + '\0' + BigEndian16(int(content.size())) + content;
}

// The ID and three zero bytes come before the sub-items. With one-character UIDs, the context
// takes 4 + 4 + 5 + 5 = 18 bytes.
QByteArray ContextItem(int id, const QByteArray& abstractSyntax, const QList<QByteArray>& transferSyntaxes)
{
    QByteArray content = QByteArray(1, char(id)) + QByteArray(3, '\0') + Item(0x30, abstractSyntax);
    for (const QByteArray& transferSyntax : transferSyntaxes)
        content += Item(0x40, transferSyntax);
    return Item(0x20, content);
}

// The fixed part is 4 + 16 + 16 + 32 = 68 bytes, and the items follow it. leftJustified pads but
// does not cut, so a called title over 16 characters would shift every field behind it.
QByteArray RequestWithContexts(const QByteArray& called, const QByteArray& contexts)
{
    QByteArray body = QByteArray::fromHex("00010000") + called.leftJustified(16, ' ')
        + QByteArray("RAWPEER").leftJustified(16, ' ') + QByteArray(32, '\0');
    body += Item(0x10, UID_StandardApplicationContext);
    body += contexts;
    // 0x00004000 is 16384, the largest PDU this side says it takes.
    body += Item(0x50, Item(0x51, QByteArray::fromHex("00004000")));
    return QByteArray::fromHex("0100") + BigEndian32(quint32(body.size())) + body;
}

}  // namespace

QByteArray Le16(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

QByteArray Le32(quint32 value)
{
    return Le16(quint16(value & 0xFFFF)) + Le16(quint16(value >> 16));
}

// The length written counts the padding: a UID of 17 characters is stored as 18 bytes. There is no
// VR field, so a two-byte value makes an element of 10 bytes.
QByteArray CommandElement(quint16 element, QByteArray value)
{
    if (value.size() % 2)
        value.append('\0');
    return Le16(0x0000) + Le16(element) + Le32(quint32(value.size())) + value;
}

// The group length counts the bytes behind its own element, so it can only be made once the others
// are complete. They are not sorted here: the caller passes them in ascending tag order.
QByteArray Command(const QByteArray& elements)
{
    return CommandElement(0x0000, Le32(quint32(elements.size()))) + elements;
}

QByteArray PDataPdu(const std::vector<PdvPart>& pdvs)
{
    QByteArray items;
    for (const PdvPart& pdv : pdvs) {
        const char header = char((pdv.command ? 0x01 : 0x00) | (pdv.last ? 0x02 : 0x00));
        // The PDV length covers the context ID and the header byte too: a fragment of 10 bytes is
        // announced as 12.
        items += BigEndian32(quint32(pdv.bytes.size() + 2)) + char(1) + header + pdv.bytes;
    }
    return QByteArray::fromHex("0400") + BigEndian32(quint32(items.size())) + items;
}

// A data set type of 0x0101 says that no data set follows; other values announce one.
QByteArray StoreCommandElements(const QByteArray& sopClass, const QByteArray& sopInstance, quint16 messageId,
                                quint16 dataSetType)
{
    return CommandElement(0x0002, sopClass) + CommandElement(0x0100, Le16(0x0001))  // C-STORE-RQ
        + CommandElement(0x0110, Le16(messageId)) + CommandElement(0x0700, Le16(0x0000))  // medium priority
        + CommandElement(0x0800, Le16(dataSetType)) + CommandElement(0x1000, sopInstance);
}

QByteArray StoreCommand(const QByteArray& sopClass, const QByteArray& sopInstance, quint16 messageId,
                        quint16 dataSetType)
{
    return Command(StoreCommandElements(sopClass, sopInstance, messageId, dataSetType));
}

QByteArray AssociateRequest(const QByteArray& called, const QByteArray& abstractSyntax,
                            const QByteArray& transferSyntax)
{
    return RequestWithContexts(called, ContextItem(1, abstractSyntax, {transferSyntax}));
}

// Context 3 adds 8 + 35 + 1430 = 1473 bytes, and later ones one or two more as their IDs gain
// digits. The request is rebuilt before each addition to measure it, and growth ends at ID 255
// even when the minimum was not reached.
QByteArray LargeAssociateRequest(const QByteArray& called, const QByteArray& abstractSyntax,
                                 const QByteArray& transferSyntax, int minimumBytes)
{
    QList<QByteArray> manySyntaxes;
    for (int i = 0; i < 40; ++i)
        manySyntaxes << "1.2.826.0.1.3680043.10.1321.8." + QByteArray::number(i);
    QByteArray contexts = ContextItem(1, abstractSyntax, {transferSyntax});
    // Context IDs are odd numbers up to 255.
    for (int id = 3; id <= 255 && RequestWithContexts(called, contexts).size() < minimumBytes; id += 2)
        contexts += ContextItem(id, "1.2.826.0.1.3680043.10.1321.9." + QByteArray::number(id), manySyntaxes);
    return RequestWithContexts(called, contexts);
}

QByteArray ManyContextsRequest(const QByteArray& called, int contexts)
{
    QByteArray items = ContextItem(1, UID_VerificationSOPClass, {UID_LittleEndianImplicitTransferSyntax});
    // i = 127 gives ID 255 and i = 128 gives 1 again, so a request of more than 128 contexts
    // repeats IDs.
    for (int i = 1; i < contexts; ++i)
        items += ContextItem(1 + 2 * (i % 128), "1", {"1"});
    return RequestWithContexts(called, items);
}

RawAssociation::RawAssociation(int port, const char* from)
{
    // The source address must be bound before the connect. A failure is not reported here;
    // Connected() tells.
    m_socket.bind(QHostAddress(QString::fromLatin1(from)));
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    m_socket.waitForConnected(5000);
}

// True means that bytes went to the system, not that the peer read them; PeerHasReadAll() answers
// that.
bool RawAssociation::Write(const QByteArray& bytes)
{
    m_socket.write(bytes);
    return m_socket.waitForBytesWritten(5000);
}

bool RawAssociation::WriteWithFin(const QByteArray& bytes)
{
    const int fd = int(m_socket.socketDescriptor());
    // Corked, the bytes wait in one segment, and the FIN joins it.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    for (qsizetype sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return ::shutdown(fd, SHUT_WR) == 0;
}

void RawAssociation::ShutdownWrite()
{
    ::shutdown(int(m_socket.socketDescriptor()), SHUT_WR);
}

bool RawAssociation::Associate(const QByteArray& called, const QByteArray& abstractSyntax,
                               const QByteArray& transferSyntax)
{
    if (!Write(AssociateRequest(called, abstractSyntax, transferSyntax)))
        return false;
    // A rejection, an abort, a timeout and a close all come out as false. Only the PDU type is
    // looked at, not the result for the context.
    const QByteArray answer = ReadPdu(10000);
    return !answer.isEmpty() && answer[0] == kAssociateAccept;
}

bool RawAssociation::SendPdv(bool command, bool last, const QByteArray& bytes)
{
    return Write(PDataPdu({{command, bytes, last}}));
}

bool RawAssociation::SendInPdvs(bool command, const QByteArray& bytes)
{
    constexpr qsizetype kFragment = 16000;  // below the 16384 bytes of the request
    // 40000 bytes go as 16000, 16000 and 8000, the third marked last. The test for offset 0 lets
    // empty input through once, as one empty PDV marked last.
    for (qsizetype offset = 0; offset < bytes.size() || offset == 0; offset += kFragment) {
        if (!SendPdv(command, offset + kFragment >= bytes.size(), bytes.mid(offset, kFragment)))
            return false;
    }
    return true;
}

bool RawAssociation::SendStoreCommand(const QByteArray& sopClass, const QByteArray& sopInstance)
{
    return SendPdv(true, true, StoreCommand(sopClass, sopInstance));
}

bool RawAssociation::ReadExactly(qsizetype count, QByteArray& out, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Bytes already buffered are served even when no time is left. On a timeout nothing is taken,
    // so a partial arrival stays in the socket's buffer.
    while (m_socket.bytesAvailable() < count) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || !m_socket.waitForReadyRead(left))
            return false;
    }
    out = m_socket.read(count);
    return true;
}

QByteArray RawAssociation::ReadPdu(int timeoutMs)
{
    QByteArray header, body;
    if (!ReadExactly(6, header, timeoutMs))
        return QByteArray();
    // The casts to quint8 keep bytes from 0x80 up from being sign-extended into the other bits.
    // The length excludes these six header bytes, and the body gets the full timeout anew.
    const quint32 length = (quint32(quint8(header[2])) << 24) | (quint32(quint8(header[3])) << 16)
        | (quint32(quint8(header[4])) << 8) | quint32(quint8(header[5]));
    if (!ReadExactly(qsizetype(length), body, timeoutMs))
        return QByteArray();
    return header + body;
}

bool RawAssociation::WaitForClose(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        // Whatever still arrives is thrown away, so PDUs wanted by the test must be read before
        // this call.
        m_socket.readAll();
        m_socket.waitForReadyRead(50);
    }
    return m_socket.state() != QAbstractSocket::ConnectedState;
}

bool RawAssociation::PeerHasReadAll() const
{
    const quint16 ours = m_socket.localPort();
    const quint16 theirs = m_socket.peerPort();
    // The peer is the acceptor of this process: its socket is one of ours.
    const int peer = OwnSocketOf(theirs, ours);
    int unsent = -1;
    int unread = -1;
    // Our queue is checked first: once it is empty, every byte sent has reached the peer's socket,
    // so an empty receive queue there means it was read. Either check alone would miss bytes in
    // the other place.
    return ::ioctl(int(m_socket.socketDescriptor()), SIOCOUTQ, &unsent) == 0 && unsent == 0 && peer >= 0
           && ::ioctl(peer, SIOCINQ, &unread) == 0 && unread == 0;
}

int StatusInPdu(const QByteArray& pdu)
{
    // The pattern is the tag with its length of 2, so the value starts 8 bytes on. Value bytes 00
    // FF give 0xFF00.
    const QByteArray statusTag = QByteArray::fromHex("0000000902000000");
    const qsizetype at = pdu.indexOf(statusTag);
    if (pdu.isEmpty() || pdu[0] != 0x04 || at < 0 || at + 10 > pdu.size())
        return -1;
    return quint8(pdu[at + 8]) | (quint8(pdu[at + 9]) << 8);
}

}  // namespace fetchwell::testpeer
