/*
 * Hands out PDVs one at a time, reading a new PDU only when the copied ones and those still in
 * DCMTK's buffer are used up. TakePdu() indexes a PDU in place, and KeepRest() copies what follows
 * a message's last PDV.
 */
#include "PdvReader.h"

#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/dcmnet/dulstruc.h>

namespace fetchwell {

PdvReader::Reading PdvReader::Read(T_ASC_Association* association, int waitSeconds, Pdv& pdv,
                                   OFCondition& condition)
{
    if (!m_kept.empty()) {
        // Moved to a member so that the bytes outlive the queue entry; the stored data pointer
        // still names DCMTK's buffer, so it is replaced.
        m_handedOut = std::move(m_kept.front());
        m_kept.pop_front();
        pdv = m_handedOut.pdv;
        pdv.data = m_handedOut.bytes.data();
        return kPdv;
    }
    // Also true before the first PDU (0 == 0) and after KeepRest().
    if (m_next == m_inPdu.size()) {
        if (!ASC_dataWaiting(association, waitSeconds))
            return kNothingYet;
        condition = DUL_ReadPDVs(&association->DULassociation, nullptr, DUL_NOBLOCK, waitSeconds);
        if (condition != DUL_PDATAPDUARRIVED)
            return kFailed;
        TakePdu(association);
    }
    pdv = m_inPdu[m_next++];
    if (pdv.last)
        KeepRest();
    return kPdv;
}

// DCMTK has checked the PDU as it read it: at least one PDV, each at least 2 bytes
// long, their lengths adding up to the PDU's.
void PdvReader::TakePdu(T_ASC_Association* association)
{
    auto* key = static_cast<PRIVATE_ASSOCIATIONKEY*>(association->DULassociation);
    m_inPdu.clear();
    m_next = 0;
    const unsigned char* item = key->fragmentBuffer;
    for (int i = 0; i < key->pdvCount; ++i) {
        // The big-endian length counts the context and control bytes but not itself: 00 00 00 0A
        // gives 10, so 8 bytes of data, and the next item starts 14 bytes on.
        const std::size_t length = (std::size_t(item[0]) << 24) | (std::size_t(item[1]) << 16)
            | (std::size_t(item[2]) << 8) | std::size_t(item[3]);
        Pdv pdv;
        pdv.context = item[4];
        pdv.command = (item[5] & 0x01) != 0;
        pdv.last = (item[5] & 0x02) != 0;
        pdv.data = item + 6;
        pdv.size = length - 2;
        m_inPdu.push_back(pdv);
        item += 4 + length;
    }
    // Nothing is left for DCMTK's own cursor to hand out.
    key->pdvIndex = -1;
}

void PdvReader::KeepRest()
{
    for (; m_next < m_inPdu.size(); ++m_next) {
        const Pdv& pdv = m_inPdu[m_next];
        m_kept.push_back({pdv, std::vector<unsigned char>(pdv.data, pdv.data + pdv.size)});
    }
}

void PdvReader::Forget()
{
    m_inPdu.clear();
    m_next = 0;
    m_kept.clear();
}

}  // namespace fetchwell
