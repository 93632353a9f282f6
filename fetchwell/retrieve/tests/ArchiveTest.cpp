// Query and retrieval against DCMTK's dcmqrscp with sample CT and DX series: the rows
// compared with findscu's answers to the same keys, the retrieval into Fetchwell's
// receiver, and the archive's refusals.

#include "ArchiveFixture.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/query/QueryClient.h"
#include "fetchwell/query/QueryWorker.h"
#include "fetchwell/query/tests/RecordingReports.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "fetchwell/settings/DateRange.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using common::FindCharacterRepertoire;

namespace fetchwell {

namespace {

// Runs the query and retrieve workers on the test's own thread against the archive, with a running
// receiver as the move destination. Query and Retrieve each make a fresh client, so no signal
// state carries over from one call to the next.
class ArchiveTest : public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        // The archive first: a child process would inherit the receiver's listening
        // socket and keep its port after the receiver has gone.
        settings.port = port = testsupport::freeTcpPort();
        // Writes the port chosen above into the archive's host table; the receiver started next
        // has to listen on exactly that port, or moves would go nowhere.
        StartArchive();
        const DicomResult started = StartReceiver();
        ASSERT_TRUE(started.Ok()) << started.Reason().toStdString();
    }

    QueryResults Query(const QueryCriteria& criteria)
    {
        QueryRequest request;
        request.criteria = criteria;
        request.station = ArchiveStation();
        request.localAe = settings.localAeTitle;
        request.repertoire = FindCharacterRepertoire("ISO_IR 100");
        CQueryClient client;
        RecordingReports reports;
        RunQuery(request, {client, &log, reports, closing});
        return reports.results;
    }

    // `localAe` also selects the move destination: the archive looks it up in its host table, so a
    // test picks the receiver, a dead port or an unknown host by this title alone. The outcome is
    // left in `reports`.
    void Retrieve(const ArchiveStudy& study, const QString& localAe, RecordingReports& reports)
    {
        RetrieveRequest request;
        request.station = ArchiveStation();
        request.localAe = localAe;
        request.studyInstanceUid = QString::fromLatin1(study.studyUid);
        request.seriesInstanceUid = QString::fromLatin1(study.seriesUid);
        // Asks for the close after a success, so that a false `postClose` in the failure tests
        // comes from the outcome and not from the option.
        request.autoClose = true;
        request.receiver = receiver.get();
        CRetrieveClient client;
        RunRetrieval(request, {client, &log, reports, closing, state});
    }

    std::atomic<bool> closing{false};
};

// Makes comparisons independent of answer order but keeps duplicates: P1 twice still differs from
// P1 once, which matters for the patient with two studies.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Checks every criterion twice, against a fixed list of patients and against findscu. The fixed
// list catches keys that are wrong on both sides, and findscu catches a difference in how the
// program builds its query.
TEST_F(ArchiveTest, EachCriterionFindsWhatFindscuFindsWithTheSameKeys)
{
    struct Case {
        const char* what;
        QueryCriteria criteria;
        QStringList findscuKeys;
        QStringList patientIds;
    };
    // The range spans all four studies, so in the cases that keep it just the added criterion
    // narrows the result.
    QueryCriteria wide;
    wide.from = QDate(2020, 1, 1);
    wide.to = QDate(2030, 12, 31);
    const QString wideDates = QStringLiteral("0008,0020=20200101-20301231");
    // Changes a copy of `wide`, so no case leaks its criterion into the next.
    auto with = [&](auto change) {
        QueryCriteria criteria = wide;
        change(criteria);
        return criteria;
    };
    // "One week" as the preset gives it on 4 March 2024.
    const DateRange week = ApplyPreset(3, QDateTime(QDate(2024, 3, 4), QTime(12, 0)));
    // The expected IDs follow from the archive's table. "*SMITH^*" needs the caret right after
    // SMITH, which leaves out SMITHSON^ANN and gives P1 twice. The preset runs from 26 February to
    // 4 March 2024: it takes in the studies of 28 February (P2) and 2 March (P1) but not the one
    // of 5 March.
    const Case cases[] = {
        {"last name", with([](QueryCriteria& c) { c.lastName = "SMITH"; }), {wideDates, "0010,0010=*SMITH^*"},
         {"P1", "P1"}},
        {"first name", with([](QueryCriteria& c) { c.firstName = "JANE"; }), {wideDates, "0010,0010=*^JANE*"},
         {"P2"}},
        {"patient ID", with([](QueryCriteria& c) { c.patientId = "P3"; }), {wideDates, "0010,0020=P3"}, {"P3"}},
        {"accession", with([](QueryCriteria& c) { c.accessionNumber = "ACC2"; }), {wideDates, "0008,0050=ACC2"},
         {"P1"}},
        {"study ID", with([](QueryCriteria& c) { c.studyId = "S3"; }), {wideDates, "0020,0010=S3"}, {"P2"}},
        {"free dates", with([](QueryCriteria& c) { c.from = QDate(2024, 3, 1), c.to = QDate(2024, 3, 10); }),
         {"0008,0020=20240301-20240310"}, {"P1", "P1"}},
        {"preset dates", with([&](QueryCriteria& c) { c.from = week.from.date(), c.to = week.to.date(); }),
         {"0008,0020=20240226-20240304"}, {"P1", "P2"}},
        {"nothing", wide, {wideDates}, {"P1", "P1", "P2", "P3"}},
    };
    for (const Case& c : cases) {
        const QueryResults results = Query(c.criteria);
        QStringList ours;
        for (const CQueryData& study : results.studies)
            ours << study.PatientID;
        EXPECT_EQ(Sorted(ours), Sorted(c.patientIds)) << c.what;
        EXPECT_EQ(Sorted(ours), Sorted(FindscuPatientIds(c.findscuKeys))) << c.what;
        // Each study has its one series, joined by the study's UID.
        ASSERT_EQ(results.series.size(), results.studies.size()) << c.what;
        // Compares by position: entry i of the series list must belong to study i. The size check
        // above keeps the index in range.
        for (size_t i = 0; i < results.studies.size(); ++i)
            EXPECT_EQ(results.series[i].StudyInstanceUID, results.studies[i].StudyInstanceUID) << c.what;
    }
}

// The first and last day are the same, which must still match: 5 March 2024 selects P1's DX study
// alone, so each value can be compared exactly.
TEST_F(ArchiveTest, StudyAndSeriesValuesComeBackAsStored)
{
    QueryCriteria criteria;
    criteria.from = QDate(2024, 3, 5);
    criteria.to = QDate(2024, 3, 5);
    const QueryResults results = Query(criteria);
    ASSERT_EQ(results.studies.size(), 1u);
    const CQueryData& study = results.studies[0];
    // The archive stores one name, SMITH^JOHN; the result must hold its two parts apart.
    EXPECT_EQ(study.LastName, "SMITH");
    EXPECT_EQ(study.FirstName, "JOHN");
    EXPECT_EQ(study.PatientID, "P1");
    EXPECT_EQ(study.StudyDate, "20240305");
    EXPECT_EQ(study.AccessionNumber, "ACC2");
    EXPECT_EQ(study.StudyID, "S2");
    EXPECT_EQ(study.StudyInstanceUID, kArchiveStudies[1].studyUid);
    ASSERT_EQ(results.series.size(), 1u);
    EXPECT_EQ(results.series[0].Modality, "DX");
    EXPECT_EQ(results.series[0].SeriesNumber, "1");
    EXPECT_EQ(results.series[0].SeriesInstanceUID, kArchiveStudies[1].seriesUid);
}

// Retrieves one series twice, with a new receiver for the second round, to show that a repeat is a
// full success with its own marker and not a set of extra copies.
TEST_F(ArchiveTest, RetrievalFilesTheSeriesLeavesTheMarkerAndAsksToClose)
{
    for (int round = 0; round < 2; ++round) {  // the same series again
        if (round == 1) {
            // The old receiver has to go before the new one starts, because the archive's host
            // table knows a single port for it and both need that port.
            receiver.reset();  // closes its listening socket
            settings.port = port;
            const DicomResult started = StartReceiver();
            ASSERT_TRUE(started.Ok()) << started.Reason().toStdString();
        }
        RecordingReports reports;
        Retrieve(kArchiveStudies[0], settings.localAeTitle, reports);
        EXPECT_EQ(reports.lastStatus(), "Study was retrieved successfully.") << round;
        EXPECT_TRUE(reports.postClose);
        const QStringList filed = FiledFiles();
        // The same series again takes the place of the first copy, object by object.
        ASSERT_EQ(filed.filter(QStringLiteral(".dcm")).size(), 3) << filed.join(" ").toStdString();
        const QString seriesFolder = receiver->GetLastSeriesFolder();
        ASSERT_FALSE(seriesFolder.isEmpty());
        const QString marker = seriesFolder + QStringLiteral("/ZuduzEzu7.bin");
        EXPECT_TRUE(QFileInfo::exists(marker)) << round;
        // The marker's presence is the whole message; it must hold no bytes.
        EXPECT_EQ(QFileInfo(marker).size(), 0);
        // The state entries grow with each retrieval, 1 after the first round and 2 after the
        // second, although the image files stay at three.
        EXPECT_EQ(StudyStateEntries().size(), round + 1);
        // The next round must leave a marker of its own.
        ASSERT_TRUE(QFile::remove(marker));
    }
    // Images are numbered from 0 in the log, so the last of three objects is "Received Image 2".
    EXPECT_TRUE(LogHasInOrder({"Starting retrieval process.", "Connecting to server.",
                               QStringLiteral("Sending retrieval request for Study-%1, Series-%2")
                                   .arg(kArchiveStudies[0].studyUid, kArchiveStudies[0].seriesUid),
                               "Association Request Received from server", "Received Image 0", "Received Image 2",
                               "Study was retrieved successfully."}));
}

// Both moves fail at the archive before any object is sent, so the receiver must end with no
// series folder and no files.
TEST_F(ArchiveTest, UnknownOrUnreachableDestinationsAreReportedAndLeaveNoMarker)
{
    struct Case {
        const char* localAe;
        const char* status;
    };
    // STRANGER is missing from the host table, so the archive refuses the destination itself.
    // DOWNAE is listed but nothing listens on its port, so the archive fails when it tries to
    // connect there.
    const Case cases[] = {
        {"STRANGER", "Communication with server failed. Study retrieval failed.Move destination unknown."},
        {"DOWNAE", "Communication with server failed. Study retrieval failed.Out of resource."},
    };
    for (const Case& c : cases) {
        // Without this the worker would sit out its 5000 ms wait for the receiver in each case and
        // then stop it.
        state.event.set();  // the receiver gets no association: stands for its end
        RecordingReports reports;
        Retrieve(kArchiveStudies[2], QString::fromLatin1(c.localAe), reports);
        EXPECT_EQ(reports.lastStatus(), c.status) << c.localAe;
        EXPECT_FALSE(reports.postClose);
    }
    EXPECT_TRUE(receiver->GetLastSeriesFolder().isEmpty());
    EXPECT_TRUE(FiledFiles().isEmpty());
}

}  // namespace

}  // namespace fetchwell
