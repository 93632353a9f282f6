#pragma once
// Writes the entropy-coded bits of a JPEG scan: most significant bit first, a 0x00
// stuffed after every 0xFF byte, the last byte filled with 1-bits (ITU-T T.81 F.1.2.3
// and B.1.1.5). The bits gather in a 64-bit word that goes out whole when it is full,
// so that the branch on a full word is taken once per 64 bits. Behind the position the
// caller keeps room for 16 bytes per 64 bits put (stuffing can double them) and 16
// more for the end.

#include <QtGlobal>

#include <cstring>

namespace common {

class JpegBitWriter {
public:
    explicit JpegBitWriter(quint8* out) : m_out(out) {}

    quint8* Position() const { return m_out; }
    void MoveTo(quint8* out) { m_out = out; }

    // Puts the lowest `count` bits of `bits` (1 to 32, the others zero).
    void Put(quint32 bits, int count)
    {
        if (count < m_free) {
            m_buffer = (m_buffer << count) | bits;
            m_free -= count;
            return;
        }
        // The word fills up: its last bits are the top ones of `bits`.
        const int over = count - m_free;
        m_buffer = (m_buffer << m_free) | (quint64(bits) >> over);
        PutWord(m_buffer);
        m_buffer = bits;
        m_free = 64 - over;
    }

    // Fills the last byte with 1-bits and writes what is pending.
    void Flush()
    {
        int pending = 64 - m_free;
        const int fill = (8 - pending % 8) % 8;
        quint64 buffer = (m_buffer << fill) | ((1u << fill) - 1);
        pending += fill;
        while (pending > 0) {
            pending -= 8;
            PutByte(quint8(buffer >> pending));
        }
        m_free = 64;
    }

private:
    void PutByte(quint8 byte)
    {
        *m_out++ = byte;
        if (byte == 0xFF)
            *m_out++ = 0;
    }

    void PutWord(quint64 word)
    {
        // A byte 0xFF in the word is a zero byte in its complement.
        const quint64 complement = ~word;
        if (((complement - 0x0101010101010101ull) & word & 0x8080808080808080ull) == 0) {
            const quint64 bigEndian = __builtin_bswap64(word);
            std::memcpy(m_out, &bigEndian, 8);
            m_out += 8;
            return;
        }
        for (int shift = 56; shift >= 0; shift -= 8)
            PutByte(quint8(word >> shift));
    }

    quint8* m_out;
    quint64 m_buffer = 0;
    int m_free = 64;  // bits still free in the buffer, 1 to 64 between calls
};

}  // namespace common
