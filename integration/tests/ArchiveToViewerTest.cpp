// The whole chain with real programs: the sample maker writes a series as the family's
// scanner would, storescu sends it in Implicit VR to DCMTK's dcmqrscp, Fetchwell's
// query and retrieve workers move it into Fetchwell's receiver, and Lumivol's series
// loader opens the filed series folder. The archive keeps no Source Application
// Entity Title, so Lumivol accepts the series by the receiver's implementation and the
// scanner's texts.

#include "common/app/CommonConstants.h"
#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/log/SysLog.h"
#include "fetchwell/query/QueryClient.h"
#include "fetchwell/query/QueryWorker.h"
#include "fetchwell/query/tests/RecordingReports.h"
#include "fetchwell/receiver/DicomFileWriter.h"
#include "fetchwell/receiver/StoreSCP.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "lumivol/dicom/AcceptedSources.h"
#include "lumivol/dicom/tests/SeriesLoad.h"
#include "testsupport/DicomPeers.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using common::FindCharacterRepertoire;

namespace {

using fetchwell::CStoreSCP;
using fetchwell::ReceiverSettings;

constexpr samplect::VolumeSize kSize{32, 24, 6};
constexpr const char* kArchiveAe = "ARCHIVE";
constexpr const char* kFetchwellAe = "FETCHWELL";

QString samplect()
{
    return testsupport::binaryDir() + QStringLiteral("/tools/samplect/samplect");
}

class ArchiveToViewer : public ::testing::Test {
protected:
    void SetUp() override { StartOver(); }

    void TearDown() override { EndPeers(); }

    void EndPeers()
    {
        receiver.reset();
        archive.stop();
    }

    // Ends what ran and starts from an empty folder (the sandbox is the process's).
    void StartOver()
    {
        EndPeers();
        work = testsupport::sandboxDir() + QStringLiteral("/chain");
        ASSERT_TRUE(QDir(work).removeRecursively());
        root = work + QStringLiteral("/ImageRoot");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/(ServerStatus)")));
        log.SetFolder(work + QStringLiteral("/logs/"));
        log.SetBaseName(QStringLiteral("Fetchwell"));
        log.Open();
        settings.rootFolder = root;
        settings.localAeTitle = QString::fromLatin1(kFetchwellAe);
        settings.port = testsupport::freeTcpPort();
    }

    // The sample series as the scanner writes it, `manufacturer` put in place of ours
    // when given; its files.
    QStringList WriteSample(const QByteArray& manufacturer)
    {
        const QString folder = work + QStringLiteral("/scanner");
        EXPECT_EQ(testsupport::runProgram(samplect(), {folder, QStringLiteral("--size"),
                                                       QStringLiteral("%1x%2x%3").arg(kSize.columns)
                                                           .arg(kSize.rows).arg(kSize.slices),
                                                       QStringLiteral("--study-date"), StudyDateText()}),
                  0);
        QStringList files;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.dcm")}, QDir::Files, QDir::Name))
            files << folder + QLatin1Char('/') + name;
        if (!manufacturer.isEmpty()) {
            EXPECT_EQ(testsupport::runProgram(QStringLiteral("dcmodify"),
                                              QStringList{QStringLiteral("-nb"), QStringLiteral("-m"),
                                                          QStringLiteral("(0008,0070)=") + manufacturer}
                                                  << files),
                      0);
        }
        return files;
    }

    // dcmqrscp holding the files, sent to it by storescu in Implicit VR Little Endian;
    // its move destination FETCHWELL is the receiver's port.
    void StartArchive(const QStringList& files)
    {
        ASSERT_TRUE(testsupport::startDcmqrscp(archive, work + QStringLiteral("/archive"),
                                               QString::fromLatin1(kArchiveAe),
                                               {{settings.localAeTitle, settings.port}}));
        archivePort = archive.port();
        ASSERT_EQ(testsupport::runProgram(QStringLiteral("storescu"),
                                          QStringList{QStringLiteral("-xi"), QStringLiteral("-aec"),
                                                      QString::fromLatin1(kArchiveAe), QStringLiteral("127.0.0.1"),
                                                      QString::number(archivePort)}
                                              << files),
                  0);
    }

    fetchwell::StationChoice Archive() const
    {
        fetchwell::CDicomNode node;
        node.StationName = QStringLiteral("Local archive");
        node.IPAddress = QStringLiteral("127.0.0.1");
        node.AETitle = QString::fromLatin1(kArchiveAe);
        node.Port = QString::number(archivePort);
        return fetchwell::ChooseNode(node);
    }

    // Query of the study date, as the dialog sends it.
    fetchwell::QueryResults Query()
    {
        fetchwell::QueryRequest request;
        request.criteria.from = request.criteria.to = studyDate;
        request.station = Archive();
        request.localAe = settings.localAeTitle;
        request.repertoire = FindCharacterRepertoire("ISO_IR 100");
        fetchwell::CQueryClient client;
        fetchwell::RecordingReports reports;
        fetchwell::RunQuery(request, {client, &log, reports, closing});
        return reports.results;
    }

    // Retrieve of the row's series into a receiver started for it, as the dialog does;
    // the series folder the receiver filed into.
    QString Retrieve(const fetchwell::CQueryDataSeries& row)
    {
        receiver.reset();  // frees the port for the next one
        receiver = std::make_unique<CStoreSCP>(receiverState);
        receiver->SetSettings(settings);
        receiver->SetLog(&log);
        const fetchwell::DicomResult started = receiver->Start();
        EXPECT_TRUE(started.Ok()) << started.Reason().toStdString();
        fetchwell::RetrieveRequest request;
        request.station = Archive();
        request.localAe = settings.localAeTitle;
        request.studyInstanceUid = row.StudyInstanceUID;
        request.seriesInstanceUid = row.SeriesInstanceUID;
        request.receiver = receiver.get();
        fetchwell::CRetrieveClient client;
        fetchwell::RecordingReports reports;
        fetchwell::RunRetrieval(request, {client, &log, reports, closing, receiverState});
        EXPECT_EQ(reports.lastStatus(), "Study was retrieved successfully.");
        return receiver->GetLastSeriesFolder();
    }

    static QString StudyDateText() { return studyDate.toString(QStringLiteral("yyyyMMdd")); }

    static inline const QDate studyDate = QDate::currentDate();
    QString work;
    QString root;
    ReceiverSettings settings;
    fetchwell::CSysLog log;
    testsupport::PeerProcess archive;
    int archivePort = 0;
    fetchwell::ReceiverState receiverState;
    std::unique_ptr<CStoreSCP> receiver;
    std::atomic<bool> closing{false};
};

// Lumivol's load of the folder: every slice once, in order, with the sample's values;
// or, for a series it does not accept, the header pass alone.
void ExpectLoad(const QString& folder, bool accepted)
{
    testsupport::RecordingMessageBoxService boxes;
    const auto loaded = lumivol::dicomtest::loadSeries(folder);
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    ASSERT_EQ(loaded->loaded, accepted);
    if (!accepted)
        return;
    EXPECT_EQ(loaded->series->Columns, kSize.columns);
    EXPECT_EQ(loaded->series->Rows, kSize.rows);
    for (int z = 0; z < kSize.slices; ++z)
        EXPECT_EQ(loaded->slice(z), lumivol::dicomtest::expectedSampleSlice(kSize, z)) << "slice " << z;
}

TEST_F(ArchiveToViewer, AScannerSeriesFromTheArchiveOpensInLumivolAnotherMakersDoesNot)
{
    struct Case {
        const char* what;
        QByteArray manufacturer;  // empty: the scanner's own
        bool convertOnArrival;    // the receiver takes Implicit VR only, and converts
        int retrievals;
        bool accepted;
    };
    const Case cases[] = {
        {"our scanner, retrieved twice", {}, false, 2, true},
        {"our scanner, converted on arrival", {}, true, 1, true},
        {"another maker", "Other Dental Imaging Ltd.", false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        settings.acceptJpegLossless = settings.acceptExplicitLittleEndian = !c.convertOnArrival;
        settings.acceptImplicitLittleEndian = c.convertOnArrival;
        // The archive first: a child process would inherit the receiver's listening socket.
        StartArchive(WriteSample(c.manufacturer));

        const fetchwell::QueryResults found = Query();
        ASSERT_EQ(found.studies.size(), 1u);
        ASSERT_EQ(found.series.size(), 1u);
        EXPECT_EQ(found.studies[0].StudyDate, StudyDateText());
        for (int round = 1; round <= c.retrievals; ++round) {
            SCOPED_TRACE(round);
            const QString folder = Retrieve(found.series[0]);
            ASSERT_FALSE(folder.isEmpty());
            ExpectLoad(folder, c.accepted);
        }
    }
}

// What the receiver writes and what Lumivol accepts meet only in these texts.
TEST(ImplementationName, LumivolAcceptsTheReceiversImplementation)
{
    EXPECT_EQ(std::string(fetchwell::ImplementationVersionName()).substr(0, 5),
              lumivol::accepted_sources::kImplementationPrefix);
    EXPECT_EQ(fetchwell::ImplementationClassUid().rfind(common::kUidRoot, 0), 0u);
}

}  // namespace
