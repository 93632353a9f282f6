/*
 * Joins a data set to the message that may already hold its command.
 */
#include "fetchwell/net/DicomMessage.h"

#include <dcmtk/dcmdata/dcdatset.h>

namespace fetchwell {

DicomMessage::DicomMessage() = default;
DicomMessage::~DicomMessage() = default;
DicomMessage::DicomMessage(DicomMessage&&) noexcept = default;
DicomMessage& DicomMessage::operator=(DicomMessage&&) noexcept = default;

void DicomMessage::AppendDataSet(DicomMessage& other)
{
    dataset = std::move(other.dataset);
    // With a command present, its own context ID and abstract syntax stay; only the transfer
    // syntax follows the data set.
    if (!hasCommand) {
        presentationContextId = other.presentationContextId;
        abstractSyntax = other.abstractSyntax;
    }
    transferSyntax = other.transferSyntax;
}

}  // namespace fetchwell
