// The receiver against peers that send what a careful sender would not: data sets
// nested thousands of sequences deep, pixels the compressor cannot keep, empty data
// sets, a series spread over two associations, connections that never speak or stop
// halfway through their association request, and a filing that fails inside.

#include "ReceiverFixture.h"
#include "SampleObjects.h"
#include "StorePeer.h"

#include "fetchwell/net/tests/RawAssociation.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <stdexcept>

namespace fetchwell {

namespace {

// A data set in Explicit VR Little Endian holding its SOP UIDs and then (0008,1115)
// nested `depth` sequences deep, below Pixel Data read as a sequence when asked, made
// as bytes: building it with DCMTK would take the writer as deep into the stack as the
// reader.
QByteArray NestedDataSet(const QByteArray& sopInstance, int depth, bool belowPixelData = false)
{
    const auto ui = [](quint16 element, QByteArray value) {
        if (value.size() % 2)
            value.append('\0');
        return QByteArray::fromHex("0800") + char(element & 0xFF) + char(element >> 8) + "UI"
            + char(value.size() & 0xFF) + char(value.size() >> 8) + value;
    };
    const QByteArray open = QByteArray::fromHex("08001511" "5351" "0000" "ffffffff" "feff00e0ffffffff");
    const QByteArray close = QByteArray::fromHex("feff0de000000000" "feffdde000000000");
    const QByteArray pixelsOpen = QByteArray::fromHex("e07f1000" "5351" "0000" "ffffffff" "feff00e0ffffffff");
    const QByteArray nested = open.repeated(depth) + close.repeated(depth);
    return ui(0x0016, UID_CTImageStorage) + ui(0x0018, sopInstance)
        + (belowPixelData ? pixelsOpen + nested + close : nested);
}

using testpeer::PDataPdu;
using testpeer::PdvPart;
using testpeer::StoreCommand;

class HostilePeerTest : public ReceiverFixture {};

TEST_F(HostilePeerTest, DeeplyNestedDataSetsAreRefusedAndTheAssociationGoesOn)
{
    const QByteArray sopInstance = "1.2.826.0.1.3680043.10.1321.9";
    SampleObject sound;
    std::unique_ptr<DcmDataset> soundDataSet = MakeSampleDataset(sound);
    ASSERT_TRUE(StartReceiver().Ok());
    {
        StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax);
        ASSERT_TRUE(peer.Associated());
        // 0xC000: cannot understand.
        EXPECT_EQ(peer.StoreBytes(NestedDataSet(sopInstance, 10000), sopInstance), 0xC000);
        EXPECT_EQ(peer.StoreBytes(NestedDataSet(sopInstance, 7000, true), sopInstance), 0xC000);
        EXPECT_EQ(peer.Store(soundDataSet.get(), QString(), sound.sopInstanceUid), 0x0000);
        EXPECT_TRUE(peer.Release());
    }
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 1);
    EXPECT_TRUE(LogHasInOrder({"Received dataset was refused.",
                               "Reason: Data set refused: sequences nested deeper than 100 levels at byte 2084; "
                               "DIMSE status 0xC000",
                               "Received dataset was refused.", "Received Image 0"}));
}

// Encapsulated Pixel Data in a native transfer syntax, which DCMTK reads whole from a
// file. A fragment's header across the end of a block of the receiver's reading (1 MiB)
// made the object read broken: the association was aborted with a line that blamed the
// image root, and the objects after it were lost. DCMTK cannot write such an object in
// its syntax: it is refused with the failure status and DCMTK's reason, and the
// retrieval learns that an object is missing.
TEST_F(HostilePeerTest, EncapsulatedPixelsInANativeSyntaxAreReadWholeAndRefusedWithTheirReason)
{
    SampleObject first, encapsulated, last;
    encapsulated.sopInstanceUid += "1";
    last.sopInstanceUid += "2";
    // The second fragment's header starts 4 bytes before the block's end.
    constexpr int kBlockBytes = 1 << 20;
    const int beforeFragments = EncodeWithEncapsulatedPixels(encapsulated, EXS_LittleEndianExplicit, {}).size() - 8;
    const QByteArray bytes = EncodeWithEncapsulatedPixels(
        encapsulated, EXS_LittleEndianExplicit, {QByteArray(kBlockBytes - 4 - beforeFragments - 8, 'f'), "last"});
    ASSERT_TRUE(StartReceiver().Ok());
    {
        StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax);
        ASSERT_TRUE(peer.Associated());
        EXPECT_EQ(peer.Store(MakeSampleDataset(first).get(), QString(), first.sopInstanceUid), 0x0000);
        EXPECT_EQ(peer.StoreBytes(bytes, encapsulated.sopInstanceUid), 0xC000);
        EXPECT_EQ(peer.Store(MakeSampleDataset(last).get(), QString(), last.sopInstanceUid), 0x0000);
        EXPECT_TRUE(peer.Release());
    }
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 2);
    EXPECT_FALSE(receiver->StoreFailed());
    EXPECT_EQ(receiver->UnfiledObjects(), 1);
    EXPECT_TRUE(LogHasInOrder({"Received Image 1",
                               "Dataset refused with status 0xc000: DCMTK cannot encode the object: Pixel "
                               "representation not found",
                               "Received Image 2"}));
    EXPECT_TRUE(LogMessages().filter("Image Root").isEmpty());
}

// DCMTK's own receiver aborts when a data set comes on another presentation context
// than its command; here it was filed with Success.
TEST_F(HostilePeerTest, ADataSetOnAnotherContextThanItsCommandAbortsTheAssociation)
{
    const SampleObject object;
    settings.acceptImplicitLittleEndian = true;
    ASSERT_TRUE(StartReceiver().Ok());
    {
        StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianImplicitTransferSyntax);
        ASSERT_TRUE(peer.Associated());
        // The Verification context, in the same transfer syntax.
        const QByteArray bytes = EncodeDataset(*MakeSampleDataset(object), EXS_LittleEndianImplicit);
        EXPECT_EQ(peer.StoreBytes(bytes, object.sopInstanceUid, 3), -1);
    }
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_TRUE(FiledFiles().isEmpty());
    EXPECT_TRUE(LogHasInOrder({"CStoreSCP::readMessage(): reading IOD part of message",
                               "C-Store SCP aborted the association: it refused what the server sent.",
                               "Reason: Data set refused: it came on presentation context 3, its command on 1"}));
}

TEST_F(HostilePeerTest, ObjectsThatDoNotFitAreAnsweredAsTheyWereFiled)
{
    SampleObject wide;  // 32 bits allocated, three frames: twice the words of 16 bits
    wide.rows *= 6;
    std::unique_ptr<DcmDataset> thirtyTwoBits = MakeSampleDataset(wide);
    thirtyTwoBits->putAndInsertUint16(DCM_Rows, Uint16(wide.rows / 6));
    thirtyTwoBits->putAndInsertString(DCM_NumberOfFrames, "3");
    thirtyTwoBits->putAndInsertUint16(DCM_BitsAllocated, 32);
    thirtyTwoBits->putAndInsertUint16(DCM_BitsStored, 32);
    thirtyTwoBits->putAndInsertUint16(DCM_HighBit, 31);

    ASSERT_TRUE(StartReceiver().Ok());
    StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianImplicitTransferSyntax);
    ASSERT_TRUE(peer.Associated());
    EXPECT_EQ(peer.StoreBytes(QByteArray(), "1.2.826.0.1.3680043.10.1321.5"), 0xA900);  // an empty data set
    EXPECT_EQ(peer.Store(thirtyTwoBits.get(), QString(), wide.sopInstanceUid), 0x0000);
    EXPECT_TRUE(peer.Release());
    ASSERT_TRUE(WaitForReceiver());

    const QStringList files = FiledFiles();
    ASSERT_EQ(files.size(), 1) << files.join(" ").toStdString();
    EXPECT_TRUE(files[0].endsWith("/1.dcm"));  // the refused one counted as object 0
    const QString path = root + "/" + files[0];
    EXPECT_EQ(ReadTransferSyntax(path), EXS_LittleEndianExplicit);
    EXPECT_EQ(ReadValue(path, 0x0028, 0x0100), "32");
    EXPECT_EQ(ReadPixels(path), SamplePixels(wide));
    EXPECT_TRUE(LogHasInOrder({"Received Image 0", "Dataset refused with status 0xa900: SOP Class UID \"\" of the "
                               "data set is not \"1.2.840.10008.5.1.4.1.1.2\" of the command",
                               "Received Image 1"}));
    // A refused object aborts nothing: the objects filed are announced, and the
    // retrieval learns of the refusal from the receiver's count.
    EXPECT_FALSE(receiver->StoreFailed());
    EXPECT_EQ(receiver->UnfiledObjects(), 1);
    EXPECT_EQ(StudyStateEntries().size(), 1);
}

TEST_F(HostilePeerTest, ASeriesOverTwoAssociationsKeepsEveryObject)
{
    QStringList first, second;
    std::vector<SampleObject> sent;
    for (int i = 0; i < 4; ++i) {
        SampleObject slice;
        slice.sopInstanceUid += QByteArray::number(i);
        slice.seed = 20 + i;
        sent.push_back(slice);
        const QString file = Sample(QStringLiteral("s%1.dcm").arg(i));
        WriteSampleObject(file, slice, EXS_LittleEndianExplicit);
        (i < 2 ? first : second) << file;
    }
    for (const QStringList& files : {first, second}) {
        ASSERT_TRUE(StartReceiver().Ok());
        ASSERT_EQ(Store({"-xe"}, files), 0);
        ASSERT_TRUE(WaitForReceiver());
    }
    const QString series = "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/";
    EXPECT_EQ(FiledFiles(), (QStringList{series + "0.dcm", series + "1.dcm", series + "2.dcm", series + "3.dcm"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadPixels(root + "/" + series + QString::number(i) + ".dcm"), SamplePixels(sent[std::size_t(i)]));
}

TEST_F(HostilePeerTest, SilentConnectionsDoNotHoldUpASender)
{
    WriteSampleObject(Sample("ct.dcm"), SampleObject(), EXS_LittleEndianExplicit);
    parameters.acceptWaitSeconds = 15;
    ASSERT_TRUE(StartReceiver().Ok());
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 3; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost("127.0.0.1", quint16(port));
        ASSERT_TRUE(silent.back()->waitForConnected(5000));
    }
    // Behind one silent connection a sender used to wait the whole accept wait; its
    // association answer must come within five seconds now.
    EXPECT_EQ(Store({"-ta", "5"}, {Sample("ct.dcm")}), 0);
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 1);
}

// The log tells an association the receiver aborted for what the peer sent from one
// whose connection broke: both used to read "Connection reset by server.".
TEST_F(HostilePeerTest, TheLogSaysWhetherTheReceiverRefusedOrThePeerBrokeOff)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool peerLeaves;
        QStringList lines;
    };
    const Case cases[] = {
        {"a PDU of no known type", QByteArray::fromHex("090000000004" "00000000"), false,
         {"C-Store SCP aborted the association: it refused what the server sent.",
          "Reason: Unrecognized PDU type:  9"}},
        {"half a PDU, then the peer leaves", QByteArray::fromHex("040000000100" "000000fc0103"), true,
         {"Connection reset by server.",
          "Reason: DUL network closed"}},
        // Both used to read "a C-STORE request without its data set or SOP Instance UID".
        {"a SOP Instance UID of 65 characters",
         PDataPdu({{true, StoreCommand(UID_CTImageStorage, QByteArray(65, '1'), 1)}}), false,
         {"C-Store SCP aborted the association: it refused what the server sent.",
          "Reason: Command refused: a C-STORE request whose Affected SOP Instance UID has 65 characters, more than "
          "64"}},
        {"no data set announced", PDataPdu({{true, StoreCommand(UID_CTImageStorage, "1.2.3", 1, 0x0101)}}), false,
         {"C-Store SCP aborted the association: it refused what the server sent.",
          "Reason: Command refused: a C-STORE request that announces no data set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log.Path());
        ASSERT_TRUE(StartReceiver().Ok());
        testpeer::RawAssociation peer(port);
        ASSERT_TRUE(peer.Associate("FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax));
        ASSERT_TRUE(peer.Write(c.bytes));
        if (c.peerLeaves)
            peer.Reset();
        ASSERT_TRUE(WaitForReceiver());
        EXPECT_TRUE(LogHasInOrder(QStringList{"Association Request Received from server"} + c.lines));
        EXPECT_EQ(LogMessages().filter(c.lines[0]).size(), 1);
        receiver.reset();
    }
}

// A request that declares 116 KB and stops after 70 KB: the sender behind it used to wait
// a minute for its association, and closing the program (Stop) as long.
TEST_F(HostilePeerTest, ARequestCutShortHoldsUpNeitherTheSenderNorTheStop)
{
    parameters.acceptWaitSeconds = 15;
    const QByteArray cutShort = testpeer::LargeAssociateRequest("FETCHWELL", UID_VerificationSOPClass,
                                                                UID_LittleEndianImplicitTransferSyntax, 116000)
                                    .left(70000);
    ASSERT_TRUE(StartReceiver().Ok());
    testpeer::RawAssociation first(port);
    ASSERT_TRUE(first.Write(cutShort));
    EXPECT_EQ(Echo("FETCHWELL"), 0);
    ASSERT_TRUE(WaitForReceiver());

    ASSERT_TRUE(StartReceiver().Ok());
    testpeer::RawAssociation second(port);
    ASSERT_TRUE(second.Write(cutShort));
    receiver->Stop();
    EXPECT_TRUE(WaitForReceiver(2000));
    EXPECT_TRUE(second.WaitForClose(2000));
}

// A PDU may hold the end of one message and the start of the next. DCMTK builds the
// answer to the first in the buffer that still held the second: the second was read
// back as garbage (logged as a command "larger than 8192 bytes", or a crash).
TEST_F(HostilePeerTest, MessagesThatShareAPduAreServedAlike)
{
    SampleObject one, two;
    two.sopInstanceUid += "2";
    const PdvPart parts[] = {{true, StoreCommand(UID_CTImageStorage, one.sopInstanceUid, 1)},
                             {false, EncodeDataset(*MakeSampleDataset(one), EXS_LittleEndianExplicit)},
                             {true, StoreCommand(UID_CTImageStorage, two.sopInstanceUid, 2)},
                             {false, EncodeDataset(*MakeSampleDataset(two), EXS_LittleEndianExplicit)}};
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"both objects in one PDU", PDataPdu({parts[0], parts[1], parts[2], parts[3]})},
        {"the next command behind a data set", PDataPdu({parts[0], parts[1], parts[2]}) + PDataPdu({parts[3]})},
        {"a data set and the next object behind a command",
         PDataPdu({parts[0]}) + PDataPdu({parts[1], parts[2], parts[3]})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(root).removeRecursively() && QDir().mkpath(root));
        ASSERT_TRUE(StartReceiver().Ok());
        testpeer::RawAssociation peer(port);
        ASSERT_TRUE(peer.Associate("FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax));
        ASSERT_TRUE(peer.Write(c.bytes));
        EXPECT_EQ(testpeer::StatusInPdu(peer.ReadPdu(10000)), 0);
        EXPECT_EQ(testpeer::StatusInPdu(peer.ReadPdu(10000)), 0);
        receiver->Stop();
        ASSERT_TRUE(WaitForReceiver());
        EXPECT_EQ(FiledFiles().size(), 2);
        receiver.reset();
    }
}

// A filing that throws, as DCMTK or a full memory might inside it.
class ThrowingFiling : public ObjectFiling {
public:
    FilingOutcome File(DicomMessage&, int, const QString&) override { throw std::runtime_error("no memory left"); }
    bool AnnounceStudy(const QString&, const QString&) override { return true; }
};

TEST_F(HostilePeerTest, AFilingThatThrowsAbortsTheAssociationAndKeepsTheProcess)
{
    WriteSampleObject(Sample("ct.dcm"), SampleObject(), EXS_LittleEndianExplicit);
    ASSERT_TRUE(StartReceiver(std::make_unique<ThrowingFiling>()).Ok());
    EXPECT_NE(Store({}, {Sample("ct.dcm")}), 0);
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_TRUE(receiver->StoreFailed());
    EXPECT_TRUE(FiledFiles().isEmpty());
    // No file-system call failed: the line does not blame the image root.
    EXPECT_TRUE(LogHasInOrder({"Received Image 0", "Unable to store the retrieved dataset. Association aborted.",
                               "Reason: Filing failed: no memory left"}));
}

}  // namespace

}  // namespace fetchwell
