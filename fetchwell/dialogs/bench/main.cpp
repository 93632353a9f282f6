// Query and retrieval speed against DCMTK's own tools, with dcmqrscp as the archive on
// loopback and Nagle's algorithm off everywhere (TCP_NODELAY=1 for DCMTK's tools):
// - Query: 2,000 studies of one CT series each. Fetchwell's Query command from the
//   click to the filled list, against findscu sending the study query and then the
//   2,000 series queries as query files on one association.
// - Retrieve: one CT series (400 slices of 512x512), Fetchwell's retrieve worker
//   moving it into its receiver until the receiver has ended, against movescu moving
//   it into storescp. The receiver's 5000 ms start wait of the Retrieve command is not
//   part of it.
// - Responsiveness: a 10 ms timer on the GUI thread during both; its worst lateness,
//   with the one fill of the list reported apart.
//
//   dcmqrscp keeps at most 500 studies per archive AE title, so the query runs against
//   it with 500 studies and against a peer on DCMTK's DcmSCP in this process that
//   answers the 2,000 studies from a table.
//
//   fetchwell_qr_bench [--studies 2000] [--slices 400] [--rounds 5] [--work FOLDER]
//
// Rounds alternate between Fetchwell and the tool; the medians and their ratio print.

#include "fetchwell/dialogs/FetchwellDlg.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/query/tests/RecordingReports.h"
#include "fetchwell/query/tests/ScriptedPeer.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "fetchwell/settings/LocalAddresses.h"
#include "fetchwell/stations/StationInput.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/widgets/ReportList.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

using namespace fetchwell;

namespace {

struct Options {
    int studies = 2000;
    int slices = 400;
    int rounds = 5;
    QString work;
};

// Binds the options to the command line, with the defaults of Options standing where an argument
// is absent. The parser writes into options, so it must outlive the read in main.
void DeclareOptions(bench::CommandLine& line, Options& options)
{
    line.option("--studies", "N", bench::number(options.studies, 1), "studies the query finds");
    line.option("--slices", "N", bench::number(options.slices, 1), "slices of the retrieved series");
    line.option("--rounds", "N", bench::number(options.rounds, 1), "alternating rounds");
    line.option("--work", "FOLDER", bench::text(options.work), "where the archive and the received files go "
                                                               "(default a temporary folder)");
}

const char* kRoot = "1.2.826.0.1.3680043.10.1321.77.";
constexpr int kDcmqrscpMaxStudies = 500;

// The index counts from 0 and the last UID component from 1: StudyUid(0) ends in "77.1",
// StudyUid(1999) in "77.2000". Files, query keys and the table of answers share this rule, so that
// a series query finds its study.
QByteArray StudyUid(int study)
{
    return QByteArray(kRoot) + QByteArray::number(study + 1);
}

// Writes one square 16-bit CT slice. The instance index counts from 0; the SOP instance UID is the
// series UID plus index + 1, so slices of one series stay distinct in the archive's index.
void WriteCt(const QString& path, const QByteArray& studyUid, const QByteArray& seriesUid, int instance, int size)
{
    samplect::CtFields fields;
    fields.sopInstanceUid = seriesUid + "." + QByteArray::number(instance + 1);
    fields.studyUid = studyUid;
    fields.seriesUid = seriesUid;
    fields.patientName = "BENCH^PATIENT" + QByteArray::number(instance);
    // Cuts the common root off the study UID, so the study ending in "77.5" belongs to patient
    // "B5", the same ID that TableAnswers gives it.
    fields.patientId = "B" + studyUid.mid(int(strlen(kRoot)));
    fields.studyDate = "20240315";
    fields.columns = size;
    fields.rows = size;
    std::vector<Uint16> pixels(size_t(size) * size_t(size));
    // A 12-bit ramp, shifted by 13 for each further slice so that neighbouring slices differ. In
    // slice 0, pixel 585 has 585 * 7 = 4095 and pixel 586 wraps to 4102 - 4096 = 6.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Uint16((i * 7 + size_t(instance) * 13) & 0x0FFF);
    // DcmFileFormat copies the dataset it is given by default, so the temporary that owns the
    // original may free it at the end of this statement.
    DcmFileFormat file(samplect::makeCtDataset(fields, pixels.data(), pixels.size()).get());
    DcmDataset* d = file.getDataset();
    d->putAndInsertString(DCM_StudyID, "1");
    d->putAndInsertString(DCM_AccessionNumber, "A1");
    d->putAndInsertString(DCM_SeriesNumber, "1");
    d->putAndInsertString(DCM_InstanceNumber, QByteArray::number(instance + 1).constData());
    file.saveFile(path.toUtf8().constData(), EXS_LittleEndianExplicit);
}

// Writes one query file for findscu. An empty value asks the archive to return the attribute
// without matching on it, so an empty study UID at STUDY level finds every study, while a SERIES
// query must carry the UID of its study.
void WriteQuery(const QString& path, const char* level, const QByteArray& studyUid)
{
    DcmFileFormat file;
    DcmDataset* d = file.getDataset();
    d->putAndInsertString(DCM_QueryRetrieveLevel, level);
    d->putAndInsertString(DCM_StudyInstanceUID, studyUid.constData());
    // Wrapped in a QByteArray to compare the text; == on two char pointers would compare
    // addresses.
    if (QByteArray(level) == "STUDY") {
        for (const DcmTagKey& key : {DCM_SpecificCharacterSet, DCM_StudyDate, DCM_AccessionNumber, DCM_PatientName,
                                     DCM_PatientID, DCM_StudyID})
            d->putAndInsertString(key, "");
    } else {
        for (const DcmTagKey& key : {DCM_Modality, DCM_SeriesInstanceUID, DCM_SeriesNumber})
            d->putAndInsertString(key, "");
    }
    file.saveFile(path.toUtf8().constData(), EXS_LittleEndianExplicit);
}

// The worst lateness of a 10 ms timer on this thread, and the second worst.
class LatenessProbe {
public:
    // The timer runs on the event loop of the thread that made the probe, so whatever blocks that
    // loop shows as a late tick. The restarted clock gives the time since the last tick: 47 ms
    // between ticks counts as 37 ms late. Early ticks come out negative and change nothing, as
    // both maxima start at 0.
    LatenessProbe()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 late = m_clock.restart() - 10;
            if (late > m_worst) {
                // The old worst moves down to second place. Latenesses of 5, 40 and 12 ms end as
                // worst 40 and second 12.
                m_second = m_worst;
                m_worst = late;
            } else if (late > m_second) {
                m_second = late;
            }
        });
    }
    // Clears the maxima, so each measured round stands alone. The clock starts before the timer,
    // as the first tick already reads it.
    void Start()
    {
        m_worst = m_second = 0;
        m_clock.start();
        m_timer.start(10);
    }
    void Stop() { m_timer.stop(); }
    qint64 Worst() const { return m_worst; }
    qint64 Second() const { return m_second; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_worst = 0;
    qint64 m_second = 0;
};

// Runs a DCMTK tool and returns its wall time in seconds, the start and end of its process
// included. A failing tool is reported on stderr and its time still enters the median, so look
// there before using the numbers.
double RunTool(const QString& program, const QStringList& arguments)
{
    QElapsedTimer clock;
    clock.start();
    const int code = testsupport::runProgram(program, arguments, 600000);
    if (code != 0)
        std::fprintf(stderr, "%s ended with %d\n", qPrintable(program), code);
    return clock.elapsed() / 1000.0;
}

// Keeps the GUI thread's events moving until the condition holds; queued reports, repaints and the
// probe's ticks are delivered in here. Each pass handles events for about 5 ms at most and does
// not sleep when there are none, so the condition is noticed quickly. There is no time limit: the
// condition must come true.
void Serve(const std::function<bool()>& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}


// Alternating rounds of Fetchwell's Query command and findscu against one archive.
// The 2,000-study archive's answers: every study at STUDY level, one series per study.
std::vector<testpeer::PeerResponse> TableAnswers(const testpeer::RecordedRequest& request, int studies)
{
    // The matches come first and the final response last, in the order a C-FIND peer sends them.
    // Matching keys such as the date range are not looked at; a request at another level than
    // SERIES gets the whole table.
    std::vector<testpeer::PeerResponse> answers;
    if (request.level() == "SERIES") {
        const std::string study = request.identifier.at(DCM_StudyInstanceUID);
        // The series UID is built as main builds it for the files, study UID plus ".1", so both
        // archives answer alike.
        answers.push_back(testpeer::Study({{DCM_Modality, "CT"}, {DCM_SeriesInstanceUID, study + ".1"},
                                           {DCM_SeriesNumber, "1"}}));
    } else {
        for (int s = 0; s < studies; ++s)
            answers.push_back(testpeer::Study({{DCM_StudyInstanceUID, StudyUid(s).toStdString()},
                                               {DCM_PatientName, "BENCH^PATIENT"},
                                               {DCM_PatientID, "B" + std::to_string(s + 1)},
                                               {DCM_StudyDate, "20240315"},
                                               {DCM_StudyID, "1"},
                                               {DCM_AccessionNumber, "A1"}}));
    }
    answers.push_back(testpeer::Final());
    return answers;
}

// Measures one archive: it becomes the only stored station, a main dialog is opened on it, and in
// each round the Query command runs first and findscu second. The archive argument is just the
// label in the printed result; port and aeTitle choose the peer.
void QueryRounds(const QString& work, const char* archive, int port, const char* aeTitle, int studies, int rounds)
{
    CDicomNodeList stations;
    CDicomNode node;
    node.StationName = "Archive";
    node.IPAddress = "127.0.0.1";
    node.AETitle = aeTitle;
    node.Port = QString::number(port);
    stations.push_back(node);
    // Saved before the dialog is built, so that the dialog opens with this archive as its station.
    SaveNodeList(stations);
    auto window = std::make_unique<CFetchwellDlg>();
    CFetchwellDlg& dialog = *window;
    dialog.show();
    // The range must take in 20240315, the study date of the generated studies, or dcmqrscp would
    // find nothing and the wait for rows would not end.
    dialog.setPickerDate(IDC_FROM_DATE, QDate(2000, 1, 1));
    dialog.setPickerDate(IDC_TO_DATE, QDate(2030, 1, 1));
    QStringList findArguments = {"-S", "-aet", "FETCHWELL", "-aec", aeTitle, "127.0.0.1",
                                 QString::number(port)};
    WriteQuery(work + "/q-study.dcm", "STUDY", "");
    findArguments << work + "/q-study.dcm";
    // One query file per study, after the study query: 2,000 studies make 2,001 files in one
    // findscu call. The path is appended first and then read back as the place to write to.
    for (int s = 0; s < studies; ++s) {
        findArguments << work + QStringLiteral("/q-series%1.dcm").arg(s);
        WriteQuery(findArguments.back(), "SERIES", StudyUid(s));
    }

    LatenessProbe probe;
    std::vector<double> ours, tool;
    qint64 worstLate = 0, fillLate = 0;
    for (int round = 0; round < rounds; ++round) {
        probe.Start();
        QElapsedTimer clock;
        clock.start();
        dialog.sendCommand(IDC_QUERY);
        // The command empties the list; the worker's end fills it.
        Serve([&] { return dialog.reportList(IDC_RESULT_LIST)->itemCount() > 0; });
        // Taken before anything else runs, so the figure ends with the filled list.
        ours.push_back(clock.elapsed() / 1000.0);
        // A tick held up by the list fill may still be waiting. This pass delivers it before the
        // probe stops; without it the fill could be missing from the worst lateness.
        QApplication::processEvents();
        probe.Stop();
        // The fill is taken to be the longest block of a round, so the worst tick is booked to it
        // and the second worst to the rest of the query. Each keeps its maximum over the rounds.
        fillLate = std::max(fillLate, probe.Worst());
        worstLate = std::max(worstLate, probe.Second());
        tool.push_back(RunTool("findscu", findArguments));
        std::printf("query round %d: fetchwell %.3f s (%d rows), findscu %.3f s\n", round + 1, ours.back(),
                    dialog.reportList(IDC_RESULT_LIST)->itemCount(), tool.back());
    }
    // The ratio printed below is tool time over Fetchwell time, so above 1 means Fetchwell is
    // faster: 1.0 s against 2.0 s prints 2.00x.
    const double queryOurs = bench::median(ours), queryTool = bench::median(tool);
    std::printf("query (%s): %d studies, median fetchwell %.3f s (%.0f studies/s), findscu %.3f s (%.0f studies/s), "
                "ratio %.2fx\n",
                archive, studies, queryOurs, studies / queryOurs, queryTool, studies / queryTool,
                queryTool / queryOurs);
    std::printf("GUI timer during the query: worst %lld ms late (the list fill), otherwise at most %lld ms\n",
                static_cast<long long>(fillLate), static_cast<long long>(worstLate));
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, which picks its platform plugin then. A platform
    // chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("TCP_NODELAY", "1");
    // Declared first and so destroyed last: the folder goes after the processes and objects that
    // work in it.
    QTemporaryDir temporary;
    QApplication app(argc, argv);
    Options options;
    bench::CommandLine line;
    DeclareOptions(line, options);
    if (!line.read(argc, argv))
        return line.exitStatus();
    const QString work = options.work.isEmpty() ? temporary.path() : options.work;
    // Settings, logs and the home folder go below the work folder, so a run leaves the user's own
    // settings alone. This comes before the profile is set and anything is stored.
    qputenv("XDG_CONFIG_HOME", (work + "/config").toUtf8());
    qputenv("HOME", (work + "/home").toUtf8());
    QDir().mkpath(work + "/home");
    platform::ResourceModule::setProgramResources(FetchwellResourceTable(), app.applicationFilePath());
    platform::setApplicationProfile("Norvane", "Fetchwell");

    // The archive: QUERYAE holds the 2,000 studies, MOVEAE the long series.
    std::printf("writing %d studies and a series of %d slices...\n", options.studies, options.slices);
    QStringList queryFiles, moveFiles;
    QDir().mkpath(work + "/query");
    QDir().mkpath(work + "/move");
    // Queries do not look at pixels, so 16x16 images are enough here. With 2,000 studies asked
    // for, the first 500 are written.
    for (int s = 0; s < std::min(options.studies, kDcmqrscpMaxStudies); ++s) {
        queryFiles << work + QStringLiteral("/query/s%1.dcm").arg(s);
        WriteCt(queryFiles.back(), StudyUid(s), StudyUid(s) + ".1", 0, 16);
    }
    // The last component 999999 lies well above the 500 at most that are written for the queries,
    // so the two archives share no study.
    const QByteArray moveStudy = QByteArray(kRoot) + "999999";
    const QByteArray moveSeries = moveStudy + ".1";
    // 400 slices of 512 * 512 * 2 bytes are 200 MiB of pixels, which fits the 4096mb that the
    // configuration allows MOVEAE.
    for (int i = 0; i < options.slices; ++i) {
        moveFiles << work + QStringLiteral("/move/i%1.dcm").arg(i);
        WriteCt(moveFiles.back(), moveStudy, moveSeries, i, 512);
    }
    // dcmqrscp answers from the index in each storage folder, not from the files themselves, so
    // both folders are indexed before it starts.
    testsupport::runProgram("dcmqridx", QStringList{work + "/query"} << queryFiles, 600000);
    testsupport::runProgram("dcmqridx", QStringList{work + "/move"} << moveFiles, 600000);
    const int archivePort = testsupport::freeTcpPort();
    const int receivePort = testsupport::freeTcpPort();
    const int storescpPort = testsupport::freeTcpPort();
    // A C-MOVE request names its destination by AE title alone; the HostTable turns that title
    // into host and port. FETCHWELL must therefore lead to the port the receiver listens on, and
    // STORESCP to that of storescp. The work folder is filled in last, so a percent sign in its
    // path is not taken for a place marker.
    QFile config(work + "/dcmqrscp.cfg");
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("NetworkTCPPort = %1\nMaxPDUSize = 131072\nMaxAssociations = 8\n"
                                "HostTable BEGIN\nfetchwell = (FETCHWELL, 127.0.0.1, %2)\n"
                                "storescp = (STORESCP, 127.0.0.1, %3)\nHostTable END\n"
                                "VendorTable BEGIN\nVendorTable END\nAETable BEGIN\n"
                                "QUERYAE %4/query RW (5000, 1024mb) ANY\nMOVEAE %4/move RW (1000, 4096mb) ANY\n"
                                "AETable END\n")
                     .arg(archivePort)
                     .arg(receivePort)
                     .arg(storescpPort)
                     .arg(work)
                     .toUtf8());
    // Closing writes out the buffered text before dcmqrscp reads the file.
    config.close();
    QProcess archive;
    archive.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    archive.setStandardOutputFile(QProcess::nullDevice());
    archive.start("dcmqrscp", {"-c", work + "/dcmqrscp.cfg"});
    // Without this wait the first query could reach a port that nobody listens on yet.
    testsupport::waitUntilListening(archivePort);

    // Left without an AE title: each retrieval round copies it and sets MOVEAE on the copy.
    CDicomNode node;
    node.StationName = "Archive";
    node.IPAddress = "127.0.0.1";
    node.Port = QString::number(archivePort);
    // The title the dialog calls with; stored before a dialog is opened, which would otherwise use
    // its default.
    platform::applicationProfile().writeString("Settings", "LocalAE", "FETCHWELL");

    // dcmqrscp keeps at most 500 studies per archive AE title; the full count is
    // answered by a peer on DCMTK's DcmSCP in this process, from a table.
    const int archived = std::min(options.studies, kDcmqrscpMaxStudies);
    // Both runs use the title QUERYAE; the port decides whether dcmqrscp or the peer in this
    // process answers.
    QueryRounds(work, "dcmqrscp", archivePort, "QUERYAE", archived, options.rounds);
    testpeer::ScriptedPeer scripted([&](const testpeer::RecordedRequest& request) {
        return TableAnswers(request, options.studies);
    }, "QUERYAE");
    QueryRounds(work, "scripted archive", scripted.port(), "QUERYAE", options.studies, options.rounds);

    // The retrieval: Fetchwell's worker into its receiver, movescu into storescp.
    QProcess storescp;
    storescp.setStandardOutputFile(QProcess::nullDevice());
    storescp.setStandardErrorFile(QProcess::nullDevice());
    QDir().mkpath(work + "/storescp");
    // -pm accepts any presentation context, and +xe prefers explicit little endian, the syntax the
    // slices are stored in.
    storescp.start("storescp", {"-aet", "STORESCP", "-od", work + "/storescp", "-pm", "+xe",
                                QString::number(storescpPort)});
    testsupport::waitUntilListening(storescpPort);
    CSysLog log;
    log.SetFolder(work + "/logs/");
    log.SetBaseName("Fetchwell");
    log.Open();
    LatenessProbe probe;
    std::vector<double> ours, tool;
    qint64 worstLate = 0;
    for (int round = 0; round < options.rounds; ++round) {
        // Both receiving folders are emptied in each round, so neither side meets files of the
        // round before.
        const QString root = work + "/ImageRoot";
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/(ServerStatus)");
        QDir(work + "/storescp").removeRecursively();
        QDir().mkpath(work + "/storescp");
        ReceiverSettings settings;
        settings.rootFolder = root;
        // Port and title must be those of the FETCHWELL entry in the HostTable, or the archive
        // would send the images elsewhere.
        settings.port = receivePort;
        settings.localAeTitle = "FETCHWELL";
        ReceiverState state;
        CStoreSCP receiver(state);
        receiver.SetSettings(settings);
        receiver.SetLog(&log);
        // Started before the clock, so starting the receiver is not part of the measured time.
        receiver.Start();
        RetrieveRequest request;
        // A node, which hides the archive process of the same name until the round ends.
        CDicomNode archive = node;
        archive.AETitle = "MOVEAE";
        request.station = ChooseNode(archive);
        request.localAe = "FETCHWELL";
        request.studyInstanceUid = QString::fromLatin1(moveStudy);
        request.seriesInstanceUid = QString::fromLatin1(moveSeries);
        request.receiver = &receiver;
        CRetrieveClient client;
        RecordingReports reports;
        std::atomic<bool> closing{false};
        probe.Start();
        QElapsedTimer clock;
        clock.start();
        // The retrieval runs on its own thread as in the program, while this thread serves events;
        // otherwise the probe would not tick. The worker uses the round's locals by reference, so
        // it must be joined before they go.
        std::thread worker([&] { RunRetrieval(request, {client, &log, reports, closing, state}); });
        Serve([&] { return reports.doneCalls > 0; });
        // Read when the done report has arrived, before the join and the receiver's stop.
        ours.push_back(clock.elapsed() / 1000.0);
        worker.join();
        probe.Stop();
        // No list is filled here, so the worst tick counts as it is.
        worstLate = std::max(worstLate, probe.Worst());
        receiver.Stop();
        // Asks the archive to send the same series to STORESCP; 0008,0052 is the query level,
        // 0020,000D the study UID and 0020,000E the series UID.
        tool.push_back(RunTool("movescu", {"-S", "-aet", "FETCHWELL", "-aec", "MOVEAE", "-aem", "STORESCP", "-k",
                                           "0008,0052=SERIES", "-k", "0020,000D=" + QString::fromLatin1(moveStudy),
                                           "-k", "0020,000E=" + QString::fromLatin1(moveSeries), "127.0.0.1",
                                           QString::number(archivePort)}));
        // The last status is printed with the time, so that a retrieval that failed early is not
        // mistaken for a fast one.
        std::printf("retrieve round %d: fetchwell %.3f s (%s), movescu %.3f s\n", round + 1, ours.back(),
                    qPrintable(reports.lastStatus()), tool.back());
    }
    // The rate is slices over the median time: 400 slices in 2.0 s are 200 images/s.
    const double moveOurs = bench::median(ours), moveTool = bench::median(tool);
    std::printf("retrieve: %d slices, median fetchwell %.3f s (%.0f images/s), movescu %.3f s (%.0f images/s), "
                "ratio %.2fx\n",
                options.slices, moveOurs, options.slices / moveOurs, moveTool, options.slices / moveTool,
                moveTool / moveOurs);
    std::printf("GUI timer during the retrieval: worst %lld ms late\n", static_cast<long long>(worstLate));
    std::printf("(the Retrieve command's 5000 ms wait for the receiver to listen comes before each retrieval)\n");

    ::kill(pid_t(storescp.processId()), SIGTERM);
    // Gives the process up to 5 s to end after SIGTERM; the destructor of QProcess kills one that
    // is still running.
    storescp.waitForFinished(5000);
    ::kill(pid_t(archive.processId()), SIGTERM);
    archive.waitForFinished(5000);
    return 0;
}
