// The main dialog's Query command against scripted peers: the form's checks, the
// wildcard guards, the list, header clicks, a list cleared while the query runs, and
// Close while a query runs.

#include "QueryRetrieveFixture.h"

#include "fetchwell/net/tests/PortThatDropsConnects.h"
#include "fetchwell/net/tests/RawResponder.h"

#include <QLineEdit>

namespace fetchwell {

namespace {

using namespace testpeer;

using QueryDialogTest = QueryRetrieveFixture;

TEST_F(QueryDialogTest, QueryFillsTheListSortedAndAHeaderClickSortsAgain)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, false); });
    openWithStation(peer.port());
    dialog->sendCommand(IDC_QUERY);
    EXPECT_TRUE(workRuns());         // the wait cursor while the worker runs
    dialog->sendCommand(IDC_QUERY);  // no second query worker
    WAIT_UNTIL(queryEnded(), 20000);
    EXPECT_EQ(peer.requests().size(), 4u);  // one study query and its three series queries

    EXPECT_EQ(status(), QString("Study list was queried successfully."));
    EXPECT_EQ(column(0), QStringList({"P1", "P2", "P3"}));  // sorted by ID
    EXPECT_FALSE(dialog->isControlEnabled(IDOK));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));

    clickRow(1);
    EXPECT_TRUE(dialog->isControlEnabled(IDOK));

    // Last Name: case-insensitive, then the other direction.
    clickHeader(2);
    EXPECT_EQ(column(2), QStringList({"adams", "Brown", "Smith"}));
    clickHeader(2);
    EXPECT_EQ(column(2), QStringList({"Smith", "Brown", "adams"}));
    const platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
    EXPECT_TRUE(list->hasHeaderImage(2));
    EXPECT_FALSE(list->hasHeaderImage(0));
    EXPECT_FALSE(dialog->isControlEnabled(IDOK));  // every fill disables Retrieve
    dialog.reset();                                // the order is kept with the settings
    EXPECT_EQ(platform::applicationProfile().getInt("Settings", "SortColumn", -1), 2);
    EXPECT_EQ(platform::applicationProfile().getInt("Settings", "SortDirection", -1), 1);
}

// The list and the status line of the last query are cleared as the command starts: a
// check that fails then leaves nothing that claims the typed criteria matched.
TEST_F(QueryDialogTest, AFailedFieldCheckStopsTheQueryWithTheFocusOnItsEditAndClearsTheList)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, false); });
    openWithStation(peer.port());

    struct Case {
        int edit;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {IDC_LAST_NAME, "SM^ITH",
         "There is an error in the person's name.  The person's name must meet the DICOM standard for the PN value "
         "representation.\n   Error description: An illegal caret character was encountered  "},
        {IDC_PATIENT_ID, "P\\1", "An illegal backslash character was encountered"},
        {IDC_STUDY_ID, "12345678901234567", "The maximum number of characters was exceeded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialog->sendCommand(IDC_QUERY);
        WAIT_UNTIL(queryEnded(), 20000);
        ASSERT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 3);
        ASSERT_EQ(status(), QString("Study list was queried successfully."));
        clickRow(0);
        ASSERT_TRUE(dialog->isControlEnabled(IDOK));

        boxes.clear();
        dialog->setControlText(c.edit, c.text);
        dialog->sendCommand(IDC_QUERY);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QString(c.message));
        auto* edit = qobject_cast<QLineEdit*>(dialog->control(c.edit));
        EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == edit);
        EXPECT_EQ(edit->selectedText(), QString(c.text));
        EXPECT_FALSE(workRuns());
        EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 0);
        EXPECT_EQ(status(), QString());
        EXPECT_FALSE(dialog->isControlEnabled(IDOK));  // no row to retrieve
        clickHeader(0);                                // the results are gone, not only their rows
        EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 0);
        dialog->setControlText(c.edit, "");
    }
    EXPECT_EQ(peer.requests().size(), 4u * std::size(cases));  // only the queries whose checks passed
}

TEST_F(QueryDialogTest, WildcardGuardsTouchOnlyTheirOwnEdit)
{
    openWithStation(testsupport::freeTcpPort());
    dialog->setControlText(IDC_LAST_NAME, "SM^ITH");  // fails its check, never touched here
    auto* patientId = qobject_cast<QLineEdit*>(dialog->control(IDC_PATIENT_ID));
    patientId->setFocus();
    QTest::keyClicks(patientId, "123");
    QTest::keyClick(patientId, Qt::Key_Left);
    QTest::keyClicks(patientId, "*");  // between digits: kept
    EXPECT_EQ(patientId->text(), QString("12*3"));
    EXPECT_EQ(status(), QString());
    QTest::keyClick(patientId, Qt::Key_End);
    QTest::keyClicks(patientId, "*");
    EXPECT_EQ(patientId->text(), QString("12*3"));
    EXPECT_EQ(status(), QString("Cannot use wildcard character with patient ID."));
    auto* accession = qobject_cast<QLineEdit*>(dialog->control(IDC_ACCESSION_NUMBER));
    accession->setFocus();
    QTest::keyClicks(accession, "A*");
    EXPECT_EQ(accession->text(), QString("A"));
    EXPECT_EQ(status(), QString("Cannot use wildcard character with accession number."));
    EXPECT_EQ(dialog->controlText(IDC_LAST_NAME), QString("SM^ITH"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(QueryDialogTest, CloseDuringAQueryAnsweredNoLetsItFinishAndYesCancelsIt)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, true); });
    openWithStation(peer.port());
    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(dialog->isControlEnabled(IDCANCEL) && !peer.requests().empty(), 20000);
    boxes.planAnswer(platform::kIdNo);
    dialog->sendCommand(IDCANCEL);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QString("Would you like to stop the ongoing action?"));
    EXPECT_EQ(boxes.boxes()[0].caption, QString("Cancel operation"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    WAIT_UNTIL(queryEnded(), 20000);
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 15);  // not dropped as a closing dialog's
    EXPECT_TRUE(peer.cancelled().empty());

    const size_t before = peer.requests().size();
    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(dialog->isControlEnabled(IDCANCEL) && peer.requests().size() > before, 20000);
    boxes.planAnswer(platform::kIdYes);
    dialog->sendCommand(IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(IDCANCEL));
    EXPECT_FALSE(workRuns());  // the worker has been joined
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{611});
}

TEST_F(QueryDialogTest, ResultsOfAQueryWhoseListWasClearedMeanwhileAreDropped)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, true); });
    CDicomNodeList stations;
    for (const char* name : {"Other", "Peer"})
        stations.push_back(CDicomNode(name, "127.0.0.1", "SCRIPTED", QString::number(peer.port())));
    SaveNodeList(stations);
    openMain();
    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(peer.waitForRequests(1));
    dialog->setComboSelection(IDC_STATION, 1);  // the user picks another station
    dialog->sendCommand(IDC_STATION);
    EXPECT_EQ(platform::applicationProfile().getString("Settings", "CurrentSCP", ""), QString("Peer"));
    WAIT_UNTIL(queryEnded(), 20000);
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 0);
    EXPECT_NE(status(), QString("Study list was queried successfully."));  // not over a dropped result
    clickHeader(0);  // a refill finds no results either
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 0);
}

TEST_F(QueryDialogTest, AQueryThatEndsWhileTheStopQuestionIsOpenShowsItsResultsAfterANo)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, true); });
    openWithStation(peer.port());
    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(dialog->isControlEnabled(IDCANCEL) && !peer.requests().empty(), 20000);
    // The worker's last line: it reports its end at once.
    LateAnswer box([this] { return logHas("Querying succeed."); }, platform::kIdNo);
    dialog->sendCommand(IDCANCEL);
    ASSERT_EQ(box.texts, QStringList({"Would you like to stop the ongoing action?"}));
    ASSERT_TRUE(box.reached);
    WAIT_UNTIL(queryEnded(), 20000);
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 15);
    EXPECT_EQ(status(), QString("Study list was queried successfully."));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_QUERY));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(QueryDialogTest, AStoredPortOutOfRangeIsRefusedNeverWrapped)
{
    // 70000 would wrap to 4464 on its way to DCMTK.
    openWithStations({{"Old", "70000"}});
    dialog->sendCommand(IDC_QUERY);
    WAIT_UNTIL(queryEnded(), 20000);
    EXPECT_EQ(status(), QString("Cannot find network configuration for selected server."));
    EXPECT_TRUE(logHas("Station Old: the port \"70000\" is not a number from 1 to 65535."));
}

// A station that never answers: Yes ends the work within a moment, not after the
// receive time-out (30 s for a query) or the system's connect time-out (over two
// minutes), and the window paints while it ends.
TEST_F(QueryDialogTest, YesToTheStopQuestionEndsAQueryToASilentStationAtOnceWhileTheWindowPaints)
{
    struct Case {
        const char* name;
        std::function<int()> start;     // the station's port
        std::function<bool()> waiting;  // the query waits on it
        qint64 stopLimitMs;
    };
    std::unique_ptr<testpeer::PortThatDropsConnects> dropping;
    std::unique_ptr<QTcpServer> connectionOnly;
    std::unique_ptr<testpeer::RawResponder> findUnanswered;
    std::atomic<bool> findRead{false};
    const Case cases[] = {
        {"drops the connection attempts",
         [&] {
             dropping = std::make_unique<testpeer::PortThatDropsConnects>();
             return dropping->full() ? dropping->port() : 0;
         },
         [&] { return status() == QString("Connecting..."); }, kConnectStopLimitMs},
        {"takes the connection, never answers the association request",
         [&] {
             connectionOnly = std::make_unique<QTcpServer>();
             return connectionOnly->listen(QHostAddress::LocalHost) ? int(connectionOnly->serverPort()) : 0;
         },
         [&] { return connectionOnly->hasPendingConnections(); }, kConnectStopLimitMs},
        {"accepts the association, never answers the C-FIND",
         [&] {
             findUnanswered = std::make_unique<testpeer::RawResponder>([&](testpeer::RawResponder& peer) {
                 findRead = peer.ReadRequest() != 0;
                 peer.Stall();
             });
             return findUnanswered->port();
         },
         [&] { return findRead.load(); }, kStopLimitMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.start();
        ASSERT_NE(port, 0);
        openWithStation(port);
        dialog->sendCommand(IDC_QUERY);
        WAIT_UNTIL(c.waiting(), 20000);
        boxes.clear();
        const Stop stop = stopWithEscape();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QString("Would you like to stop the ongoing action?"));
        EXPECT_EQ(dialog->result(), int(IDCANCEL));
        expectStoppedWithin(stop, c.stopLimitMs);
        EXPECT_TRUE(logHas("Query process was cancelled by user."));
        EXPECT_FALSE(logHas("Unable to"));
        dialog.reset();
        QFile::remove(logPath());  // the next case's lines alone
        dropping.reset();
        connectionOnly.reset();
        findUnanswered.reset();
    }
}

}  // namespace

}  // namespace fetchwell
