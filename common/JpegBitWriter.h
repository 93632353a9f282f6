#pragma once
// Writes the entropy-coded bits of a JPEG scan: most significant bit first, a 0x00
// stuffed after every 0xFF byte, the last byte filled with 1-bits (ITU-T T.81 F.1.2.3
// and B.1.1.5). The caller keeps room for 8 bytes per 32 bits put (stuffing can double
// them) and 4 more for the end.

#include <QtGlobal>

#include <cstring>

class JpegBitWriter {
public:
    explicit JpegBitWriter(quint8* out) : m_out(out) {}

    quint8* Position() const { return m_out; }
    void MoveTo(quint8* out) { m_out = out; }

    // Puts the lowest `count` bits of `bits` (1 to 32, the others zero).
    void Put(quint32 bits, int count)
    {
        m_buffer = (m_buffer << count) | bits;
        m_pending += count;
        if (m_pending >= 32) {
            m_pending -= 32;
            PutWord(quint32(m_buffer >> m_pending));
        }
    }

    // Fills the last byte with 1-bits and writes what is pending.
    void Flush()
    {
        const int fill = (8 - m_pending % 8) % 8;
        m_buffer = (m_buffer << fill) | ((1u << fill) - 1);
        m_pending += fill;
        while (m_pending > 0) {
            m_pending -= 8;
            PutByte(quint8(m_buffer >> m_pending));
        }
    }

private:
    void PutByte(quint8 byte)
    {
        *m_out++ = byte;
        if (byte == 0xFF)
            *m_out++ = 0;
    }

    void PutWord(quint32 word)
    {
        // A byte 0xFF in the word is a zero byte in its complement.
        const quint32 complement = ~word;
        if (((complement - 0x01010101u) & word & 0x80808080u) == 0) {
            const quint8 bytes[4] = {quint8(word >> 24), quint8(word >> 16), quint8(word >> 8), quint8(word)};
            std::memcpy(m_out, bytes, 4);
            m_out += 4;
            return;
        }
        PutByte(quint8(word >> 24));
        PutByte(quint8(word >> 16));
        PutByte(quint8(word >> 8));
        PutByte(quint8(word));
    }

    quint8* m_out;
    quint64 m_buffer = 0;
    int m_pending = 0;  // bits in the buffer not yet written, below 32 between calls
};
