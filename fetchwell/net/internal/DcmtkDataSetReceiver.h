#pragma once
// The one reading of a data set that came over an association, for the receiver's
// objects and the requests' responses alike: the PDVs are gathered as they are, up to
// a size bound, within the receive time-out of each read, and parsed by the one parse
// of received data sets (DcmtkDataSetParser).

#include "DcmtkDataSetParser.h"
#include "PdvReader.h"
#include "ReceivedBytes.h"

#include "fetchwell/net/DicomMessage.h"

#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/assoc.h>

#include <cstdint>

namespace fetchwell {

// Why a data set was not taken.
enum class DataSetReading {
    kRead,
    kTooLarge,   // larger than the limit: its PDVs were read and dropped, the association goes on
    kRefused,    // nested too deep, or an encoding that cannot be followed or parsed
    kProtocolError,  // a PDV on another presentation context than the command's, or a command
                     // PDV in the middle: the association is to be aborted
    kTimedOut,   // a read waited the whole time-out
    kNetwork,    // the association ended or broke: `condition` says how
};

struct DataSetOutcome {
    DataSetReading reading = DataSetReading::kRead;
    OFCondition condition;  // DCMTK's condition, or the refusal's text
};

// Receives the next data set on the association from its PDVs, the one of a command
// that came on `commandContext`, within `timeoutSeconds` for each PDU and `maxBytes` in
// all, into `message` (its data set, presentation context and transfer syntax).
DataSetOutcome ReadDataSet(T_ASC_Association* association, PdvReader& pdvs, T_ASC_PresentationContextID commandContext,
                           int timeoutSeconds, std::uint64_t maxBytes, ReceivedBytes& bytes, DicomMessage& message);

// The abstract syntax (and transfer syntax, when asked) of an accepted presentation
// context of the association; empty when there is none of that ID.
QByteArray AbstractSyntaxOf(T_ASC_Association* association, T_ASC_PresentationContextID contextId,
                            E_TransferSyntax* transferSyntax);

}  // namespace fetchwell
