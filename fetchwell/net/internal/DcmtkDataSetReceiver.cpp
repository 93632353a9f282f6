#include "DcmtkDataSetReceiver.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcostrma.h>
#include <dcmtk/dcmnet/dimse.h>

#include <string>

namespace fetchwell {

namespace {

// Keeps whatever DCMTK writes to it in the received bytes. Once they would pass their
// limit it keeps nothing more but goes on taking the PDVs, so that the data set is read
// to its end and the association can go on.
class BlockConsumer : public DcmConsumer {
public:
    explicit BlockConsumer(ReceivedBytes& bytes) : m_bytes(bytes) {}
    OFBool good() const override { return OFTrue; }
    OFCondition status() const override { return EC_Normal; }
    OFBool isFlushed() const override { return OFTrue; }
    offile_off_t avail() const override { return 0x7FFFFFFF; }
    offile_off_t write(const void* buffer, offile_off_t length) override
    {
        m_bytes.Append(static_cast<const unsigned char*>(buffer), std::size_t(length));
        return length;
    }
    void flush() override {}

private:
    ReceivedBytes& m_bytes;
};

// The consumer is built before the stream that writes to it.
struct ConsumerHolder {
    explicit ConsumerHolder(ReceivedBytes& bytes) : consumer(bytes) {}
    BlockConsumer consumer;
};

class BlockOutputStream : private ConsumerHolder, public DcmOutputStream {
public:
    explicit BlockOutputStream(ReceivedBytes& bytes) : ConsumerHolder(bytes), DcmOutputStream(&consumer) {}
};

OFCondition Refusal(const std::string& text)
{
    return OFCondition(OFM_dcmdata, 0xFF01, OF_error, text.c_str());
}

}  // namespace

QByteArray AbstractSyntaxOf(T_ASC_Association* association, T_ASC_PresentationContextID contextId,
                            E_TransferSyntax* transferSyntax)
{
    T_ASC_PresentationContext context;
    if (!association || ASC_findAcceptedPresentationContext(association->params, contextId, &context).bad())
        return QByteArray();
    if (transferSyntax)
        *transferSyntax = DcmXfer(context.acceptedTransferSyntax).getXfer();
    return QByteArray(context.abstractSyntax);
}

DataSetOutcome ReadDataSet(T_ASC_Association* association, T_ASC_PresentationContextID commandContext,
                           int timeoutSeconds, std::uint64_t maxBytes, ReceivedBytes& bytes, DicomMessage& message)
{
    bytes.Start(maxBytes);
    T_ASC_PresentationContextID contextId = 0;
    {
        BlockOutputStream stream(bytes);
        const OFCondition received = DIMSE_receiveDataSetInFile(association, DIMSE_NONBLOCKING, timeoutSeconds,
                                                                &contextId, &stream, nullptr, nullptr);
        if (received.good() && bytes.Overflowed())
            return {DataSetReading::kTooLarge,
                    Refusal("Data set refused: larger than " + std::to_string(bytes.Limit()) + " bytes")};
        if (received == DIMSE_NODATAAVAILABLE)
            return {DataSetReading::kTimedOut, received};
        if (received.bad())
            return {DataSetReading::kNetwork, received};
    }
    if (contextId != commandContext) {
        bytes.Release();
        return {DataSetReading::kOtherContext,
                Refusal("Data set refused: it came on presentation context " + std::to_string(contextId)
                        + ", its command on " + std::to_string(commandContext))};
    }
    message = DicomMessage();
    message.presentationContextId = contextId;
    message.abstractSyntax = AbstractSyntaxOf(association, contextId, &message.transferSyntax);
    const OFCondition parsed = ParseDataSet(bytes, message.transferSyntax, message.dataset);
    if (parsed.bad())
        return {DataSetReading::kRefused, parsed};
    return {};
}

}  // namespace fetchwell
