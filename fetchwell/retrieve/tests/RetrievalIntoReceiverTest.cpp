// The retrieve worker with its own receiver, against a scripted archive that delivers
// on a store association of its own while the C-MOVE runs and then answers Success:
// what the receiver files, what the status line says, where the marker goes, that an
// object the receiver turned away makes no success of the retrieval, and that the
// receiver is over when the retrieval is.

#include "fetchwell/query/tests/RecordingReports.h"
#include "fetchwell/query/tests/ScriptedPeer.h"
#include "fetchwell/receiver/tests/ReceiverFixture.h"
#include "fetchwell/receiver/tests/SampleObjects.h"
#include "fetchwell/receiver/tests/StorePeer.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace fetchwell {

namespace {

using namespace testpeer;

// A CT object of the series asked for, and one of another patient's series.
SampleObject AskedObject()
{
    return SampleObject();
}

SampleObject StrangersObject()
{
    SampleObject object;
    object.patientId = "STRANGER";
    object.patientName = "Other^Patient";
    object.seriesUid = "1.2.826.0.1.3680043.10.1321.8";
    object.sopInstanceUid = "1.2.826.0.1.3680043.10.1321.8.1";
    return object;
}

// Another object of the asked series.
SampleObject AskedObjectTwo()
{
    SampleObject object;
    object.sopInstanceUid = "1.2.826.0.1.3680043.10.1321.7.2";
    object.seed = 2;
    return object;
}

// Nests (0008,1115) `depth` sequences deep into the data set.
void NestSequences(DcmDataset& dataset, int depth)
{
    DcmItem* item = &dataset;
    for (int level = 0; level < depth; ++level) {
        DcmItem* inner = nullptr;
        ASSERT_TRUE(item->findOrCreateSequenceItem(DCM_ReferencedSeriesSequence, inner, 0).good());
        item = inner;
    }
}

class RetrievalIntoReceiverTest : public ReceiverFixture {
protected:
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        settings.acceptImplicitLittleEndian = false;
    }

    // One object the archive sends, as made or changed by `shape` first (which may
    // also change the SOP Instance UID that its command announces).
    struct Sent {
        using Shape = std::function<void(DcmDataset&, QByteArray& announced)>;
        Sent(SampleObject o, Shape s = nullptr) : object(std::move(o)), shape(std::move(s)) {}
        SampleObject object;
        Shape shape;
    };
    // The archive's store association: each object in turn, then `whileOpen` runs, then
    // the association is released unless `keepOpen` (then the peer stays in `held`).
    // No objects and not kept open: no association at all.
    struct Delivery {
        std::vector<Sent> objects;
        std::function<void()> whileOpen;
        bool keepOpen = false;
    };

    // Runs one retrieval of the asked series; the archive delivers during the C-MOVE
    // and then answers Success.
    void Retrieve(const Delivery& delivery)
    {
        ScriptedPeer archive([&](const RecordedRequest&) {
            if (delivery.objects.empty() && !delivery.keepOpen)
                return std::vector<PeerResponse>{Final()};  // no sub-operation at all
            held = std::make_unique<StorePeer>(port, "FETCHWELL", UID_CTImageStorage,
                                               UID_LittleEndianExplicitTransferSyntax);
            for (const Sent& sent : delivery.objects) {
                const std::unique_ptr<DcmDataset> dataset = MakeSampleDataset(sent.object);
                QByteArray announced = sent.object.sopInstanceUid;
                if (sent.shape)
                    sent.shape(*dataset, announced);
                statuses.push_back(held->Store(dataset.get(), QString(), announced));
            }
            if (delivery.whileOpen)
                delivery.whileOpen();
            if (!delivery.keepOpen) {
                held->Release();
                held.reset();
            }
            return std::vector<PeerResponse>{Final()};
        });
        RetrieveRequest request;
        CDicomNode node;
        node.IPAddress = QStringLiteral("127.0.0.1");
        node.AETitle = QStringLiteral("SCRIPTED");
        node.Port = QString::number(archive.port());
        request.station = ChooseNode(node);
        request.localAe = QStringLiteral("FETCHWELL");
        request.studyInstanceUid = QStringLiteral("1.2.826.0.1.3680043.10.1321.6");
        request.seriesInstanceUid = QString::fromLatin1(AskedObject().seriesUid);
        request.autoClose = true;
        request.receiver = receiver.get();
        CRetrieveClient client;
        RunRetrieval(request, {client, &log, reports, closing, state});
    }

    QString SeriesFolder(const SampleObject& object) const
    {
        return root + "/" + object.patientId + "/" + object.studyDate + "/" + object.seriesUid;
    }

    // The receiver is over: its thread has ended and its port takes a new receiver.
    void ExpectTheReceiverOver()
    {
        EXPECT_EQ(receiver->ListeningPort(), 0);
        EXPECT_EQ(state.running.load(), 0);
        const int oldPort = port;
        settings.port = oldPort;
        auto old = std::move(receiver);
        EXPECT_TRUE(StartReceiver().Ok());
        EXPECT_EQ(port, oldPort);
    }

    std::atomic<bool> closing{false};
    RecordingReports reports;
    std::vector<int> statuses;
    std::unique_ptr<StorePeer> held;
};

TEST_F(RetrievalIntoReceiverTest, ASeriesDeliveredWholeIsARetrievalWithItsMarker)
{
    ASSERT_TRUE(StartReceiver().Ok());
    Retrieve({{AskedObject(), AskedObjectTwo()}, nullptr, false});
    EXPECT_EQ(statuses, (std::vector<int>{0x0000, 0x0000}));
    const QString asked = QDir(root).relativeFilePath(SeriesFolder(AskedObject()));
    EXPECT_EQ(FiledFiles(), (QStringList{asked + "/0.dcm", asked + "/1.dcm", asked + "/ZuduzEzu7.bin"}));
    EXPECT_EQ(reports.lastStatus().toStdString(), "Study was retrieved successfully.");
    EXPECT_TRUE(reports.postClose);
    EXPECT_EQ(StudyStateEntries(), QStringList{asked});
}

// An object of another series is none of the retrieval's: refused, and the series
// asked for is still delivered whole.
TEST_F(RetrievalIntoReceiverTest, OnlyTheAskedSeriesIsFiledOthersAreRefused)
{
    ASSERT_TRUE(StartReceiver().Ok());
    Retrieve({{AskedObject(), StrangersObject()}, nullptr, false});
    EXPECT_EQ(statuses, (std::vector<int>{0x0000, kStoreNotRequested}));
    const QString asked = QDir(root).relativeFilePath(SeriesFolder(AskedObject()));
    EXPECT_EQ(FiledFiles(), (QStringList{asked + "/0.dcm", asked + "/ZuduzEzu7.bin"}));
    EXPECT_EQ(reports.lastStatus().toStdString(), "Study was retrieved successfully.");
    EXPECT_TRUE(LogHasInOrder({"Received Image 0", "Received Image 1",
                               "Dataset refused with status 0x0124: Series Instance UID "
                               "\"1.2.826.0.1.3680043.10.1321.8\" is not the series being retrieved",
                               "Study was retrieved successfully."}));
    EXPECT_EQ(StudyStateEntries(), QStringList{asked});
}

// Whatever the archive answers: an object of the series that the receiver refused or
// could not file leaves the series incomplete. The objects it filed stay.
TEST_F(RetrievalIntoReceiverTest, AnObjectTheReceiverTurnedAwayMakesNoSuccessWhateverTheArchiveAnswers)
{
    SampleObject blocked = AskedObjectTwo();
    blocked.patientId = "BLOCKED";  // its patient folder cannot be made
    struct Case {
        const char* name;
        Sent second;
        int status;          // the receiver's answer to it; -1: aborted
        const char* reason;  // the receiver's log line about it
        const char* finalText;
    };
    const Case cases[] = {
        {"nested too deep", Sent(AskedObjectTwo(), [](DcmDataset& d, QByteArray&) { NestSequences(d, 120); }),
         kStoreCannotUnderstand, "Received dataset was refused.", "Unable to retrieve all files for the study."},
        {"not the object its command announced",
         Sent(AskedObjectTwo(), [](DcmDataset&, QByteArray& announced) { announced += "9"; }),
         kStoreDataSetDoesNotMatchSopClass, "Dataset refused with status 0xa900",
         "Unable to retrieve all files for the study."},
        {"that cannot be filed", blocked, -1, "Association aborted.",
         "Unable to save dataset. This may be because the Image Root Folder is not accessible. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/(ServerStatus)");
        QFile blocker(root + "/BLOCKED");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const int logBefore = int(LogMessages().size());
        statuses.clear();
        ASSERT_TRUE(StartReceiver().Ok());

        Retrieve({{AskedObject(), c.second}, nullptr, false});
        EXPECT_EQ(statuses, (std::vector<int>{0x0000, c.status}));
        EXPECT_EQ(reports.lastStatus().toStdString(), c.finalText);
        EXPECT_FALSE(reports.postClose);
        const QString asked = QDir(root).relativeFilePath(SeriesFolder(AskedObject()));
        // The first object stays; no marker.
        EXPECT_EQ(FiledFiles().join(" ").toStdString(), ("BLOCKED " + asked + "/0.dcm").toStdString());
        const QStringList messages = LogMessages().mid(logBefore);
        const QString shown = messages.join("\n");
        EXPECT_EQ(messages.filter(c.reason).size(), 1) << shown.toStdString();
        const int unable = int(messages.indexOf(QRegularExpression(".* Unable to retrieve all files\\.$")));
        EXPECT_GE(unable, 0) << shown.toStdString();
        EXPECT_TRUE(messages.value(unable + 1).endsWith(" Reason: 1 received object was refused or not filed."))
            << shown.toStdString();
        EXPECT_TRUE(messages.filter("Study was retrieved successfully.").isEmpty()) << shown.toStdString();
        receiver.reset();
    }
}

// An archive answers Success with no sub-operation for a series it no longer holds.
TEST_F(RetrievalIntoReceiverTest, ASuccessThatDeliversNothingIsNotARetrievalAndEndsTheReceiver)
{
    ASSERT_TRUE(StartReceiver().Ok());
    Retrieve({{}, nullptr, false});
    EXPECT_EQ(reports.lastStatus().toStdString(), "Unable to retrieve all files for the study.");
    EXPECT_FALSE(reports.postClose);
    EXPECT_TRUE(LogHasInOrder({"Unable to retrieve all files.", "Reason: No object of the series was received."}));
    EXPECT_TRUE(FiledFiles().isEmpty());
    ExpectTheReceiverOver();
}

TEST_F(RetrievalIntoReceiverTest, AnIdleDeliveryEndsWithItsRetrieval)
{
    ASSERT_TRUE(StartReceiver().Ok());
    Retrieve({{AskedObject()}, nullptr, true});
    EXPECT_EQ(reports.lastStatus().toStdString(), "Study was retrieved successfully.");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Store(MakeSampleDataset(AskedObject()).get(), QString(), "1.2.3.4.5"), -1);  // aborted
    ExpectTheReceiverOver();
    EXPECT_EQ(FiledFiles().filter(".dcm").size(), 1);
}

TEST_F(RetrievalIntoReceiverTest, TheMarkerIsNeverWrittenThroughAPlantedLink)
{
    const QString victim = sandbox + "/victim.txt";
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    ASSERT_TRUE(StartReceiver().Ok());
    const QString marker = SeriesFolder(AskedObject()) + "/ZuduzEzu7.bin";
    Retrieve({{AskedObject()}, [&] { QFile::link(victim, marker); }, false});
    EXPECT_EQ(reports.lastStatus().toStdString(), "Study was retrieved successfully.");
    EXPECT_TRUE(QFileInfo(marker).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

TEST_F(RetrievalIntoReceiverTest, AnObjectTheReceiverCouldNotStoreIsReported)
{
    QFile blocker(sandbox + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    settings.rootFolder = sandbox + "/blocker/ImageRoot";
    ASSERT_TRUE(StartReceiver().Ok());
    Retrieve({{AskedObject()}, nullptr, false});
    EXPECT_EQ(statuses, std::vector<int>{-1});  // aborted, never answered as stored
    EXPECT_EQ(reports.lastStatus(),
              "Unable to save dataset. This may be because the Image Root Folder is not accessible. ");
    EXPECT_FALSE(reports.postClose);
}

}  // namespace

}  // namespace fetchwell
