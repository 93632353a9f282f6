#include "DcmtkDataSetReceiver.h"

#include "DatasetNesting.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcostrma.h>
#include <dcmtk/dcmnet/dimse.h>

#include <algorithm>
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

void ReceivedBytes::Start(std::uint64_t limit)
{
    Release();
    m_limit = limit;
}

void ReceivedBytes::Release()
{
    for (std::size_t i = 0; i < m_filledBlocks && i < m_blocks.size(); ++i)
        m_blocks[i].clear();
    if (m_blocks.size() > kKeptBlocks)
        m_blocks.resize(kKeptBlocks);
    m_filledBlocks = 0;
    m_size = 0;
    m_overflowed = false;
}

bool ReceivedBytes::Append(const unsigned char* data, std::size_t size)
{
    if (m_overflowed || m_size + size > m_limit) {
        // What came of it is of no use: the memory goes back at once, not when the
        // next data set starts.
        if (!m_overflowed)
            Release();
        m_overflowed = true;
        return false;
    }
    m_size += size;
    while (size > 0) {
        if (m_filledBlocks == 0 || m_blocks[m_filledBlocks - 1].size() == kBlockBytes) {
            if (m_blocks.size() == m_filledBlocks)
                m_blocks.emplace_back();
            m_blocks[m_filledBlocks].reserve(kBlockBytes);
            ++m_filledBlocks;
        }
        std::vector<unsigned char>& block = m_blocks[m_filledBlocks - 1];
        const std::size_t taken = std::min(size, kBlockBytes - block.size());
        block.insert(block.end(), data, data + taken);
        data += taken;
        size -= taken;
    }
    return true;
}

std::vector<ByteBlock> ReceivedBytes::Blocks() const
{
    std::vector<ByteBlock> blocks;
    for (std::size_t i = 0; i < m_filledBlocks; ++i)
        blocks.push_back({m_blocks[i].data(), m_blocks[i].size()});
    return blocks;
}

std::size_t ReceivedBytes::AllocatedBytes() const
{
    std::size_t bytes = 0;
    for (const std::vector<unsigned char>& block : m_blocks)
        bytes += block.capacity();
    return bytes;
}

OFCondition ReceivedBytes::ParseInto(DcmDataset& dataset, E_TransferSyntax transferSyntax)
{
    DcmInputBufferStream input;
    dataset.transferInit();
    OFCondition result = EC_Normal;
    for (std::size_t i = 0; i < m_filledBlocks && (result.good() || result == EC_StreamNotifyClient); ++i) {
        input.setBuffer(m_blocks[i].data(), offile_off_t(m_blocks[i].size()));
        if (i + 1 == m_filledBlocks)
            input.setEos();
        result = dataset.read(input, transferSyntax);
        // The stream keeps what the parser has not taken yet of this block.
        input.releaseBuffer();
        if (i >= kKeptBlocks)
            std::vector<unsigned char>().swap(m_blocks[i]);
    }
    if (m_filledBlocks == 0) {
        input.setEos();
        result = dataset.read(input, transferSyntax);
    }
    dataset.transferEnd();
    if (m_blocks.size() > kKeptBlocks)
        m_blocks.resize(kKeptBlocks);
    m_filledBlocks = std::min(m_filledBlocks, kKeptBlocks);
    return result;
}

OFCondition ParseDataSet(ReceivedBytes& bytes, E_TransferSyntax transferSyntax, std::unique_ptr<DcmDataset>& dataset)
{
    dataset.reset();
    const NestingVerdict verdict = ScanNesting(bytes.Blocks(), transferSyntax, kMaxSequenceNesting);
    switch (verdict.scan) {
    case NestingScan::kWithinLimit:
        break;
    case NestingScan::kTooDeep:
    case NestingScan::kUnreadable:
        bytes.Release();
        return Refusal("Data set refused: " + verdict.reason);
    }
    dataset = std::make_unique<DcmDataset>();
    const OFCondition result = bytes.ParseInto(*dataset, transferSyntax);
    if (result.bad())
        dataset.reset();
    return result;
}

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

DataSetOutcome ReadDataSet(T_ASC_Association* association, int timeoutSeconds, std::uint64_t maxBytes,
                           ReceivedBytes& bytes, DicomMessage& message)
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
    message = DicomMessage();
    message.presentationContextId = contextId;
    message.abstractSyntax = AbstractSyntaxOf(association, contextId, &message.transferSyntax);
    const OFCondition parsed = ParseDataSet(bytes, message.transferSyntax, message.dataset);
    if (parsed.bad())
        return {DataSetReading::kRefused, parsed};
    return {};
}

}  // namespace fetchwell
