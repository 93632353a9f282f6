#pragma once
// The one reading of a command that came over an association, for the receiver's
// requests and the requester's responses alike. DCMTK's own command reading holds a
// command of any size and parses whatever nesting it holds; a command is a few hundred
// bytes of flat elements, so this one takes at most kMaxCommandBytes, refuses any
// sequence before DCMTK parses it, and reads the fields this program uses.

#include "PdvReader.h"

#include "fetchwell/net/DicomMessage.h"

#include <dcmtk/dcmnet/assoc.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace fetchwell {

// Commands of real peers stay far below it (a C-STORE request with its UIDs takes
// about 200 bytes, a response with an error comment some more).
constexpr std::size_t kMaxCommandBytes = 8192;

// Every response's Command Field is its request's with the high bit set (PS3.7 Annex E).
inline bool IsResponse(quint16 commandField)
{
    return (commandField & 0x8000) != 0;
}

struct CommandReading {
    enum Kind {
        kCommand,     // `command`, `status` (of a response) and the context are set
        kNothingYet,  // nothing more within the slice; the part read so far is kept
        kRefused,     // too large, holding a sequence, or unreadable: `condition` says why
        kFailed,      // the association ended or broke: `condition` is DCMTK's
    };
    Kind kind = kNothingYet;
    OFCondition condition;
    DicomCommand command;
    std::optional<quint16> status;
    T_ASC_PresentationContextID contextId = 0;
};

class CommandReader {
public:
    // Reads PDVs until the command is whole, waiting at most `sliceSeconds` for each.
    CommandReading Read(T_ASC_Association* association, int sliceSeconds);
    // Drops a part read so far: its association has ended.
    void Forget();
    // The association's PDVs, which its data sets are read from too.
    PdvReader& Pdvs() { return m_pdvs; }

private:
    CommandReading Take(T_ASC_Association* association);
    void ForgetPartRead();

    PdvReader m_pdvs;
    std::vector<unsigned char> m_bytes;
    T_ASC_PresentationContextID m_contextId = 0;
    bool m_started = false;
};

// The message of a command read whole (kCommand): its fields, its presentation context
// and that context's abstract and transfer syntax.
DicomMessage MessageOf(T_ASC_Association* association, const CommandReading& reading);

}  // namespace fetchwell
