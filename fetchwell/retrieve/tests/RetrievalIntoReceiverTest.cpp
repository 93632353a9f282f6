// The retrieve worker with its own receiver, against a scripted archive that delivers
// on a store association of its own while the C-MOVE runs and answers Success, some
// objects also after its Success: what the receiver files, what the status line says,
// where the marker goes, that an object the receiver turned away, one that never came
// or a store association that never ended makes no success of the retrieval, that the
// user ends the wait for late objects at once, and that the receiver is over when the
// retrieval is.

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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <functional>
#include <thread>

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

    void TearDown() override
    {
        if (worker.joinable()) {
            client->Abort();
            worker.join();
        }
        if (lateSender.joinable())
            lateSender.join();
        archive.reset();
        ReceiverFixture::TearDown();
    }

    // One object the archive sends, as made or changed by `shape` first (which may
    // also change the SOP Instance UID that its command announces).
    struct Sent {
        using Shape = std::function<void(DcmDataset&, QByteArray& announced)>;
        Sent(SampleObject o, Shape s = nullptr) : object(std::move(o)), shape(std::move(s)) {}
        SampleObject object;
        Shape shape;
    };
    // The archive's store association: each object in turn, then `whileOpen` runs; the
    // archive answers Success, and sends each `late` object `lateGapMs` after the one
    // before (the first that long after its answer); then the association is released
    // unless `keepOpen` (then the peer stays in `held`). No objects and not kept open: no
    // association at all. With `announced` (-1: none) its answers count the objects.
    struct Delivery {
        std::vector<Sent> objects;
        std::function<void()> whileOpen;
        bool keepOpen = false;
        std::vector<Sent> late = {};
        int lateGapMs = 0;
        int announced = -1;
    };

    void Send(const Sent& sent)
    {
        const std::unique_ptr<DcmDataset> dataset = MakeSampleDataset(sent.object);
        QByteArray announced = sent.object.sopInstanceUid;
        if (sent.shape)
            sent.shape(*dataset, announced);
        statuses.push_back(held->Store(dataset.get(), QString(), announced));
    }

    // A pending answer with the counts, as an archive gives them while it sends.
    static std::vector<PeerResponse> Answer(const Delivery& delivery)
    {
        if (delivery.announced < 0)
            return {Final()};
        PeerResponse pending;
        pending.status = 0xFF00;
        pending.completed = quint16(delivery.objects.size());
        pending.remaining = quint16(delivery.announced - int(delivery.objects.size()));
        return {pending, Final()};
    }

    // The archive's part of one retrieval of the asked series.
    std::vector<PeerResponse> Deliver(const Delivery& delivery)
    {
        if (delivery.objects.empty() && delivery.late.empty() && !delivery.keepOpen)
            return Answer(delivery);  // no sub-operation at all
        held = std::make_unique<StorePeer>(port, "FETCHWELL", UID_CTImageStorage,
                                           UID_LittleEndianExplicitTransferSyntax);
        for (const Sent& sent : delivery.objects)
            Send(sent);
        if (delivery.whileOpen)
            delivery.whileOpen();
        const auto sendLateAndEnd = [this, &delivery] {
            for (const Sent& sent : delivery.late) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delivery.lateGapMs));
                Send(sent);
            }
            if (!delivery.keepOpen) {
                held->Release();
                held.reset();
            }
        };
        if (delivery.late.empty())
            sendLateAndEnd();
        else
            lateSender = std::thread(sendLateAndEnd);
        return Answer(delivery);
    }

    // Runs one retrieval of the asked series on a thread of its own; `run` joins it.
    void StartRetrieval(const Delivery& delivery)
    {
        archive = std::make_unique<ScriptedPeer>([this, &delivery](const RecordedRequest&) {
            return Deliver(delivery);
        });
        RetrieveRequest request;
        CDicomNode node;
        node.IPAddress = QStringLiteral("127.0.0.1");
        node.AETitle = QStringLiteral("SCRIPTED");
        node.Port = QString::number(archive->port());
        request.station = ChooseNode(node);
        request.localAe = QStringLiteral("FETCHWELL");
        request.studyInstanceUid = QStringLiteral("1.2.826.0.1.3680043.10.1321.6");
        request.seriesInstanceUid = QString::fromLatin1(AskedObject().seriesUid);
        request.autoClose = true;
        request.receiver = receiver.get();
        client = std::make_unique<CRetrieveClient>();
        ended = false;
        worker = std::thread([this, request] {
            RunRetrieval(request, {*client, &log, reports, closing, state});
            ended = true;
        });
    }

    void JoinRetrieval()
    {
        worker.join();
        if (lateSender.joinable())
            lateSender.join();
        archive.reset();
    }

    void Retrieve(const Delivery& delivery)
    {
        StartRetrieval(delivery);
        JoinRetrieval();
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
    std::unique_ptr<ScriptedPeer> archive;
    std::unique_ptr<CRetrieveClient> client;
    std::thread worker;
    std::thread lateSender;
    std::atomic<bool> ended{false};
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

// An archive answers Success with no sub-operation for a series it no longer holds:
// the worker waits a while (here the receive time-out, shorter than 5 s) for a store
// association that may still come.
TEST_F(RetrievalIntoReceiverTest, ASuccessThatDeliversNothingIsNotARetrievalAndEndsTheReceiver)
{
    parameters.receiveTimeoutSeconds = 2;
    ASSERT_TRUE(StartReceiver().Ok());
    Retrieve({{}, nullptr, false});
    const char* why = "No object of the series was received. The server's store association did not begin within "
                      "2 s of its answer.";
    EXPECT_EQ(reports.lastStatus().toStdString(), "Unable to retrieve all files for the study.");
    EXPECT_FALSE(reports.postClose);
    EXPECT_TRUE(LogHasInOrder({"Unable to retrieve all files.", QStringLiteral("Reason: ") + why}));
    EXPECT_TRUE(FiledFiles().isEmpty());
    ExpectTheReceiverOver();
}

// An archive that answers Success before its store association has delivered the whole
// series: objects that come later, as long as each comes within the receive time-out of
// the one before, are waited for; a series short of what the archive announced, or a
// store association still open when the receive time-out runs out, is no retrieval.
TEST_F(RetrievalIntoReceiverTest, ASuccessBeforeTheLastObjectsIsJudgedWhenTheirAssociationHasEnded)
{
    SampleObject third = AskedObjectTwo();
    third.sopInstanceUid = "1.2.826.0.1.3680043.10.1321.7.3";
    third.seed = 3;
    struct Case {
        const char* name;
        Delivery delivery;
        int receiveTimeoutSeconds;
        int filed;
        const char* reason;  // null: a success
    };
    const Case cases[] = {
        // The last two 3 s apart, 6 s after the answer in all: longer than the old 5 s wait.
        {"late, each within the time-out", {{AskedObject()}, nullptr, false, {AskedObjectTwo(), third}, 3000, 3},
         5, 3, nullptr},
        {"held open past the time-out", {{AskedObject(), AskedObjectTwo()}, nullptr, true, {}, 0, 3}, 2, 2,
         "2 of 3 objects of the series were filed. The server's store association was still open when the receive "
         "time-out of 2 s ran out."},
        {"released short of the count", {{AskedObject(), AskedObjectTwo()}, nullptr, false, {}, 0, 3}, 2, 2,
         "2 of 3 objects of the series were filed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/(ServerStatus)");
        const int logBefore = int(LogMessages().size());
        parameters.receiveTimeoutSeconds = c.receiveTimeoutSeconds;
        settings.port = 0;
        ASSERT_TRUE(StartReceiver().Ok());
        Retrieve(c.delivery);

        const QString asked = QDir(root).relativeFilePath(SeriesFolder(AskedObject()));
        const QStringList files = FiledFiles();
        EXPECT_EQ(files.filter(".dcm").size(), c.filed);
        const QStringList messages = LogMessages().mid(logBefore);
        const QString shown = messages.join("\n");
        if (!c.reason) {
            EXPECT_EQ(reports.lastStatus().toStdString(), "Study was retrieved successfully.");
            EXPECT_TRUE(files.contains(asked + "/ZuduzEzu7.bin"));
            EXPECT_TRUE(reports.postClose);
        } else {
            EXPECT_EQ(reports.lastStatus().toStdString(), "Unable to retrieve all files for the study.");
            EXPECT_FALSE(files.contains(asked + "/ZuduzEzu7.bin"));
            EXPECT_FALSE(reports.postClose);
            const int unable = int(messages.indexOf(QRegularExpression(".* Unable to retrieve all files\\.$")));
            EXPECT_TRUE(messages.value(unable + 1).endsWith(QStringLiteral(" Reason: ") + c.reason))
                << shown.toStdString();
        }
        if (!c.delivery.late.empty() || c.delivery.keepOpen) {
            EXPECT_EQ(messages.filter("Waiting for the receiver to finish receiving the series.").size(), 1)
                << shown.toStdString();
        }
        if (c.delivery.keepOpen) {  // the receiver ended it: nothing more is taken
            ASSERT_TRUE(held);
            EXPECT_EQ(held->Store(MakeSampleDataset(third).get(), QString(), third.sopInstanceUid), -1);
        }
        ExpectTheReceiverOver();
        held.reset();
        receiver.reset();
    }
}

// The Close command's cancel, or its abort, ends the wait for a delivery at once:
// no success, no marker, and the receiver is over.
TEST_F(RetrievalIntoReceiverTest, TheUserEndsTheWaitForLateObjectsAtOnce)
{
    const struct {
        const char* name;
        std::function<void()> stop;
    } stops[] = {
        {"cancel", [this] { client->Cancel(); }},
        {"abort", [this] { client->Abort(); }},
    };
    parameters.receiveTimeoutSeconds = 30;
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        const int logBefore = int(LogMessages().size());
        settings.port = 0;
        ASSERT_TRUE(StartReceiver().Ok());
        const Delivery delivery{{AskedObject()}, nullptr, true, {}, 0, 2};
        StartRetrieval(delivery);
        WAIT_UNTIL(LogMessages().mid(logBefore).filter("Waiting for the receiver to finish receiving the series.")
                       .size() == 1,
                   20000);
        QElapsedTimer clock;
        clock.start();
        s.stop();
        const bool endedAtOnce = QTest::qWaitFor([&] { return ended.load(); }, 1000);
        EXPECT_TRUE(endedAtOnce) << clock.elapsed() << " ms";
        JoinRetrieval();
        EXPECT_NE(reports.lastStatus().toStdString(), "Study was retrieved successfully.");
        EXPECT_FALSE(reports.postClose);
        EXPECT_TRUE(FiledFiles().filter("ZuduzEzu7.bin").isEmpty());
        EXPECT_TRUE(LogHasInOrder({"Waiting for the receiver to finish receiving the series.",
                                   "Retrieval is cancelled by user."}));
        ExpectTheReceiverOver();
        held.reset();
        receiver.reset();
    }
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
