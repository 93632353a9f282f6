/*
 * createConnection moves the bytes left by SetNextPreread into one new connection, whose read
 * drains them from memory before it falls through to the socket.
 */
#include "PrereadConnection.h"

#include <dcmtk/dcmnet/dcmtrans.h>

#include <algorithm>
#include <cstring>

namespace fetchwell {

namespace {

class PrereadConnection : public DcmTCPConnection {
public:
    PrereadConnection(DcmNativeSocketType socket, std::vector<unsigned char> preread)
        : DcmTCPConnection(socket), m_preread(std::move(preread))
    {
    }

    ssize_t read(void* buffer, size_t bytes) override
    {
        // True for an empty preread too, and again once the last byte is out, as both values are
        // then 0.
        if (m_offset == m_preread.size())
            return DcmTCPConnection::read(buffer, bytes);
        const std::size_t count = std::min(bytes, m_preread.size() - m_offset);
        std::memcpy(buffer, m_preread.data() + m_offset, count);
        m_offset += count;
        if (m_offset == m_preread.size()) {
            m_preread = std::vector<unsigned char>();
            m_offset = 0;
        }
        return ssize_t(count);
    }

    OFBool networkDataAvailable(int timeout) override
    {
        // Bytes still in memory count as available at once: a wait on the socket could time out
        // while they sit here.
        return m_offset < m_preread.size() || DcmTCPConnection::networkDataAvailable(timeout);
    }

private:
    std::vector<unsigned char> m_preread;
    std::size_t m_offset = 0;
};

}  // namespace

DcmTransportConnection* PrereadLayer::createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer)
{
    if (useSecureLayer)
        return nullptr;
    std::vector<unsigned char> preread;
    // The swap empties m_next, so the following connection does not replay these bytes.
    preread.swap(m_next);
    return new PrereadConnection(openSocket, std::move(preread));
}

}  // namespace fetchwell
