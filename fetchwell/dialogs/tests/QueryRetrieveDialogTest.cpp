// The main dialog's Query and Retrieve commands against scripted peers, storescp and a
// busy port: the form's checks, the wildcard guards, the list, header clicks, the
// busy flags, and Close while work runs.

#include "DialogFixture.h"

#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/query/tests/ScriptedPeer.h"
#include "fetchwell/receiver/tests/SampleObjects.h"
#include "platform/widgets/ReportList.h"
#include "testsupport/DicomPeers.h"
#include "testsupport/widgets/PaintCounter.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace fetchwell {

namespace {

using namespace testpeer;

// Drives the main dialog's Query and Retrieve against peers on the local machine and checks the
// dialog, its log and what the peer received. The free functions build the peer's answers; the
// fixture stores stations and settings and then opens the dialog on them. Work runs in the
// background, so tests serve events through waitFor until a flag, a button or the peer's request
// count shows the state they need. A query against ThreeStudies makes 4 requests, or 16 when slow,
// and a C-MOVE after a quick one is the fifth, at index 4. Answers to questions are planned before
// the command that asks.
PeerResponse Slow(PeerResponse response)
{
    response.delayMs = 200;
    return response;
}

// Three studies (Smith, adams, Brown), each with one series; slow when asked.
std::vector<PeerResponse> ThreeStudies(const RecordedRequest& request, bool slow)
{
    // The series UID is made from the study UID asked for, so 1.2.3.3.1 tells which study's row
    // was picked.
    if (request.level() == "SERIES") {
        return {Study({{DCM_Modality, "CT"},
                       {DCM_SeriesInstanceUID, request.identifier.at(DCM_StudyInstanceUID) + ".1"}}),
                Final()};
    }
    // The studies arrive as P2, P3, P1, so a list sorted by ID can't come from the order of
    // arrival. The lower-case adams would follow Smith in a sort by character code. The one study
    // date lies within the range openWithStations sets.
    std::vector<PeerResponse> studies = {
        Study({{DCM_PatientName, "Smith^Ann"}, {DCM_PatientID, "P2"}, {DCM_StudyInstanceUID, "1.2.3.1"},
               {DCM_StudyDate, "20240315"}}),
        Study({{DCM_PatientName, "adams^Bob"}, {DCM_PatientID, "P3"}, {DCM_StudyInstanceUID, "1.2.3.2"}}),
        Study({{DCM_PatientName, "Brown^Cy"}, {DCM_PatientID, "P1"}, {DCM_StudyInstanceUID, "1.2.3.3"}})};
    if (slow) {
        // Twelve more studies at 200 ms each ask for 2.4 s, in which a test can press Close or
        // change the station. They share one UID and still count separately: the tests expect 3 +
        // 12 = 15 rows.
        for (int i = 0; i < 12; ++i)
            studies.push_back(Slow(Study({{DCM_PatientID, "P9"}, {DCM_StudyInstanceUID, "9.9"}})));
    }
    studies.push_back(Final());
    return studies;
}

// ThreeStudies for the queries, `moves` for a C-MOVE.
PeerScript ThreeStudiesThenMove(std::vector<PeerResponse> moves)
{
    // moves is captured by value because the script outlives this call. Queries get the quick
    // form, so only the C-MOVE can be slow.
    return [moves](const RecordedRequest& r) { return r.commandField == 0x0021 ? moves : ThreeStudies(r, false); };
}

PeerResponse SlowPendingMove()
{
    PeerResponse response;
    // 0xFF00 is the DICOM status for a pending operation. A script made only of these never
    // reports the end of the move.
    response.status = 0xFF00;
    response.remaining = 1;
    response.delayMs = 200;
    return response;
}

// A question box that is answered only once `answerWhen` holds, serving events
// meanwhile as a modal box does.
class LateAnswer : public platform::MessageBoxService {
public:
    // The service in place is remembered before this one takes over, and the destructor puts it
    // back, so a LateAnswer must go before the service it replaced. While it stands, questions are
    // recorded in texts and not in the fixture's boxes.
    LateAnswer(std::function<bool()> answerWhen, int answer)
        : m_answerWhen(std::move(answerWhen)), m_answer(answer), m_previous(platform::messageBoxes())
    {
        platform::setMessageBoxService(this);
    }
    ~LateAnswer() override { platform::setMessageBoxService(&m_previous); }

    int show(const QString& text, const QString&, unsigned) override
    {
        texts << text;
        QElapsedTimer elapsed;
        elapsed.start();
        // Events have to run here, or nothing the worker reports could reach the dialog while the
        // question is open. After 20 s the answer is given even if the condition never held, so
        // that the test can't hang.
        while (!m_answerWhen() && elapsed.elapsed() < 20000)
            QTest::qWait(10);
        return m_answer;
    }

    QStringList texts;

private:
    std::function<bool()> m_answerWhen;
    int m_answer;
    platform::MessageBoxService& m_previous;
};

// Serves events for `ms`.
bool Served(int ms)
{
    // The constant true lets the wait stand as one term of an && condition.
    QTest::qWait(ms);
    return true;
}

class QueryRetrieveDialogTest : public DialogFixture {
protected:
    // The dialog goes first: a peer ends once the association the dialog may still
    // hold is closed.
    void TearDown() override
    {
        DialogFixture::TearDown();
        scripted.reset();
    }

    ScriptedPeer& startPeer(testpeer::PeerScript script)
    {
        // A second call ends the earlier peer, so the reference handed out is good only until then
        // or until TearDown.
        scripted = std::make_unique<ScriptedPeer>(std::move(script));
        return *scripted;
    }

    // The stations (name and stored port text) and the settings a retrieval needs,
    // stored before the dialog opens; the first station is chosen.
    void openWithStations(const std::vector<std::pair<QString, QString>>& namesAndPorts,
                          const char* aeTitle = "SCRIPTED")
    {
        CDicomNodeList stations;
        for (const auto& [name, port] : namesAndPorts)
            stations.push_back(CDicomNode(name, "127.0.0.1", aeTitle, port));
        SaveNodeList(stations);
        // The same address as LocalIPAddress below, so the stored one can be found in the list.
        addresses = {"10.9.8.7"};
        platform::Profile& profile = platform::applicationProfile();
        profile.writeString("Settings", "LocalIPAddress", "10.9.8.7");
        profile.writeString("Settings", "LocalAE", "FETCHWELL");
        profile.writeInt("Settings", "RecievePort", receivePort);
        profile.writeString("Settings", "RootFolder", testsupport::sandboxDir() + "/ImageRoot");
        QDir().mkpath(testsupport::sandboxDir() + "/ImageRoot/(ServerStatus)");
        openMain();
        // The pickers exist only once the dialog is open. The range takes in 20240315, the study
        // date used by the sample data.
        dialog->setPickerDate(IDC_FROM_DATE, QDate(2024, 1, 1));
        dialog->setPickerDate(IDC_TO_DATE, QDate(2024, 12, 31));
    }

    void openWithStation(int stationPort, const char* aeTitle = "SCRIPTED")
    {
        openWithStations({{"Peer", QString::number(stationPort)}}, aeTitle);
    }

    // Serves the dialog's events until `done` holds (bounded).
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        // qWait runs the event loop, which the dialog needs to take in what its workers report; a
        // plain sleep would stall it. done() is asked once more at the end, so it has to be a
        // condition that stays true.
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < timeoutMs)
            QTest::qWait(10);
        return done();
    }

    bool waitForQueryEnd()
    {
        // The flag alone isn't enough: tests go on to press buttons, so Query must be enabled
        // again too.
        return waitFor([this] { return !dialog->Querying && dialog->isControlEnabled(IDC_QUERY); });
    }

    // Esc answered Yes while work runs: how long the stop took and how often the
    // window was painted meanwhile (it is asked to repaint every 20 ms).
    struct Stop {
        qint64 ms = 0;
        int paints = 0;
    };
    Stop stopWithEscape()
    {
        // Planned first, since keyClick handles the key before it returns and the question opens
        // inside that call.
        boxes.planAnswer(platform::kIdYes);
        QTest::qWait(50);  // what was due is painted before
        testsupport::PaintCounter painted(dialog.get());
        // The timer fires only while events are served, so paints counted during the stop show
        // that the window wasn't blocked.
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, dialog.get(), [this] { dialog->update(); });
        repaint.start(20);
        // Measures the whole of keyClick: the question, its Yes and the end of the worker, which
        // the dialog joins before the call comes back.
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        return {elapsed.elapsed(), painted.count};
    }

    bool logHas(const char* line) const
    {
        // The file is read afresh on each call. A log that can't be opened gives false as well, so
        // a check that a line is absent needs one beside it that another line is present.
        QFile log(dialog->Log().Path());
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(line);
    }

    QStringList column(int c) const
    {
        QStringList texts;
        const platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
        // Rows are read from the top as listed, so a sort can be compared with a plain list of
        // texts.
        for (int r = 0; r < list->itemCount(); ++r)
            texts << list->itemText(r, c);
        return texts;
    }

    void clickRow(int row)
    {
        platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
        // visualItemRect gives viewport coordinates, hence the click on the viewport. The row must
        // exist, or there is no cell to measure.
        const QRect rect = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Queries the scripted station and retrieves the first row's series; the Retrieve
    // command returns after the receiver's start wait.
    bool retrieveFirstRow(ScriptedPeer& peer)
    {
        openWithStation(peer.port());
        dialog->sendCommand(IDC_QUERY);
        if (!waitForQueryEnd())
            return false;
        // Row 0 is P1, Brown, as the list starts sorted by patient ID; its series is 1.2.3.3.1.
        clickRow(0);
        dialog->sendCommand(IDOK);
        // True only if the retrieval still runs when the command returns. One that failed to start
        // gives false, the same as a query that didn't end.
        return dialog->Retrieving;
    }

    // Picked when the fixture is built, so a test can occupy the port before openWithStations
    // stores it for the receiver.
    int receivePort = testsupport::freeTcpPort();
    std::unique_ptr<ScriptedPeer> scripted;
};

TEST_F(QueryRetrieveDialogTest, QueryFillsTheListSortedAndARowClickSelectsItsSeries)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, false); });
    openWithStation(peer.port());
    dialog->sendCommand(IDC_QUERY);
    EXPECT_TRUE(dialog->Querying);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);  // the wait cursor while the worker runs
    dialog->sendCommand(IDC_QUERY);                      // no second query worker
    ASSERT_TRUE(waitForQueryEnd());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A second worker would have pushed the count past 4.
    EXPECT_EQ(peer.requests().size(), 4u);  // one study query and its three series queries

    EXPECT_EQ(dialog->Status(), QString("Study list was queried successfully."));
    EXPECT_EQ(column(0), QStringList({"P1", "P2", "P3"}));  // sorted by ID
    EXPECT_FALSE(dialog->isControlEnabled(IDOK));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));

    clickRow(1);
    EXPECT_TRUE(dialog->isControlEnabled(IDOK));
    EXPECT_EQ(dialog->SelectedStudy().PatientID, QString("P2"));
    EXPECT_EQ(dialog->SelectedSeries().SeriesInstanceUID, QString("1.2.3.1.1"));

    // Last Name: case-insensitive, then the other direction.
    platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
    // The point lies 5 pixels inside section 2, away from its edge, where a header takes a press
    // as the start of a resize.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(column(2), QStringList({"adams", "Brown", "Smith"}));
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(column(2), QStringList({"Smith", "Brown", "adams"}));
    EXPECT_EQ(dialog->Settings().sortColumn, 2);
    // The first click on the column sorted it one way; the second turned it round, which is kept
    // as direction 1.
    EXPECT_EQ(dialog->Settings().sortDirection, 1);
    EXPECT_FALSE(dialog->isControlEnabled(IDOK));  // every fill disables Retrieve
}

// The list and the status line of the last query are cleared as the command starts: a
// check that fails then leaves nothing that claims the typed criteria matched.
TEST_F(QueryRetrieveDialogTest, AFailedFieldCheckStopsTheQueryWithTheFocusOnItsEditAndClearsTheList)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, false); });
    openWithStation(peer.port());

    struct Case {
        int edit;
        const char* text;
        const char* message;
    };
    // Each text breaks one rule: a caret in the last name, a backslash in the patient ID, and 17
    // characters in the Study ID, where DICOM allows 16.
    const Case cases[] = {
        {IDC_LAST_NAME, "SM^ITH",
         "There is an error in the person's name.  The person's name must meet the DICOM standard for the PN value "
         "representation.\n   Error description: An illegal caret character was encountered  "},
        {IDC_PATIENT_ID, "P\\1", "An illegal backslash character was encountered"},
        {IDC_STUDY_ID, "12345678901234567", "The maximum number of characters was exceeded"},
    };
    for (const Case& c : cases) {
        // Each pass starts with a good query, so there are rows, a status and an enabled Retrieve
        // button for the failing one to clear.
        dialog->sendCommand(IDC_QUERY);
        ASSERT_TRUE(waitForQueryEnd());
        ASSERT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 3) << c.text;
        ASSERT_EQ(dialog->Status(), QString("Study list was queried successfully."));
        clickRow(0);
        ASSERT_TRUE(dialog->isControlEnabled(IDOK));

        boxes.clear();
        dialog->setControlText(c.edit, c.text);
        dialog->sendCommand(IDC_QUERY);
        ASSERT_EQ(boxes.count(), 1) << c.text;
        EXPECT_EQ(boxes.boxes()[0].text, QString(c.message));
        auto* edit = qobject_cast<QLineEdit*>(dialog->control(c.edit));
        EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == edit) << c.text;
        // The refused text is selected as a whole, so typing replaces it.
        EXPECT_EQ(edit->selectedText(), QString(c.text));
        EXPECT_FALSE(dialog->Querying);
        EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 0) << c.text;
        EXPECT_TRUE(dialog->Results().Results().studies.empty()) << c.text;
        EXPECT_EQ(dialog->Status(), QString()) << c.text;
        EXPECT_FALSE(dialog->isControlEnabled(IDOK)) << c.text;  // no row to retrieve
        // Without this, the next pass's good query would stop at the same field.
        dialog->setControlText(c.edit, "");
    }
    // Three cases with one good query of 4 requests each make 12.
    EXPECT_EQ(peer.requests().size(), 4u * std::size(cases));  // only the queries whose checks passed
}

TEST_F(QueryRetrieveDialogTest, WildcardGuardsTouchOnlyTheirOwnEdit)
{
    // No peer is started: the test sends no Query, only keys.
    openWithStation(testsupport::freeTcpPort());
    dialog->setControlText(IDC_LAST_NAME, "SM^ITH");  // fails its check, never touched here
    auto* patientId = qobject_cast<QLineEdit*>(dialog->control(IDC_PATIENT_ID));
    patientId->setFocus();
    QTest::keyClicks(patientId, "123");
    // Puts the cursor between 2 and 3, so the wildcard lands inside the digits. At the end of the
    // text the same key is refused, and the status line says why.
    QTest::keyClick(patientId, Qt::Key_Left);
    QTest::keyClicks(patientId, "*");  // between digits: kept
    EXPECT_EQ(patientId->text(), QString("12*3"));
    EXPECT_EQ(dialog->Status(), QString());
    QTest::keyClick(patientId, Qt::Key_End);
    QTest::keyClicks(patientId, "*");
    EXPECT_EQ(patientId->text(), QString("12*3"));
    EXPECT_EQ(dialog->Status(), QString("Cannot use wildcard character with patient ID."));
    auto* accession = qobject_cast<QLineEdit*>(dialog->control(IDC_ACCESSION_NUMBER));
    accession->setFocus();
    QTest::keyClicks(accession, "A*");
    EXPECT_EQ(accession->text(), QString("A"));
    EXPECT_EQ(dialog->Status(), QString("Cannot use wildcard character with accession number."));
    EXPECT_EQ(dialog->controlText(IDC_LAST_NAME), QString("SM^ITH"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(QueryRetrieveDialogTest, CloseDuringAQueryAnsweredNoLetsItFinishAndYesCancelsIt)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, true); });
    openWithStation(peer.port());
    dialog->sendCommand(IDC_QUERY);
    // Both sides count: Close must be usable and the peer must have the query, so that the
    // question comes while there is something to stop.
    ASSERT_TRUE(waitFor([&] { return dialog->isControlEnabled(IDCANCEL) && !peer.requests().empty(); }));
    boxes.planAnswer(platform::kIdNo);
    dialog->sendCommand(IDCANCEL);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QString("Would you like to stop the ongoing action?"));
    EXPECT_EQ(boxes.boxes()[0].caption, QString("Cancel operation"));
    EXPECT_TRUE(dialog->isVisible());
    // The flag has to be down after a No; the 15 rows below then show that the results were still
    // taken in.
    EXPECT_FALSE(dialog->Closing);
    ASSERT_TRUE(waitForQueryEnd());
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 15);
    EXPECT_TRUE(peer.cancelled().empty());

    // requests() keeps growing from one query to the next, so only a count above this one proves
    // that the second query has reached the peer.
    const size_t before = peer.requests().size();
    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(waitFor([&] { return dialog->isControlEnabled(IDCANCEL) && peer.requests().size() > before; }));
    boxes.planAnswer(platform::kIdYes);
    dialog->sendCommand(IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(IDCANCEL));
    EXPECT_FALSE(dialog->Querying);  // the worker has been joined
    // One entry for the whole test: the No sent no cancel and the Yes exactly one.
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{611});
}

TEST_F(QueryRetrieveDialogTest, CloseDuringARetrievalAnsweredNoLetsItGoOnAndYesCancelsTheMoveAndStopsTheReceiver)
{
    // Fifty pending answers of 200 ms ask for 10 s and no final one follows, so the move can't
    // complete by itself between the two questions.
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove(std::vector<PeerResponse>(50, SlowPendingMove())));
    ASSERT_TRUE(retrieveFirstRow(peer));
    EXPECT_EQ(dialog->SharedReceiverState().running.load(), 1);
    // One study query and three series queries come first, so the fifth request is the C-MOVE.
    ASSERT_TRUE(waitFor([&] { return peer.requests().size() == 5; }));
    // The destination is the LocalAE setting, the name under which the station is to reach the
    // dialog's receiver.
    EXPECT_EQ(peer.requests()[4].moveDestination, "FETCHWELL");
    ASSERT_TRUE(waitFor([&] { return dialog->isControlEnabled(IDCANCEL); }));

    boxes.planAnswer(platform::kIdNo);
    dialog->sendCommand(IDCANCEL);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Retrieving);  // the retrieval goes on
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(peer.cancelled().empty());

    boxes.planAnswer(platform::kIdYes);
    dialog->sendCommand(IDCANCEL);
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Retrieving);
    // The receiver must be down by the time the Close command returns, not some time later.
    EXPECT_EQ(dialog->SharedReceiverState().running.load(), 0);
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{501});
}

TEST_F(QueryRetrieveDialogTest, ResultsOfAQueryWhoseListWasClearedMeanwhileAreDropped)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, true); });
    CDicomNodeList stations;
    // Both names lead to the same peer, so nothing but the change of station sets them apart.
    for (const char* name : {"Other", "Peer"}) {
        CDicomNode node;
        node.StationName = name;
        node.IPAddress = "127.0.0.1";
        node.AETitle = "SCRIPTED";
        node.Port = QString::number(peer.port());
        stations.push_back(node);
    }
    SaveNodeList(stations);
    openMain();
    dialog->sendCommand(IDC_QUERY);
    // Makes sure the query is under way; the slow answers keep it running while the station
    // changes.
    ASSERT_TRUE(peer.waitForRequests(1));
    dialog->setComboSelection(IDC_STATION, 1);  // the user picks another station
    dialog->sendCommand(IDC_STATION);
    EXPECT_EQ(dialog->CurrentStation().StationName, QString("Peer"));
    ASSERT_TRUE(waitForQueryEnd());
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 0);
    EXPECT_TRUE(dialog->Results().Results().studies.empty());
    EXPECT_NE(dialog->Status(), QString("Study list was queried successfully."));  // not over a dropped result
}

TEST_F(QueryRetrieveDialogTest, AQueryThatEndsWhileTheStopQuestionIsOpenShowsItsResultsAfterANo)
{
    ScriptedPeer& peer = startPeer([](const RecordedRequest& r) { return ThreeStudies(r, true); });
    openWithStation(peer.port());
    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(waitFor([&] { return dialog->isControlEnabled(IDCANCEL) && !peer.requests().empty(); }));
    // The study level and the 15 series queries, and a moment for the worker's end.
    LateAnswer box([&] { return peer.requests().size() == 16 && Served(500); }, platform::kIdNo);
    // The Close command stays inside the question while the query ends, so the end reaches a
    // dialog that doesn't know yet whether it will close. The condition's Served(500) runs only
    // once the count is 16, as && stops at the first false term.
    dialog->sendCommand(IDCANCEL);
    ASSERT_EQ(box.texts, QStringList({"Would you like to stop the ongoing action?"}));
    ASSERT_TRUE(waitForQueryEnd());
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 15);
    EXPECT_EQ(dialog->Status(), QString("Study list was queried successfully."));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_QUERY));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(QueryRetrieveDialogTest, ARetrievalThatEndsWhileTheStopQuestionIsOpenGivesItsButtonsBackAfterANo)
{
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove({SlowPendingMove(), Final()}));
    ASSERT_TRUE(retrieveFirstRow(peer));
    // Here the fifth request is a C-MOVE answered by one slow pending response and a final one.
    ASSERT_TRUE(waitFor([&] { return dialog->isControlEnabled(IDCANCEL) && peer.requests().size() == 5; }));
    // The move ends meanwhile; the receiver's end lets the worker end at once.
    LateAnswer box([&] { return Served(500) && (dialog->SharedReceiverState().event.set(), Served(1000)); },
                   platform::kIdNo);
    // The condition holds at its first call, after about 1.5 s: 500 ms for the move to end, then
    // the event is set, then 1000 ms for the worker. The comma operator drops the result of set()
    // and passes on that of Served(1000).
    dialog->sendCommand(IDCANCEL);
    ASSERT_EQ(box.texts.size(), 1);
    ASSERT_TRUE(waitFor([&] { return !dialog->Retrieving; }));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_OPTIONS));
    EXPECT_TRUE(dialog->isControlEnabled(IDOK));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(QueryRetrieveDialogTest, AStoredPortOutOfRangeIsRefusedNeverWrapped)
{
    // 70000 would wrap to 4464 on its way to DCMTK.
    openWithStations({{"Old", "70000"}});
    // No peer is started for this station: the query has to end on the port check, with a general
    // message in the status line and the exact reason in the log.
    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(waitForQueryEnd());
    EXPECT_EQ(dialog->Status(), QString("Cannot find network configuration for selected server."));
    QFile log(dialog->Log().Path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Station Old: the port \"70000\" is not a number from 1 to 65535."));
}

TEST_F(QueryRetrieveDialogTest, TheRetrieveRequestIsFixedWhenRetrieveIsPressed)
{
    // The chosen station's port is stored with a trailing letter: Query and Retrieve
    // read it as the connection test does.
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove({Final()}));
    // This peer is there to be left alone: a request in its list would mean that the station
    // change got into the retrieval.
    ScriptedPeer other([](const RecordedRequest& r) { return ThreeStudies(r, false); });
    // A port of 11112 would be stored as 11112x. The three rows after the query show that the
    // leading digits were used, whereas the Options dialog refuses such a text for its own port.
    openWithStations({{"Peer", QString::number(peer.port()) + "x"}, {"Other", QString::number(other.port())}});
    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(waitForQueryEnd());
    ASSERT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 3) << dialog->Status().toStdString();
    clickRow(0);

    // During the receiver's start wait the station list and the form are disabled;
    // a station change that reached the dialog anyway leaves the request alone.
    std::vector<bool> enabledDuringWait;
    // Fires inside the Retrieve command below, which serves events during the receiver's start
    // wait. If it came too late, the vector would be empty and the comparison with five false
    // values would fail.
    QTimer::singleShot(500, dialog.get(), [&] {
        for (const int id : {IDC_STATION, IDC_CONFIG, IDC_PATIENT_ID, IDC_LAST_NAME, IDC_STUDY_ID})
            enabledDuringWait.push_back(dialog->isControlEnabled(id));
        dialog->setComboSelection(IDC_STATION, 1);
        dialog->sendCommand(IDC_STATION);
    });
    dialog->sendCommand(IDOK);
    EXPECT_EQ(enabledDuringWait, std::vector<bool>(5, false));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_STATION));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_PATIENT_ID));
    // Asks only that the two aren't enabled together; one of them alone passes.
    EXPECT_FALSE(dialog->isControlEnabled(IDC_FROM_DATE) && dialog->isControlEnabled(IDC_DATE_RANGE));
    ASSERT_TRUE(waitFor([&] { return !dialog->Retrieving; }));
    const std::vector<RecordedRequest> requests = peer.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[4].commandField, 0x0021);
    // Brown's series, from row 0 of the first station. Together with the empty list of the other
    // peer it shows that the station change didn't alter the request.
    EXPECT_EQ(requests[4].identifier.at(DCM_SeriesInstanceUID), "1.2.3.3.1");
    EXPECT_TRUE(other.requests().empty());
}

TEST_F(QueryRetrieveDialogTest, ARetrievalFromAnArchiveFilesTheSeriesLeavesTheMarkerAndAutoCloses)
{
    // dcmqrscp with two CT slices; its move destination FETCHWELL is the dialog's
    // receiver, started by the Retrieve command.
    const QString storage = testsupport::sandboxDir() + "/archive";
    QDir().mkpath(storage);
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        SampleObject slice;
        // The index is appended to the instance UID, because two files with one UID would be the
        // same object to the archive and the receiver.
        slice.sopInstanceUid += QByteArray::number(i);
        slice.studyDate = "20240315";
        files << storage + QStringLiteral("/ct%1.dcm").arg(i);
        WriteSampleObject(files.back(), slice, EXS_LittleEndianExplicit);
    }
    // Files in the folder aren't enough: dcmqrscp answers from the index that dcmqridx writes, so
    // this comes before the server starts.
    ASSERT_EQ(testsupport::runProgram("dcmqridx", QStringList{storage} << files), 0);
    const int archivePort = testsupport::freeTcpPort();
    QFile config(testsupport::sandboxDir() + "/dcmqrscp.cfg");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // A C-MOVE names its destination only by AE title, so the HostTable has to give the address
    // and port behind FETCHWELL, which is the dialog's receivePort. The AETable line serves the
    // storage folder as ARCHIVE, with room for 100 studies of 64 MB.
    config.write(QStringLiteral("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 4\n"
                                "HostTable BEGIN\nfetchwell = (FETCHWELL, 127.0.0.1, %2)\nHostTable END\n"
                                "VendorTable BEGIN\nVendorTable END\n"
                                "AETable BEGIN\nARCHIVE %3 RW (100, 64mb) ANY\nAETable END\n")
                     .arg(archivePort)
                     .arg(receivePort)
                     .arg(storage)
                     .toUtf8());
    // Closing writes out what is still buffered; the server reads the file as it starts.
    config.close();
    testsupport::PeerProcess archive;
    ASSERT_TRUE(archive.start("dcmqrscp", {"-c", config.fileName()}, archivePort));
    platform::applicationProfile().writeInt("Settings", "AutoClose", 1);
    openWithStation(archivePort, "ARCHIVE");

    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(waitForQueryEnd());
    // Two slices make one row, since both belong to the same series.
    ASSERT_EQ(dialog->reportList(IDC_RESULT_LIST)->itemCount(), 1) << dialog->Status().toStdString();
    clickRow(0);
    dialog->sendCommand(IDOK);
    // With AutoClose the window goes away by itself after the retrieval, so its vanishing is the
    // sign to wait for.
    ASSERT_TRUE(waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->Status(), QString("Closing application."));
    EXPECT_EQ(boxes.count(), 0);  // closed without a question
    QFile log(dialog->Log().Path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Study was retrieved successfully."));
    const QString seriesFolder = dialog->Receiver()->GetLastSeriesFolder();
    ASSERT_FALSE(seriesFolder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(seriesFolder + "/ZuduzEzu7.bin"));
    // Both slices must have been filed, counted in the folder the receiver itself reports.
    EXPECT_EQ(QDir(seriesFolder).entryList({"*.dcm"}, QDir::Files).size(), 2);
}

TEST_F(QueryRetrieveDialogTest, AReceivePortInUseGivesTheButtonsBack)
{
    QTcpServer busy;
    // The port is taken on all interfaces before the dialog tries, so its receiver can't listen
    // there.
    ASSERT_TRUE(busy.listen(QHostAddress::Any, quint16(receivePort)));
    openWithStation(testsupport::freeTcpPort());
    // Sent without a query or a chosen row; the receiver's failed start is what the status line
    // reports.
    dialog->sendCommand(IDOK);
    EXPECT_EQ(dialog->Status(), QString("Unable to start retrieval. Please check network configuration."));
    EXPECT_TRUE(dialog->isControlEnabled(IDOK));
    EXPECT_TRUE(dialog->isControlEnabled(IDCANCEL));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_OPTIONS));
    EXPECT_FALSE(dialog->Retrieving);
}

TEST_F(QueryRetrieveDialogTest, AStationWithoutQueryOrRetrieveServiceSaysSo)
{
    // storescp takes C-STORE but offers neither C-FIND nor C-MOVE, so both commands reach a live
    // peer and find the service missing.
    testsupport::PeerProcess storescp;
    ASSERT_TRUE(testsupport::startStorescp(storescp, testsupport::sandboxDir() + "/stored"));
    openWithStation(storescp.port(), "STORESCP");
    dialog->sendCommand(IDC_QUERY);
    ASSERT_TRUE(waitForQueryEnd());
    EXPECT_EQ(dialog->Status(), QString("Server doesn't support the querying service."));
    dialog->sendCommand(IDOK);
    ASSERT_TRUE(waitFor([&] { return !dialog->Retrieving; }));
    EXPECT_EQ(dialog->Status(), QString("Server doesn't support the retrieval service."));
}

// A station that never answers: Yes ends the work within a moment, not after the
// receive time-out (30 s for a query), and the window paints while it ends.
TEST_F(QueryRetrieveDialogTest, YesToTheStopQuestionEndsAQueryToASilentStationAtOnceWhileTheWindowPaints)
{
    struct Case {
        const char* name;
        std::function<int()> start;     // the station's port
        std::function<bool()> waiting;  // the query waits on it
    };
    // These live outside the cases because start() creates them and waiting() looks at them later,
    // both through references.
    std::unique_ptr<QTcpServer> connectionOnly;
    std::unique_ptr<testpeer::RawResponder> findUnanswered;
    // Atomic, because the peer's handler sets it while the test polls it.
    std::atomic<bool> findRead{false};
    const Case cases[] = {
        {"takes the connection, never answers the association request",
         [&] {
             connectionOnly = std::make_unique<QTcpServer>();
             // listen() without a port lets the system choose one, and 0 stands for failure.
             // Nobody reads from the connection, so the association request gets no answer.
             return connectionOnly->listen(QHostAddress::LocalHost) ? int(connectionOnly->serverPort()) : 0;
         },
         [&] { return connectionOnly->hasPendingConnections(); }},
        {"accepts the association, never answers the C-FIND",
         [&] {
             findUnanswered = std::make_unique<testpeer::RawResponder>([&](testpeer::RawResponder& peer) {
                 // Set after the request has been read, so that the stop falls into the wait for
                 // the C-FIND's answer and not into the association.
                 findRead = peer.ReadRequest() != 0;
                 peer.Stall();
             });
             return findUnanswered->port();
         },
         [&] { return findRead.load(); }},
    };
    for (const Case& c : cases) {
        const int port = c.start();
        ASSERT_NE(port, 0) << c.name;
        openWithStation(port);
        dialog->sendCommand(IDC_QUERY);
        ASSERT_TRUE(waitFor(c.waiting)) << c.name;
        boxes.clear();
        const Stop stop = stopWithEscape();
        ASSERT_EQ(boxes.count(), 1) << c.name;
        EXPECT_EQ(boxes.boxes()[0].text, QString("Would you like to stop the ongoing action?"));
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->result(), int(IDCANCEL)) << c.name;
        EXPECT_FALSE(dialog->Querying) << c.name;
        // 10 s is well below the 30 s receive time-out, so a stop that waited that out would fail
        // here.
        EXPECT_LT(stop.ms, 10000) << c.name;
        EXPECT_GT(stop.paints, 0) << c.name;
        EXPECT_TRUE(logHas("Query process was cancelled by user.")) << c.name;
        // A stop by the user mustn't appear in the log as a failure.
        EXPECT_FALSE(logHas("Unable to")) << c.name;
        // The dialog goes before the peers, as in TearDown; the next case opens a new one.
        dialog.reset();
        connectionOnly.reset();
        findUnanswered.reset();
    }
}

// The retrieval is stopped by the same means: its C-MOVE is never answered.
TEST_F(QueryRetrieveDialogTest, YesToTheStopQuestionEndsARetrievalFromASilentStationAtOnceWhileTheWindowPaints)
{
    // Only the C-MOVE meets silence. The queries before it are answered as usual, so there is a
    // row to choose.
    ScriptedPeer& peer = startPeer(ThreeStudiesThenMove({Silence()}));
    ASSERT_TRUE(retrieveFirstRow(peer));
    // A stop before the fifth request would miss the wait for the C-MOVE's answer, which is what
    // this test is about.
    ASSERT_TRUE(waitFor([&] { return peer.requests().size() == 5 && dialog->isControlEnabled(IDCANCEL); }));
    const Stop stop = stopWithEscape();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Retrieving);
    // The stop has to end the dialog's own receiver too, not only the wait on the station.
    EXPECT_EQ(dialog->SharedReceiverState().running.load(), 0);
    EXPECT_LT(stop.ms, 5000);
    EXPECT_GT(stop.paints, 0);
    EXPECT_TRUE(logHas("Retrieval is cancelled by user."));
}

}  // namespace

}  // namespace fetchwell
