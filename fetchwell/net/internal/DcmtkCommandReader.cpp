/*
 * Gathers the fragments of one command from the association's PDVs and turns the whole bytes into
 * a CommandReading. Read adds each PDV to m_bytes until one is marked last, then Take scans the
 * bytes for sequences, parses them with DCMTK and has ReadFields copy out the fields. The part
 * read so far stays in the members between calls, so after kNothingYet the caller calls Read again
 * on the same association. MessageOf turns a reading of kind kCommand into a DicomMessage.
 */
#include "DcmtkCommandReader.h"

#include "DatasetNesting.h"
#include "DcmtkDataSetReceiver.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmnet/dimse.h>

#include <string>

namespace fetchwell {

namespace {

OFCondition Refusal(const std::string& text)
{
    // The condition keeps its own copy of the text, so it may outlive the string.
    return OFCondition(OFM_dcmnet, 0xFF02, OF_error, text.c_str());
}

CommandReading Refused(const std::string& text)
{
    CommandReading reading;
    reading.kind = CommandReading::kRefused;
    reading.condition = Refusal("Command refused: " + text);
    return reading;
}

std::optional<quint16> Uint16Of(DcmDataset& command, const DcmTagKey& tag)
{
    // An absent or unreadable element gives nullopt, which keeps it apart from a value of 0 that
    // was sent.
    Uint16 value = 0;
    if (command.findAndGetUint16(tag, value).bad())
        return std::nullopt;
    return quint16(value);
}

QByteArray TextOf(DcmDataset& command, const DcmTagKey& tag)
{
    OFString value;
    if (command.findAndGetOFString(tag, value).bad())
        return QByteArray();
    return QByteArray(value.c_str(), int(value.size()));
}

// The fields this program reads (the sub-operation counters only of a C-MOVE
// response, as DicomCommand has them); a command without its field or data-set type
// is not one.
bool ReadFields(DcmDataset& dataSet, CommandReading& reading)
{
    const std::optional<quint16> field = Uint16Of(dataSet, DCM_CommandField);
    const std::optional<quint16> dataSetType = Uint16Of(dataSet, DCM_CommandDataSetType);
    if (!field || !dataSetType)
        return false;
    DicomCommand& command = reading.command;
    command.commandField = *field;
    // Just two values are kept, kNoDataSet and 0x0000 for everything else, so later code needs a
    // single comparison.
    command.dataSetType = *dataSetType == kNoDataSet ? kNoDataSet : 0x0000;
    const bool response = IsResponse(*field);
    // A response names its request in another element than a request names itself: 0x8001 has the
    // high bit set, so MessageIDBeingRespondedTo is read. A missing ID becomes 0 and does not
    // refuse the command.
    command.messageId =
        Uint16Of(dataSet, response ? DCM_MessageIDBeingRespondedTo : DCM_MessageID).value_or(0);
    command.affectedSopClassUid = TextOf(dataSet, DCM_AffectedSOPClassUID);
    command.affectedSopInstanceUid = TextOf(dataSet, DCM_AffectedSOPInstanceUID);
    if (*field == DIMSE_C_MOVE_RSP) {
        command.remaining = Uint16Of(dataSet, DCM_NumberOfRemainingSuboperations);
        command.completed = Uint16Of(dataSet, DCM_NumberOfCompletedSuboperations);
        command.failed = Uint16Of(dataSet, DCM_NumberOfFailedSuboperations);
        command.warning = Uint16Of(dataSet, DCM_NumberOfWarningSuboperations);
    }
    command.errorComment = TextOf(dataSet, DCM_ErrorComment);
    // Stays nullopt for a request, and for a response that carries no status.
    if (response)
        reading.status = Uint16Of(dataSet, DCM_Status);
    return true;
}

}  // namespace

void CommandReader::Forget()
{
    // Clears the PDV reader too, which Take must not do: after a whole command the association
    // goes on, and its next PDVs come from the same reader.
    ForgetPartRead();
    m_pdvs.Forget();
}

void CommandReader::ForgetPartRead()
{
    m_bytes.clear();
    m_contextId = 0;
    m_started = false;
}

CommandReading CommandReader::Read(T_ASC_Association* association, int sliceSeconds)
{
    for (;;) {
        Pdv pdv;
        OFCondition ended;
        switch (m_pdvs.Read(association, sliceSeconds, pdv, ended)) {
        case PdvReader::kNothingYet:
            // The default kind is kNothingYet. The members are left alone, so the next call adds
            // to the same command.
            return {};
        case PdvReader::kFailed: {
            Forget();
            CommandReading failed;
            failed.kind = CommandReading::kFailed;
            failed.condition = ended;
            return failed;
        }
        case PdvReader::kPdv:
            break;
        }
        if (!pdv.command) {
            Forget();
            return Refused("a data set came where a command was due");
        }
        if (m_started && pdv.context != m_contextId) {
            Forget();
            return Refused("its parts came on different presentation contexts");
        }
        m_started = true;
        m_contextId = pdv.context;
        // m_bytes never exceeds the limit, so the subtraction cannot wrap. With 8000 bytes held, a
        // PDV of 192 still fits and one of 193 is refused.
        if (pdv.size > kMaxCommandBytes - m_bytes.size()) {
            Forget();
            return Refused("larger than " + std::to_string(kMaxCommandBytes) + " bytes");
        }
        m_bytes.insert(m_bytes.end(), pdv.data, pdv.data + pdv.size);
        if (pdv.last)
            return Take(association);
    }
}

CommandReading CommandReader::Take(T_ASC_Association* association)
{
    // The bytes and the context move to locals and the members are cleared first, so every return
    // below leaves the reader ready for the next command.
    std::vector<unsigned char> bytes;
    bytes.swap(m_bytes);
    const T_ASC_PresentationContextID contextId = m_contextId;
    ForgetPartRead();
    // Commands hold no sequence at all.
    const NestingVerdict verdict =
        ScanNesting({{bytes.data(), bytes.size()}}, EXS_LittleEndianImplicit, 0);
    // With a limit of 0, kTooDeep means that there is a sequence at all; for other verdicts the
    // scan's own reason is passed on.
    if (verdict.scan != NestingScan::kWithinLimit)
        return Refused(verdict.scan == NestingScan::kTooDeep ? "it holds a sequence" : verdict.reason);
    DcmDataset dataSet;
    DcmInputBufferStream stream;
    if (!bytes.empty())
        stream.setBuffer(bytes.data(), offile_off_t(bytes.size()));
    // Marks the end of the input, so that a command cut short fails to parse instead of waiting
    // for more bytes.
    stream.setEos();
    dataSet.transferInit();
    // Commands are in Implicit VR Little Endian, whatever transfer syntax their presentation
    // context has for data sets.
    const OFCondition parsed = dataSet.read(stream, EXS_LittleEndianImplicit, EGL_withoutGL);
    dataSet.transferEnd();
    if (parsed.bad())
        return Refused(parsed.text());
    T_ASC_PresentationContext context;
    if (ASC_findAcceptedPresentationContext(association->params, contextId, &context).bad())
        return Refused("it came on a presentation context that was not accepted");
    CommandReading reading;
    reading.kind = CommandReading::kCommand;
    reading.contextId = contextId;
    if (!ReadFields(dataSet, reading))
        return Refused("it has no command field or data-set type");
    return reading;
}

DicomMessage MessageOf(T_ASC_Association* association, const CommandReading& reading)
{
    DicomMessage message;
    message.hasCommand = true;
    message.command = reading.command;
    message.presentationContextId = reading.contextId;
    // Take has already found this context among the accepted ones, so the lookup succeeds for a
    // kCommand reading of the same association.
    message.abstractSyntax = AbstractSyntaxOf(association, reading.contextId, &message.transferSyntax);
    return message;
}

}  // namespace fetchwell
