#pragma once
// The main dialog against scripted stations on 127.0.0.1: the stations and settings a
// query and a retrieval need, and what the window shows of the work that runs.

#include "DialogFixture.h"

#include "fetchwell/query/tests/ScriptedPeer.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/ReportList.h"
#include "testsupport/widgets/PaintCounter.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTcpServer>
#include <QTest>

namespace fetchwell {

// Three studies (Smith, adams, Brown), each with one series whose UID is the study's
// and ".1"; twelve more slow ones when asked.
inline std::vector<testpeer::PeerResponse> ThreeStudies(const testpeer::RecordedRequest& request, bool slow)
{
    using testpeer::Study;
    if (request.level() == "SERIES") {
        return {Study({{DCM_Modality, "CT"},
                       {DCM_SeriesInstanceUID, request.identifier.at(DCM_StudyInstanceUID) + ".1"}}),
                testpeer::Final()};
    }
    std::vector<testpeer::PeerResponse> studies = {
        Study({{DCM_PatientName, "Smith^Ann"}, {DCM_PatientID, "P2"}, {DCM_StudyInstanceUID, "1.2.3.1"},
               {DCM_StudyDate, "20240315"}}),
        Study({{DCM_PatientName, "adams^Bob"}, {DCM_PatientID, "P3"}, {DCM_StudyInstanceUID, "1.2.3.2"}}),
        Study({{DCM_PatientName, "Brown^Cy"}, {DCM_PatientID, "P1"}, {DCM_StudyInstanceUID, "1.2.3.3"}})};
    if (slow) {
        for (int i = 0; i < 12; ++i) {
            testpeer::PeerResponse late = Study({{DCM_PatientID, "P9"}, {DCM_StudyInstanceUID, "9.9"}});
            late.delayMs = 200;
            studies.push_back(late);
        }
    }
    studies.push_back(testpeer::Final());
    return studies;
}

constexpr quint16 kMoveRequest = 0x0021;

// ThreeStudies for the queries, `moves` for a C-MOVE.
inline testpeer::PeerScript ThreeStudiesThenMove(std::vector<testpeer::PeerResponse> moves)
{
    return [moves](const testpeer::RecordedRequest& r) {
        return r.commandField == kMoveRequest ? moves : ThreeStudies(r, false);
    };
}

inline testpeer::PeerResponse SlowPendingMove()
{
    testpeer::PeerResponse response;
    response.status = 0xFF00;
    response.remaining = 1;
    response.delayMs = 200;
    return response;
}

// A question box that is answered once `answerWhen` holds, serving events meanwhile as
// a modal box does, and then once more, so that what that event queued for the dialog
// reaches it while the box is still open.
class LateAnswer : public platform::MessageBoxService {
public:
    LateAnswer(std::function<bool()> answerWhen, int answer)
        : m_answerWhen(std::move(answerWhen)), m_answer(answer), m_previous(platform::messageBoxes())
    {
        platform::setMessageBoxService(this);
    }
    ~LateAnswer() override { platform::setMessageBoxService(&m_previous); }

    int show(const QString& text, const QString&, unsigned) override
    {
        texts << text;
        reached = QTest::qWaitFor(m_answerWhen, 20000);
        QTest::qWait(10);
        return m_answer;
    }

    QStringList texts;
    bool reached = false;

private:
    std::function<bool()> m_answerWhen;
    int m_answer;
    platform::MessageBoxService& m_previous;
};

class QueryRetrieveFixture : public DialogFixture {
protected:
    // The dialog goes first: a peer ends once the association the dialog may still
    // hold is closed.
    void TearDown() override
    {
        DialogFixture::TearDown();
        scripted.reset();
    }

    testpeer::ScriptedPeer& startPeer(testpeer::PeerScript script)
    {
        scripted = std::make_unique<testpeer::ScriptedPeer>(std::move(script));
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
        addresses = {"10.9.8.7"};
        platform::Profile& profile = platform::applicationProfile();
        profile.writeString("Settings", "LocalIPAddress", "10.9.8.7");
        profile.writeString("Settings", "LocalAE", "FETCHWELL");
        profile.writeInt("Settings", "RecievePort", receivePort);
        profile.writeString("Settings", "RootFolder", imageRoot);
        QDir().mkpath(imageRoot + "/(ServerStatus)");
        openMain();
        dialog->setPickerDate(IDC_FROM_DATE, QDate(2024, 1, 1));
        dialog->setPickerDate(IDC_TO_DATE, QDate(2024, 12, 31));
    }

    void openWithStation(int stationPort, const char* aeTitle = "SCRIPTED")
    {
        openWithStations({{"Peer", QString::number(stationPort)}}, aeTitle);
    }

    // A query or a retrieval runs: its wait cursor shows from the command until the
    // dialog has taken the worker's end.
    static bool workRuns() { return QApplication::overrideCursor() != nullptr; }
    bool queryEnded() const { return !workRuns() && dialog->isControlEnabled(IDC_QUERY); }
    // A receiver listens on the receive port: nothing else can take it.
    bool receivePortTaken() const
    {
        QTcpServer probe;
        return !probe.listen(QHostAddress::AnyIPv4, quint16(receivePort));
    }

    // A stop ends the work that waits on a silent station after the dialog's grace for
    // a cancel (1.5 s) and a moment (room for a loaded machine and the sanitizers); a
    // grace of several seconds fails it.
    static constexpr qint64 kStopLimitMs = 2500;
    // Before the association stands there is no request a C-CANCEL could end: a stop
    // ends a connect, or a wait for the association's answer, without that grace.
    static constexpr qint64 kConnectStopLimitMs = 1000;
    // The window paints every 20 ms while a stop lasts longer than this.
    static constexpr qint64 kPaintsWithinMs = 200;

    // Esc answered Yes while work runs: how long the stop took and how often the
    // window was painted meanwhile (it is asked to repaint every 20 ms).
    struct Stop {
        qint64 ms = 0;
        int paints = 0;
    };
    Stop stopWithEscape()
    {
        boxes.planAnswer(platform::kIdYes);
        QApplication::processEvents();  // what was due is painted before
        testsupport::PaintCounter painted(dialog.get());
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, dialog.get(), [this] { dialog->update(); });
        repaint.start(20);
        QElapsedTimer elapsed;
        elapsed.start();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        return {elapsed.elapsed(), painted.count};
    }

    // The window ended with its work within `limitMs`, painting meanwhile when the stop
    // took longer than a moment.
    void expectStoppedWithin(const Stop& stop, qint64 limitMs) const
    {
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(workRuns());
        EXPECT_LT(stop.ms, limitMs);
        if (stop.ms > kPaintsWithinMs) {
            EXPECT_GT(stop.paints, 0) << stop.ms << " ms";
        }
    }

    QStringList column(int c) const
    {
        QStringList texts;
        const platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
        for (int r = 0; r < list->itemCount(); ++r)
            texts << list->itemText(r, c);
        return texts;
    }

    void clickRow(int row)
    {
        platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
        const QRect rect = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void clickHeader(int c)
    {
        platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
        QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(list->horizontalHeader()->sectionViewportPosition(c) + 5, 5));
    }

    // Queries the scripted station and chooses the first row; true when the query
    // ended.
    bool queryAndChooseFirstRow(testpeer::ScriptedPeer& peer)
    {
        openWithStation(peer.port());
        dialog->sendCommand(IDC_QUERY);
        if (!QTest::qWaitFor([this] { return queryEnded(); }, 20000))
            return false;
        clickRow(0);
        return true;
    }

    // Retrieves the chosen row's series; true when the retrieval runs once the Retrieve
    // command has returned (after the receiver's start wait).
    bool retrieveChosenRow()
    {
        dialog->sendCommand(IDOK);
        return workRuns();
    }

    bool retrieveFirstRow(testpeer::ScriptedPeer& peer) { return queryAndChooseFirstRow(peer) && retrieveChosenRow(); }

    int receivePort = testsupport::freeTcpPort();
    QString imageRoot = testsupport::sandboxDir() + "/ImageRoot";
    std::unique_ptr<testpeer::ScriptedPeer> scripted;
};

}  // namespace fetchwell
