// The main dialog's Retrieve command against scripted peers, dcmqrscp, storescp and a
// busy port: the request, what reaches the receiver while the retrieval runs, the
// archive's delivery filed with its marker, and Close while a retrieval runs.

#include "QueryRetrieveFixture.h"

#include "fetchwell/dialogs/Options.h"
#include "fetchwell/dialogs/RemoteNode.h"
#include "fetchwell/net/tests/PortThatDropsConnects.h"
#include "fetchwell/receiver/tests/SampleObjects.h"
#include "fetchwell/receiver/tests/StorePeer.h"
#include "testsupport/DicomPeers.h"

#include <dcmtk/dcmdata/dcdatset.h>

#include <chrono>
#include <future>

namespace fetchwell {

namespace {

using namespace testpeer;

using RetrieveDialogTest = QueryRetrieveFixture;

TEST_F(RetrieveDialogTest, CloseDuringARetrievalAnsweredNoLetsItGoOnAndYesCancelsTheMoveAndStopsTheReceiver)
{
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove(std::vector<PeerResponse>(50, SlowPendingMove())));
    ASSERT_TRUE(retrieveFirstRow(peer));
    EXPECT_TRUE(receivePortTaken());
    WAIT_UNTIL(peer.requests().size() == 5, 20000);
    EXPECT_EQ(peer.requests()[4].moveDestination, "FETCHWELL");
    WAIT_UNTIL(dialog->isControlEnabled(IDCANCEL), 20000);

    boxes.planAnswer(platform::kIdNo);
    dialog->sendCommand(IDCANCEL);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(workRuns());  // the retrieval goes on
    EXPECT_FALSE(dialog->isControlEnabled(IDC_OPTIONS));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(peer.cancelled().empty());

    boxes.planAnswer(platform::kIdYes);
    dialog->sendCommand(IDCANCEL);
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(workRuns());
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{501});
    WAIT_UNTIL(!receivePortTaken(), 5000);
}

TEST_F(RetrieveDialogTest, ARetrievalThatEndsWhileTheStopQuestionIsOpenGivesItsButtonsBackAfterANo)
{
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove({SlowPendingMove(), Final()}));
    ASSERT_TRUE(retrieveFirstRow(peer));
    WAIT_UNTIL(dialog->isControlEnabled(IDCANCEL) && peer.requests().size() == 5, 20000);
    // The move ends meanwhile, without a delivery: the worker stops its receiver, which
    // frees the port, and reports its end at once.
    LateAnswer box([this] { return !receivePortTaken(); }, platform::kIdNo);
    dialog->sendCommand(IDCANCEL);
    ASSERT_EQ(box.texts.size(), 1);
    ASSERT_TRUE(box.reached);
    WAIT_UNTIL(!workRuns(), 20000);
    EXPECT_EQ(status(), QString("Unable to retrieve all files for the study."));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_OPTIONS));
    EXPECT_TRUE(dialog->isControlEnabled(IDOK));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(RetrieveDialogTest, TheRetrieveRequestIsFixedWhenRetrieveIsPressed)
{
    // The chosen station's port is stored with a trailing letter: Query and Retrieve
    // read it as the connection test does.
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove({Final()}));
    ScriptedPeer other([](const RecordedRequest& r) { return ThreeStudies(r, false); });
    openWithStations({{"Peer", QString::number(peer.port()) + "x"}, {"Other", QString::number(other.port())}});
    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(queryEnded(), 20000);
    ASSERT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 3) << status().toStdString();
    clickRow(0);  // sorted by ID: P1, the third study that arrived

    // During the receiver's start wait, the first events the dialog serves, the station
    // list and the form are disabled; a station change that reached the dialog anyway
    // leaves the request alone.
    std::vector<bool> enabledDuringWait;
    QTimer::singleShot(0, dialog.get(), [&] {
        for (const int id : {IDC_STATION, IDC_CONFIG, IDC_PATIENT_ID, IDC_LAST_NAME, IDC_STUDY_ID})
            enabledDuringWait.push_back(dialog->isControlEnabled(id));
        dialog->setComboSelection(IDC_STATION, 1);
        dialog->sendCommand(IDC_STATION);
    });
    dialog->sendCommand(IDOK);
    EXPECT_EQ(enabledDuringWait, std::vector<bool>(5, false));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_STATION));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_PATIENT_ID));
    EXPECT_FALSE(dialog->isControlEnabled(IDC_FROM_DATE) && dialog->isControlEnabled(IDC_DATE_RANGE));
    WAIT_UNTIL(!workRuns(), 20000);
    const std::vector<RecordedRequest> requests = peer.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[4].commandField, kMoveRequest);
    EXPECT_EQ(requests[4].identifier.at(DCM_StudyInstanceUID), "1.2.3.3");
    EXPECT_EQ(requests[4].identifier.at(DCM_SeriesInstanceUID), "1.2.3.3.1");
    EXPECT_TRUE(other.requests().empty());
}

TEST_F(RetrieveDialogTest, ARetrievalFromAnArchiveFilesTheSeriesLeavesTheMarkerAndAutoCloses)
{
    // dcmqrscp with two CT slices; its move destination FETCHWELL is the dialog's
    // receiver, started by the Retrieve command.
    const QString storage = testsupport::sandboxDir() + "/archive";
    QDir().mkpath(storage);
    QStringList files;
    SampleObject slice;
    slice.studyDate = "20240315";
    for (int i = 0; i < 2; ++i) {
        SampleObject numbered = slice;
        numbered.sopInstanceUid += QByteArray::number(i);
        files << storage + QStringLiteral("/ct%1.dcm").arg(i);
        WriteSampleObject(files.back(), numbered, EXS_LittleEndianExplicit);
    }
    ASSERT_EQ(testsupport::runProgram("dcmqridx", QStringList{storage} << files), 0);
    testsupport::PeerProcess archive;
    ASSERT_TRUE(testsupport::startDcmqrscp(archive, storage, "ARCHIVE", {{"FETCHWELL", receivePort}}));
    platform::applicationProfile().writeInt("Settings", "AutoClose", 1);
    openWithStation(archive.port(), "ARCHIVE");

    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(queryEnded(), 20000);
    ASSERT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 1) << status().toStdString();
    clickRow(0);
    dialog->sendCommand(IDOK);
    WAIT_UNTIL(!dialog->isVisible(), 20000);
    EXPECT_EQ(status(), QString("Closing application."));
    EXPECT_EQ(boxes.count(), 0);  // closed without a question
    EXPECT_TRUE(logHas("Study was retrieved successfully."));
    const QString seriesFolder = imageRoot + "/" + slice.patientId + "/" + slice.studyDate + "/" + slice.seriesUid;
    EXPECT_TRUE(QFileInfo::exists(seriesFolder + "/ZuduzEzu7.bin"));
    EXPECT_EQ(QDir(seriesFolder).entryList({"*.dcm"}, QDir::Files).size(), 2);
}

// The Options command copies the settings into the receiver that runs: the objects
// that arrive after it go below the new root.
TEST_F(RetrieveDialogTest, OptionsSavedDuringARetrievalReachItsReceiver)
{
    std::promise<void> saved;
    const std::shared_future<void> optionsSaved = saved.get_future().share();
    std::atomic<int> storeStatus{-2};
    SampleObject object;
    object.seriesUid = "1.2.3.3.1";  // the first row's series
    ScriptedPeer& peer = startPeer([&, optionsSaved](const RecordedRequest& r) {
        if (r.commandField != kMoveRequest)
            return ThreeStudies(r, false);
        if (optionsSaved.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            return std::vector<PeerResponse>{Final(0xC000)};
        StorePeer store(receivePort, "FETCHWELL", UID_CTImageStorage, UID_LittleEndianExplicitTransferSyntax);
        storeStatus = store.Store(MakeSampleDataset(object).get(), QString(), object.sopInstanceUid);
        store.Release();
        return std::vector<PeerResponse>{Final()};
    });
    ASSERT_TRUE(retrieveFirstRow(peer));
    const QString newRoot = testsupport::sandboxDir() + "/NewRoot";
    QDir().mkpath(newRoot + "/(ServerStatus)");
    onNextModal<COptions>([&newRoot](COptions& options) {
        options.setControlText(IDC_ROOT_FOLDER, newRoot);
        options.sendCommand(IDOK);
    });
    boxes.planAnswer(platform::kIdYes);  // not the workstation's root
    dialog->sendCommand(IDC_OPTIONS);    // a command that reaches the dialog while its button is disabled
    saved.set_value();
    WAIT_UNTIL(!workRuns(), 20000);
    EXPECT_EQ(storeStatus.load(), 0);
    EXPECT_EQ(status(), QString("Study was retrieved successfully."));
    const QString relative = "/" + object.patientId + "/" + object.studyDate + "/" + object.seriesUid + "/0.dcm";
    EXPECT_TRUE(QFileInfo::exists(newRoot + relative));
    EXPECT_FALSE(QFileInfo::exists(imageRoot + relative));
}

// The connection test of the station dialog, opened while a retrieval runs, finds the
// program's own receiver.
TEST_F(RetrieveDialogTest, TheStationTestFindsTheReceiverOfARunningRetrieval)
{
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove(std::vector<PeerResponse>(50, SlowPendingMove())));
    ASSERT_TRUE(retrieveFirstRow(peer));
    ASSERT_TRUE(dialog->isControlEnabled(IDC_CONFIG));
    QString tested;
    onNextModal<CRemoteNode>([this, &tested](CRemoteNode& stations) {
        stations.setControlText(IDC_STATION, "Receiver");
        stations.setControlText(IDC_IP_ADDRESS, "127.0.0.1");
        stations.setControlText(IDC_AE_TITLE, "FETCHWELL");
        stations.setControlText(IDC_PORT, QString::number(receivePort));
        stations.sendCommand(IDC_TEST_STATION);
        tested = stations.controlText(IDC_STATUS);
        stations.sendCommand(IDCANCEL);
    });
    dialog->sendCommand(IDC_CONFIG);
    EXPECT_EQ(tested, QString("Receiver is active."));
    EXPECT_EQ(boxes.count(), 0);
    stopWithEscape();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(RetrieveDialogTest, AReceivePortInUseGivesTheButtonsBack)
{
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::Any, quint16(receivePort)));
    openWithStation(testsupport::freeTcpPort());
    dialog->sendCommand(IDOK);
    EXPECT_EQ(status(), QString("Unable to start retrieval. Please check network configuration."));
    EXPECT_TRUE(dialog->isControlEnabled(IDOK));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_OPTIONS));
    EXPECT_FALSE(workRuns());
}

TEST_F(RetrieveDialogTest, AStationWithoutQueryOrRetrieveServiceSaysSo)
{
    testsupport::PeerProcess storescp;
    ASSERT_TRUE(testsupport::startStorescp(storescp, testsupport::sandboxDir() + "/stored"));
    openWithStation(storescp.port(), "STORESCP");
    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(queryEnded(), 20000);
    EXPECT_EQ(status(), QString("Server doesn't support the querying service."));
    dialog->sendCommand(IDOK);
    WAIT_UNTIL(!workRuns(), 20000);
    EXPECT_EQ(status(), QString("Server doesn't support the retrieval service."));
}

// The retrieval is stopped as the query is: by a station that never answers its
// C-MOVE, and by one that answered the query and then drops the connection attempts.
TEST_F(RetrieveDialogTest, YesToTheStopQuestionEndsARetrievalFromASilentStationAtOnceWhileTheWindowPaints)
{
    struct Case {
        const char* name;
        std::function<bool()> startRetrieval;
        std::function<bool()> waiting;  // the retrieval waits on the station
        qint64 stopLimitMs;
    };
    std::unique_ptr<PortThatDropsConnects> dropping;
    const Case cases[] = {
        {"never answers the C-MOVE",
         [&] { return retrieveFirstRow(startPeer(ThreeStudiesThenMove({Silence()}))); },
         [&] { return scripted->requests().size() == 5 && dialog->isControlEnabled(IDCANCEL); }, kStopLimitMs},
        {"drops the connection attempts after the query",
         [&] {
             ScriptedPeer& peer = startPeer(ThreeStudiesThenMove({Final()}));
             const int port = peer.port();
             if (!queryAndChooseFirstRow(peer))
                 return false;
             scripted.reset();
             dropping = std::make_unique<PortThatDropsConnects>(port);
             return dropping->full() && retrieveChosenRow();
         },
         [&] { return status() == QString("Connecting..."); }, kConnectStopLimitMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.startRetrieval());
        WAIT_UNTIL(c.waiting(), 20000);
        boxes.clear();
        const Stop stop = stopWithEscape();
        EXPECT_EQ(boxes.count(), 1);
        expectStoppedWithin(stop, c.stopLimitMs);
        EXPECT_TRUE(logHas("Retrieval is cancelled by user."));
        WAIT_UNTIL(!receivePortTaken(), 5000);
        dialog.reset();
        QFile::remove(logPath());  // the next case's lines alone
        scripted.reset();
        dropping.reset();
    }
}

}  // namespace

}  // namespace fetchwell
