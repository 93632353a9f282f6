// Where and how the receiver reads a data set: its whole association runs on a deep
// stack, as seen from inside the filing, so that a data set is parsed where it arrives;
// a data set whose elements would cost DCMTK's parser time in the square of their count
// is refused with its reason while the association goes on; and a valid object of
// Implicit VR whose private OB value starts like an item is filed as it came.

#include "ReceiverFixture.h"
#include "SampleObjects.h"
#include "StorePeer.h"

#include "fetchwell/net/DeepStack.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcfilefo.h>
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
    QByteArray descending =
        Element(0x0008, 0x0016, "UI", UID_CTImageStorage) + Element(0x0008, 0x0018, "UI", sopInstance);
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

// (0021,"FDMS 1.0",80) is OB in DCMTK's private dictionary; a value that starts with an
// item of undefined length, read as the sequence it is not, ran past its end, and the
// object was refused: a series sent so came back one object short.
TEST_F(ReceiverParseTest, AnImplicitVrObjectWithAPrivateValueLikeAnItemIsFiled)
{
    SampleObject object;
    std::unique_ptr<DcmDataset> dataset = MakeSampleDataset(object);
    ASSERT_TRUE(dataset->putAndInsertString(DcmTag(0x0021, 0x0010, EVR_LO), "FDMS 1.0").good());
    const Uint8 value[] = {0xFE, 0xFF, 0x00, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x00, 0x60, 0x00,
                           0x02, 0x00, 0x00, 0x00, 'C',  'T'};
    ASSERT_TRUE(dataset->putAndInsertUint8Array(DcmTag(0x0021, 0x1080, "FDMS 1.0"), value, sizeof value).good());
    const QString path = sandbox + QStringLiteral("/private-ob.dcm");
    DcmFileFormat file(dataset.get());
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_LittleEndianImplicit).good());
    ASSERT_TRUE(StartReceiver().Ok());
    EXPECT_EQ(Store({QStringLiteral("-xi")}, {path}), 0);
    ASSERT_TRUE(WaitForReceiver());
    const QStringList filed = FiledFiles();
    ASSERT_EQ(filed.size(), 1);
    DcmFileFormat back;
    ASSERT_TRUE(back.loadFile((root + "/" + filed.first()).toUtf8().constData()).good());
    const Uint8* read = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(back.getDataset()->findAndGetUint8Array(DcmTagKey(0x0021, 0x1080), read, &count).good());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read), int(count)),
              QByteArray(reinterpret_cast<const char*>(value), sizeof value));
}

}  // namespace

}  // namespace fetchwell
