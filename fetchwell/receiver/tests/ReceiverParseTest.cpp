// Where and how the receiver reads a data set: its whole association runs on a deep
// stack, as seen from inside the filing, so that a data set is parsed where it arrives;
// and a data set whose elements would cost DCMTK's parser time in the square of their
// count is refused with its reason while the association goes on.

#include "ReceiverFixture.h"
#include "SampleObjects.h"
#include "StorePeer.h"

#include "fetchwell/net/DeepStack.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <atomic>

namespace fetchwell {

namespace {

class ReceiverParseTest : public ReceiverFixture {};

// Refuses every object and notes whether it ran on a deep stack.
class WhereFilingRuns : public ObjectFiling {
public:
    explicit WhereFilingRuns(std::atomic<int>& onDeepStack) : m_onDeepStack(onDeepStack) {}
    FilingOutcome File(DicomMessage&, int, const QString&) override
    {
        m_onDeepStack = OnDeepStack() ? 1 : 0;
        FilingOutcome outcome;
        Refuse(outcome, kStoreCannotUnderstand, QStringLiteral("noted where it ran"));
        return outcome;
    }
    bool AnnounceStudy(const QString&, const QString&) override { return true; }

private:
    std::atomic<int>& m_onDeepStack;
};

TEST_F(ReceiverParseTest, TheReceiverFilesOnADeepStack)
{
    std::atomic<int> onDeepStack{-1};
    SampleObject object;
    std::unique_ptr<DcmDataset> dataset = MakeSampleDataset(object);
    ASSERT_TRUE(StartReceiver(std::make_unique<WhereFilingRuns>(onDeepStack)).Ok());
    {
        StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax);
        ASSERT_TRUE(peer.Associated());
        EXPECT_EQ(peer.Store(dataset.get(), QString(), object.sopInstanceUid), kStoreCannotUnderstand);
        EXPECT_TRUE(peer.Release());
    }
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(onDeepStack.load(), 1);
}

// An element of Explicit VR Little Endian.
QByteArray Element(quint16 group, quint16 element, const char* vr, QByteArray value)
{
    if (value.size() % 2)
        value += '\0';
    const auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    return u16(group) + u16(element) + QByteArray(vr, 2) + u16(quint16(value.size())) + value;
}

TEST_F(ReceiverParseTest, ElementsOutOfTagOrderTooOftenAreRefusedWithTheirReason)
{
    const QByteArray sopInstance = "1.2.826.0.1.3680043.10.1321.11";
    QByteArray descending = Element(0x0008, 0x0016, "UI", UID_CTImageStorage) + Element(0x0008, 0x0018, "UI", sopInstance);
    for (int i = 40; i >= 0; --i)
        descending += Element(0x0010, quint16(0x1000 + i), "LO", "AB");
    SampleObject sound;
    std::unique_ptr<DcmDataset> soundDataSet = MakeSampleDataset(sound);
    ASSERT_TRUE(StartReceiver().Ok());
    {
        StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax);
        ASSERT_TRUE(peer.Associated());
        EXPECT_EQ(peer.StoreBytes(descending, sopInstance), kStoreCannotUnderstand);
        EXPECT_EQ(peer.Store(soundDataSet.get(), QString(), sound.sopInstanceUid), kStoreSuccess);
        EXPECT_TRUE(peer.Release());
    }
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 1);
    EXPECT_TRUE(LogHasInOrder({"Received dataset was refused.",
                               "Reason: Data set refused: more than 16 elements of one item out of ascending tag "
                               "order, the last (0010,1017) at byte 250; DIMSE status 0xC000",
                               "Received Image 0"}));
}

}  // namespace

}  // namespace fetchwell
