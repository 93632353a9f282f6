#include "DcmtkDataSetReceiver.h"

#include "DatasetNesting.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcostrma.h>

#include <string>

namespace fetchwell {

namespace {

// Keeps whatever DCMTK writes to it.
class ByteConsumer : public DcmConsumer {
public:
    explicit ByteConsumer(std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
    OFBool good() const override { return OFTrue; }
    OFCondition status() const override { return EC_Normal; }
    OFBool isFlushed() const override { return OFTrue; }
    offile_off_t avail() const override { return 0x7FFFFFFF; }
    offile_off_t write(const void* buffer, offile_off_t length) override
    {
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        return length;
    }
    void flush() override {}

private:
    std::vector<unsigned char>& m_bytes;
};

// The consumer is built before the stream that writes to it.
struct ConsumerHolder {
    explicit ConsumerHolder(std::vector<unsigned char>& bytes) : consumer(bytes) {}
    ByteConsumer consumer;
};

class ByteOutputStream : private ConsumerHolder, public DcmOutputStream {
public:
    explicit ByteOutputStream(std::vector<unsigned char>& bytes)
        : ConsumerHolder(bytes), DcmOutputStream(&consumer)
    {
    }
};

OFCondition Refusal(const std::string& text)
{
    return OFCondition(OFM_dcmdata, 0xFF01, OF_error, text.c_str());
}

}  // namespace

OFCondition ReceiveDataSetBytes(T_ASC_Association* association, int timeoutSeconds,
                                T_ASC_PresentationContextID& contextId, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    ByteOutputStream stream(bytes);
    return DIMSE_receiveDataSetInFile(association, DIMSE_NONBLOCKING, timeoutSeconds, &contextId, &stream, nullptr,
                                      nullptr);
}

OFCondition ParseDataSet(const std::vector<unsigned char>& bytes, E_TransferSyntax transferSyntax,
                         std::unique_ptr<DcmDataset>& dataset)
{
    const bool explicitVr = DcmXfer(transferSyntax).isExplicitVR();
    switch (ScanNesting(bytes.data(), bytes.size(), explicitVr, kMaxSequenceNesting)) {
    case NestingScan::kWithinLimit:
        break;
    case NestingScan::kTooDeep:
        return Refusal("Data set refused: sequences nested deeper than " + std::to_string(kMaxSequenceNesting)
                       + " levels");
    case NestingScan::kUnreadable:
        return Refusal("Data set refused: its encoding cannot be followed");
    }
    DcmInputBufferStream input;
    input.setBuffer(bytes.data(), offile_off_t(bytes.size()));
    input.setEos();
    dataset = std::make_unique<DcmDataset>();
    dataset->transferInit();
    const OFCondition result = dataset->read(input, transferSyntax);
    dataset->transferEnd();
    if (result.bad())
        dataset.reset();
    return result;
}

}  // namespace fetchwell
