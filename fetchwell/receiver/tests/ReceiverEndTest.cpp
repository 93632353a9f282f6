// How a receiver thread ends and what the next retrieval finds afterwards: the flag,
// the event and the port after an exception, how its association ended, the signal of
// an old receiver against the start of a new one, and frames the JPEG decoders could
// not read back.

#include "ReceiverFixture.h"
#include "SampleObjects.h"
#include "StorePeer.h"

#include "fetchwell/receiver/ReceivedObjectFiler.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <QTcpServer>

#include <functional>
#include <new>
#include <thread>

namespace fetchwell {

namespace {

// Files as the receiver does, then fails or dawdles where the thread announces the study.
class AnnouncementTrouble : public ReceivedObjectFiler {
public:
    enum Kind { kOutOfMemory, kSlow };
    explicit AnnouncementTrouble(Kind kind) : m_kind(kind) {}
    bool AnnounceStudy(const QString& rootFolder, const QString& study) override
    {
        if (m_kind == kOutOfMemory)
            throw std::bad_alloc();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return ReceivedObjectFiler::AnnounceStudy(rootFolder, study);
    }

private:
    Kind m_kind;
};

class ReceiverEndTest : public ReceiverFixture {
protected:
    // Each call sends another instance, so that it is filed beside the earlier ones.
    void StoreOneObject()
    {
        SampleObject object;
        object.sopInstanceUid += "." + QByteArray::number(++m_stored);
        WriteSampleObject(Sample("ct.dcm"), object, EXS_LittleEndianExplicit);
        ASSERT_EQ(Store({}, {Sample("ct.dcm")}), 0);
    }

private:
    int m_stored = 0;
};

TEST_F(ReceiverEndTest, AnExceptionEndsTheThreadWithTheEventTheFlagAndThePortFree)
{
    ASSERT_TRUE(StartReceiver(std::make_unique<AnnouncementTrouble>(AnnouncementTrouble::kOutOfMemory)).Ok());
    StoreOneObject();
    ASSERT_TRUE(WaitForReceiver(10000));
    EXPECT_EQ(state.running.load(), 0);
    EXPECT_EQ(receiver->ListeningPort(), 0);
    EXPECT_TRUE(LogHasInOrder({"Received Image 0", "C-Store SCP ended by an error: std::bad_alloc"}));
    EXPECT_EQ(FiledFiles().size(), 1);
    EXPECT_EQ(receiver->AssociationEnd().Code(), quint32(kDicomReleaseRequest));  // the throw came after it

    // The port is free while the old receiver object still exists: the next one binds it.
    const int freedPort = port;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::Any, quint16(freedPort))) << probe.errorString().toStdString();
    probe.close();
    auto old = std::move(receiver);
    settings.port = freedPort;
    ASSERT_TRUE(StartReceiver().Ok());
    EXPECT_EQ(port, freedPort);
    StoreOneObject();
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 2);
}

// What a retrieval reads once the receiver has ended: that an association came, and
// how it ended; only a release means that the peer sent all it meant to.
TEST_F(ReceiverEndTest, TheReceiverKeepsHowItsAssociationEnded)
{
    parameters.receiveTimeoutSeconds = 1;
    const struct {
        const char* name;
        std::function<void(StorePeer&)> end;
        quint32 code;
    } ends[] = {
        {"release", [](StorePeer& peer) { peer.Release(); }, kDicomReleaseRequest},
        {"silence past the receive time-out", [](StorePeer&) {}, kDicomReceiveTimeout},
        {"stop", [this](StorePeer&) { receiver->Stop(); }, kDicomStopped},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        settings.port = 0;
        ASSERT_TRUE(StartReceiver().Ok());
        EXPECT_FALSE(receiver->AssociationTaken());
        StorePeer peer(port, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax);
        ASSERT_TRUE(peer.Associated());
        WAIT_UNTIL(receiver->AssociationTaken(), 10000);
        e.end(peer);
        ASSERT_TRUE(WaitForReceiver(10000));
        EXPECT_EQ(receiver->AssociationEnd().Code(), e.code);
        receiver.reset();
    }
}

// The Retrieve command's order: the old receiver is deleted (joined), then the new one
// starts; the end signal of the old one must not read as the new one's failure.
TEST_F(ReceiverEndTest, TheOldReceiversLateSignalIsNotTheNewOnesFailure)
{
    ASSERT_TRUE(StartReceiver(std::make_unique<AnnouncementTrouble>(AnnouncementTrouble::kSlow)).Ok());
    StoreOneObject();
    WAIT_UNTIL(state.running.load() == 0, 10000);  // released; the study is being announced
    state.event.reset();
    receiver.reset();
    ASSERT_TRUE(StartReceiver().Ok());
    EXPECT_FALSE(state.event.wait(1000));
    EXPECT_EQ(state.running.load(), 1);
    receiver->Stop();
    ASSERT_TRUE(WaitForReceiver());
}

TEST_F(ReceiverEndTest, FramesTheDecodersCannotReadBackAreFiledUncompressed)
{
    struct Case {
        int columns;
        int rows;
        E_TransferSyntax filedAs;
    };
    const Case cases[] = {
        {65500, 1, EXS_JPEGProcess14SV1},
        {65501, 1, EXS_LittleEndianExplicit},
        {1, 65535, EXS_LittleEndianExplicit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        SampleObject object;
        object.columns = c.columns;
        object.rows = c.rows;
        object.patientId = QByteArray::number(c.columns) + "x" + QByteArray::number(c.rows);
        WriteSampleObject(Sample("wide.dcm"), object, EXS_LittleEndianImplicit);
        ASSERT_TRUE(StartReceiver().Ok());
        ASSERT_EQ(Store({"-xi"}, {Sample("wide.dcm")}), 0);
        ASSERT_TRUE(WaitForReceiver());
        const QStringList files = FiledFiles().filter(QString::fromLatin1(object.patientId + "/")).filter(".dcm");
        ASSERT_EQ(files.size(), 1);
        const QString path = root + "/" + files[0];
        EXPECT_EQ(ReadTransferSyntax(path), c.filedAs);
        EXPECT_EQ(ReadPixels(path), SamplePixels(object));
        receiver.reset();
    }
}

}  // namespace

}  // namespace fetchwell
