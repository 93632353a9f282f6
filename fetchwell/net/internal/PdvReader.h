#pragma once
// The PDVs that come over an association, in order, for its commands and data sets.
//
// DCMTK 3.6.7 checks every P-DATA-TF PDU it reads (its PDV lengths add up to the PDU's)
// but then hands out the third PDV of a PDU and the later ones from a wrong place in its
// buffer when the earlier ones differ in length (DUL_NextPDV): a PDU holding the end of
// one message and the start of the next was read as garbage, a command "larger than 8192
// bytes" or a read past the buffer. So the PDVs are taken from the checked PDU here.
// DCMTK builds the PDUs it sends in its buffer too: once a message's last PDV is handed
// out, the rest of its PDU is copied out before any answer goes.

#include <dcmtk/dcmnet/assoc.h>

#include <cstddef>
#include <deque>
#include <vector>

namespace fetchwell {

struct Pdv {
    bool command = false;
    bool last = false;
    T_ASC_PresentationContextID context = 0;
    const unsigned char* data = nullptr;  // valid until the next Read
    std::size_t size = 0;
};

class PdvReader {
public:
    enum Reading {
        kPdv,
        kNothingYet,  // no PDU within the wait
        kFailed,      // the association ended or broke: `condition` says how
    };

    // The next PDV, waiting at most `waitSeconds` for the next PDU.
    Reading Read(T_ASC_Association* association, int waitSeconds, Pdv& pdv, OFCondition& condition);
    // Drops what is left: its association has ended.
    void Forget();

private:
    struct Kept {
        Pdv pdv;
        std::vector<unsigned char> bytes;
    };
    void TakePdu(T_ASC_Association* association);
    void KeepRest();

    std::vector<Pdv> m_inPdu;  // the PDVs of the last PDU, in DCMTK's buffer
    std::size_t m_next = 0;    // the next of them to hand out
    std::deque<Kept> m_kept;   // copied out of DCMTK's buffer, handed out first
    Kept m_handedOut;
};

}  // namespace fetchwell
