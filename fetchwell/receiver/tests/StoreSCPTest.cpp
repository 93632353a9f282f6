// The receiver against DCMTK's storescu and echoscu on 127.0.0.1: what is filed where,
// in which transfer syntax, with which stamps, and what the program log says.

#include "ReceiverFixture.h"
#include "SampleObjects.h"

#include "common/app/CommonConstants.h"
#include "common/log/ApplicationLog.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

using common::CApplicationLog;

namespace fetchwell {

namespace {

// The integrity stamp recomputed with pydicom from the file's raw values, as a reader
// of the filed objects would.
QByteArray RecomputeStampWithPydicom(const QString& path)
{
    // Adds up the bytes of fifteen parts and prints the sum as a signed 32-bit number, so
    // 0x80000000 comes out as -2147483648. A value loses trailing spaces and NULs, is cut to 1024
    // bytes and then ends at its first NUL; "CT" would add 67 + 84 = 151. get_item gives the
    // element before pydicom converts it, so the stored bytes count. The transfer syntax is one of
    // the parts, so the stamp depends on how the file is stored.
    static const char script[] = R"(
import sys, pydicom
ds = pydicom.dcmread(sys.argv[1])
def text(raw):
    raw = raw.rstrip(b' \x00')[:1024]
    return raw.split(b'\x00')[0]
def value(tag):
    if tag not in ds:
        return b''
    v = ds.get_item(tag).value
    return text(v if isinstance(v, bytes) else str(v).encode())
total = 0
for part in [value(0x00100010), value(0x00100030), value(0x00081090), b'NORVANE-STAMP-01', b'',
             str(ds.file_meta.TransferSyntaxUID).encode(), value(0x00080012), value(0x00080018),
             value(0x00080020), value(0x00080032), value(0x00080070), value(0x00082111), value(0x00181020),
             value(0x00181110), value(0x00181111)]:
    total += sum(part)
v = total & 0xFFFFFFFF
print(v - (1 << 32) if v >= (1 << 31) else v)
)";
    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, 30000,
                                      &output),
              0);
    // print ends with a newline, which the stamp in the file does not have.
    return output.trimmed();
}

class StoreSCPTest : public ReceiverFixture {};

TEST_F(StoreSCPTest, ImplicitCtIsConvertedToLosslessAndFiledUnderANewSeries)
{
    // The two objects differ in instance UID and pixels alone, so they belong to one series, and a
    // mix-up of their pixels would show.
    SampleObject first;
    SampleObject second = first;
    second.sopInstanceUid += "2";
    second.seed = 2;
    WriteSampleObject(Sample("a.dcm"), first, EXS_LittleEndianImplicit);
    WriteSampleObject(Sample("b.dcm"), second, EXS_LittleEndianImplicit);
    ASSERT_TRUE(StartReceiver().Ok());
    // -xi makes storescu propose Implicit VR and nothing else; both files travel over one
    // association.
    ASSERT_EQ(Store({"-xi"}, {Sample("a.dcm"), Sample("b.dcm")}), 0);
    ASSERT_TRUE(WaitForReceiver());

    const QStringList files = FiledFiles();
    // Later lines index both entries, so the test has to stop here when one is missing.
    ASSERT_EQ(files.size(), 2) << files.join(" ").toStdString();
    // Sections 0 to 2 are patient, study date and series, as in PID7/20100315/<series>.
    const QString seriesFolder = files[0].section('/', 0, 2);
    EXPECT_TRUE(seriesFolder.startsWith(QStringLiteral("PID7/20100315/1.2.826.0.1.3680043.10.1321.")));
    // A converted object gets new UIDs: both files share one new series, and the data set must
    // name the same series as its folder.
    EXPECT_NE(seriesFolder.section('/', 2), QString::fromLatin1(first.seriesUid));
    EXPECT_EQ(files, (QStringList{seriesFolder + "/0.dcm", seriesFolder + "/1.dcm"}));

    const QString firstPath = root + "/" + files[0];
    const QString secondPath = root + "/" + files[1];
    EXPECT_EQ(ReadTransferSyntax(firstPath), EXS_JPEGProcess14SV1);
    EXPECT_EQ(ReadValue(firstPath, 0x0009, 0x0101), "1");
    EXPECT_EQ(ReadValue(firstPath, 0x0020, 0x000E), seriesFolder.section('/', 2).toLatin1());
    // The stamp is recomputed from the filed object, so it has to cover the new UIDs and the JPEG
    // syntax rather than the values that were sent.
    EXPECT_EQ(ReadValue(firstPath, 0x0009, 0x0100), RecomputeStampWithPydicom(firstPath));
    EXPECT_EQ(ReadValue(secondPath, 0x0009, 0x0100), RecomputeStampWithPydicom(secondPath));
    const QByteArray firstSop = ReadValue(firstPath, 0x0008, 0x0018);
    const QByteArray secondSop = ReadValue(secondPath, 0x0008, 0x0018);
    // The number after the root, the station's sum and the seconds is the object's
    // sequence number (a counter may follow it in a UID made twice in one second).
    const int sequenceAt = int(QByteArray(common::kUidRoot).count('.')) + 2;
    // Objects filed one after the other get consecutive numbers. A missing part reads as 0, so two
    // malformed UIDs would compare 1 with 0 and fail.
    EXPECT_EQ(firstSop.split('.').value(sequenceAt).toLongLong() + 1, secondSop.split('.').value(sequenceAt).toLongLong());

    // The DICOM toolkit's own decoder gives back every sample that was sent.
    const QString decoded = sandbox + "/decoded.dcm";
    ASSERT_EQ(testsupport::runProgram("dcmdjpeg", {firstPath, decoded}), 0);
    EXPECT_EQ(ReadPixels(decoded), SamplePixels(first));
    // The second object is decoded by DCMTK inside this process instead of by the separate tool.
    // The compression is lossless, so both must match sample for sample.
    EXPECT_EQ(ReadPixels(secondPath), SamplePixels(second));

    // Two objects of one series leave one entry, which names the folder relative to the root.
    EXPECT_EQ(StudyStateEntries(), QStringList{seriesFolder});
    // The texts must match letter for letter, odd spellings included. 0x2c55 is listed twice
    // because two objects arrive, and 0x2c58 stands with the release.
    EXPECT_TRUE(LogHasInOrder({"Transfer Syntax accepted by C-Store SCP:", "JPEG Lossless",
                               "Little Endian Explicit VR", "Little Endian Implicit VR",
                               "CStoreSCP::readMessage(): DcMSM::read returned 0x2c54",
                               "Association Request Received from server",
                               "Little Endian Implict VR TS accepted for CT dataset.",
                               "CStoreSCP::readMessage(): DcMSM::read returned 0x2c55",
                               "CStoreSCP::readMessage(): reading IOD part of message",
                               "CStoreSCP::readMessage(): DcMSM::read returned 0x2c55", "Received Image 0",
                               "Received Image 1", "CStoreSCP::readMessage(): DcMSM::read returned 0x2c58",
                               "Association Release Request Received."}));
    EXPECT_FALSE(receiver->StoreFailed());
    EXPECT_EQ(state.running.load(), 0);
}

TEST_F(StoreSCPTest, ExplicitObjectsAreFiledAsReceivedAndStampedOnlyForTheMaker)
{
    struct Case { const char* name; QByteArray manufacturer; bool stamped; };
    // The second name is in lower case to show that the comparison with the maker's name ignores
    // case.
    const Case cases[] = {{"other maker", "Other Maker", false}, {"maker, any case", "norvane", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleObject object;
        object.manufacturer = c.manufacturer;
        // The root is not emptied between the cases, so a patient ID for each keeps their files
        // apart.
        object.patientId = c.stamped ? "MAKER" : "OTHER";
        WriteSampleObject(Sample("explicit.dcm"), object, EXS_LittleEndianExplicit);
        ASSERT_TRUE(StartReceiver().Ok());
        ASSERT_EQ(Store({"-xe"}, {Sample("explicit.dcm")}), 0);
        ASSERT_TRUE(WaitForReceiver());
        // Unlike a converted object, one received in Explicit VR keeps its series and instance
        // UIDs, so its path can be written down in advance.
        const QString path = root + "/" + object.patientId + "/20100315/" + object.seriesUid + "/0.dcm";
        ASSERT_TRUE(QFile::exists(path)) << FiledFiles().join(" ").toStdString();
        EXPECT_EQ(ReadTransferSyntax(path), EXS_LittleEndianExplicit);
        EXPECT_EQ(ReadValue(path, 0x0008, 0x0018), object.sopInstanceUid);
        EXPECT_EQ(ReadValue(path, 0x0009, 0x0101), "1");
        EXPECT_EQ(ReadPixels(path), SamplePixels(object));
        // Both cases carry (0009,0101), but the stamp in (0009,0100) belongs to the maker's
        // objects; for others it must be absent or empty.
        if (c.stamped)
            EXPECT_EQ(ReadValue(path, 0x0009, 0x0100), RecomputeStampWithPydicom(path));
        else
            EXPECT_EQ(ReadValue(path, 0x0009, 0x0100), "");
        receiver.reset();
    }
}

TEST_F(StoreSCPTest, FolderNamesFromReceivedValuesStayBelowTheRoot)
{
    struct Case { QByteArray patientId; QByteArray studyDate; QByteArray characterSet; QString folder; };
    // A slash becomes an underscore while the dots beside it stay, so "../x" is one folder,
    // ".._x". A name that is just ".." turns into "__", and an empty study date into 00000. The
    // last name is sent in UTF-8 and must arrive as the same letters on disk.
    const Case cases[] = {
        {"../x", "20100315", "", ".._x/20100315"},
        {"a/b", "20100315", "", "a_b/20100315"},
        {"..", "", "", "__/00000"},
        {"M\xc3\xbcller", "20100315", "ISO_IR 192", QStringLiteral("M\u00fcller/20100315")},
    };
    QStringList files;
    int seed = 0;
    for (const Case& c : cases) {
        SampleObject object;
        object.patientId = c.patientId;
        object.studyDate = c.studyDate;
        object.characterSet = c.characterSet;
        // The number is appended to the default UID, giving ...7.11 to ...7.14, so no two objects
        // share an instance.
        object.sopInstanceUid += QByteArray::number(++seed);
        const QString name = QStringLiteral("p%1.dcm").arg(seed);
        WriteSampleObject(Sample(name), object, EXS_LittleEndianExplicit);
        files << Sample(name);
    }
    ASSERT_TRUE(StartReceiver().Ok());
    ASSERT_EQ(Store({"-xe"}, files), 0);
    ASSERT_TRUE(WaitForReceiver());
    QStringList expected;
    for (int i = 0; i < 4; ++i)
        expected << cases[i].folder + "/1.2.826.0.1.3680043.10.1321.7/" + QString::number(i) + ".dcm";
    // FiledFiles returns its list sorted, so the expected one needs the same order.
    expected.sort();
    EXPECT_EQ(FiledFiles(), expected);
    // This is where "../x" would have led if it had been used as a path from the root.
    EXPECT_FALSE(QFile::exists(sandbox + "/x"));
}

TEST_F(StoreSCPTest, JpegLosslessDxGetsItsOffsetTableOnlyWhenItIsOneFragment)
{
    SampleObject dx;
    dx.modality = "DX";
    dx.sopClassUid = UID_DigitalXRayImageStorageForPresentation;
    dx.columns = 64;
    dx.rows = 64;
    WriteSampleObject(Sample("dx.dcm"), dx, EXS_LittleEndianExplicit);
    // -ot leaves the offset table empty in both files. +fs 1 limits fragments to one kilobyte; 64
    // by 64 samples of 12-bit noise hold about 6 kilobytes of information, so they need several.
    ASSERT_EQ(testsupport::runProgram("dcmcjpeg", {"-ot", Sample("dx.dcm"), Sample("one.dcm")}), 0);
    ASSERT_EQ(testsupport::runProgram("dcmcjpeg", {"-ot", "+fs", "1", Sample("dx.dcm"), Sample("many.dcm")}),
              0);

    struct Case { const char* name; QString file; bool repaired; };
    const Case cases[] = {{"one fragment", Sample("one.dcm"), true}, {"several fragments", Sample("many.dcm"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases file under the same name, so a file left from the first could pass for the
        // second. A folder that does not exist yet also counts as removed.
        ASSERT_TRUE(QDir(root + "/PID7").removeRecursively());
        ASSERT_TRUE(StartReceiver().Ok());
        // -xs proposes JPEG Lossless, so the compressed pixels travel as they are.
        ASSERT_EQ(Store({"-xs"}, {c.file}), 0);
        ASSERT_TRUE(WaitForReceiver());
        // The DX object is filed as PAN.dcm, where the CT objects get a number.
        const QString path = root + "/PID7/20100315/1.2.826.0.1.3680043.10.1321.7/PAN.dcm";
        EXPECT_EQ(ReadValue(path, 0x0009, 0x0101), "3");
        EXPECT_EQ(ReadTransferSyntax(path), EXS_JPEGProcess14SV1);
        EXPECT_EQ(ReadPixels(path), SamplePixels(dx));

        QFile sent(c.file);
        QFile filed(path);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly) && filed.open(QIODevice::ReadOnly));
        const QByteArray sentBytes = sent.readAll();
        const QByteArray filedBytes = filed.readAll();
        // Both patterns start with the Pixel Data header. The empty table is an item of length 0;
        // the filled one has length 4 and holds the single offset 0, because the only frame starts
        // at the first fragment.
        const QByteArray emptyTable = QByteArray::fromHex("e07f10004f420000ffffffff" "feff00e000000000");
        const QByteArray filledTable = QByteArray::fromHex("e07f10004f420000ffffffff" "feff00e004000000" "00000000");
        const QByteArray sentPixels = sentBytes.mid(sentBytes.indexOf(emptyTable) + emptyTable.size());
        const QByteArray& expectedStart = c.repaired ? filledTable : emptyTable;
        ASSERT_GE(filedBytes.indexOf(expectedStart), 0);
        // Everything after the table, fragments and closing delimiter included, must equal what
        // was sent, so the repair may change nothing but the table.
        EXPECT_EQ(filedBytes.mid(filedBytes.indexOf(expectedStart) + expectedStart.size()), sentPixels);
        receiver.reset();
    }
}

TEST_F(StoreSCPTest, NegotiationFollowsTheSelectedTransferSyntaxes)
{
    struct Case {
        const char* name;
        bool jpeg, explicitVr, implicitVr;
        QStringList proposal;
        int storescuResult;
        QString line;
    };
    // In the first case no proposed syntax is selected, so storescu has no usable context and
    // exits with 1. The other two differ in what is selected: with all three chosen Explicit VR
    // wins, with Implicit VR alone that is taken from a wider proposal.
    const Case cases[] = {
        {"implicit offered, JPEG only", true, false, false, {"-xi"}, 1,
         "Transfer Syntax offered by server rejected for CT dataset"},
        {"all offered, all selected", true, true, true, {"-xe"}, 0,
         "Little Endian Explicit VR TS accepted for CT dataset."},
        {"implicit offered, implicit selected", false, false, true, {"-x="}, 0,
         "Little Endian Implict VR TS accepted for CT dataset."},
    };
    WriteSampleObject(Sample("ct.dcm"), SampleObject(), EXS_LittleEndianExplicit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, LogHasInOrder could find the lines of the case before.
        QFile::remove(log.Path());
        // StartReceiver passes the settings on, so they have to be set before it.
        settings.acceptJpegLossless = c.jpeg;
        settings.acceptExplicitLittleEndian = c.explicitVr;
        settings.acceptImplicitLittleEndian = c.implicitVr;
        ASSERT_TRUE(StartReceiver().Ok());
        EXPECT_EQ(Store(c.proposal, {Sample("ct.dcm")}), c.storescuResult);
        ASSERT_TRUE(WaitForReceiver());
        EXPECT_TRUE(LogHasInOrder({"Association Request Received from server", c.line}));
        receiver.reset();
    }
}

TEST_F(StoreSCPTest, AStartThatCannotListenFailsAtOnceWithItsReason)
{
    QTcpServer occupant;
    // The system picks the port, and the server holds it until the test ends, so the receiver's
    // own attempt to listen there must fail.
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    struct Case {
        const char* name;
        bool anyTransferSyntax;
        int port;
        quint32 code;
        QStringList lines;
    };
    // The first case asks for port 0, which would be available, so its failure can come from the
    // missing transfer syntax alone.
    const Case cases[] = {
        {"no transfer syntax", false, 0, kDicomServiceNotAvailable,
         {"Transfer Syntax accepted by C-Store SCP:", "No transfer syntax selected from Options dialog.",
          "Unable to start C-Store SCP to recieve dataset."}},
        {"port in use", true, occupant.serverPort(), kDicomListenFailed,
         {"Transfer Syntax accepted by C-Store SCP:", "Unable to start C-Store SCP to recieve dataset."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log.Path());
        // One flag sets all three choices, so either everything or nothing is selected.
        settings.acceptJpegLossless = settings.acceptExplicitLittleEndian = settings.acceptImplicitLittleEndian =
            c.anyTransferSyntax;
        settings.port = c.port;
        const DicomResult started = StartReceiver();
        EXPECT_EQ(started.Code(), c.code);
        EXPECT_TRUE(state.event.isSet());  // signalled before Start() returned
        EXPECT_EQ(receiver->ListeningPort(), 0);
        EXPECT_EQ(state.running.load(), 0);
        EXPECT_TRUE(LogHasInOrder(c.lines));
        // The operating system gives a reason just for the failed listen; the text is the one
        // Linux uses, and the log must repeat it.
        if (c.code == kDicomListenFailed) {
            EXPECT_TRUE(started.Reason().contains("Address already in use")) << started.Reason().toStdString();
            EXPECT_TRUE(LogHasInOrder({"Reason: " + started.Reason()}));
        }
        // The event is still set from this failed start and would let the next case's check pass
        // without a new signal.
        state.event.reset();
    }
}

TEST_F(StoreSCPTest, ListenLinesAreInTheLogBeforeAnyAssociation)
{
    // This also undoes SetUp's choice of Implicit VR and its AE title, so the root and the port
    // have to be filled in again.
    settings = ReceiverSettings();  // the transfer syntaxes as the Options dialog first shows them
    settings.rootFolder = root;
    settings.port = 0;
    ASSERT_TRUE(StartReceiver().Ok());
    EXPECT_GT(port, 0);
    // The log is read while the receiver is still listening: these lines must be there once Start
    // has returned. Exactly three means that Implicit VR is not among the defaults.
    const QStringList lines = LogMessages();
    ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].endsWith(" Transfer Syntax accepted by C-Store SCP:"));
    EXPECT_TRUE(lines[1].endsWith(" JPEG Lossless"));
    EXPECT_TRUE(lines[2].endsWith(" Little Endian Explicit VR"));
    // The port it reports answers, under the default AE title.
    EXPECT_EQ(Echo("CALLING_AE"), 0);
    // The echo was a complete association, and that is enough to end the receiver.
    ASSERT_TRUE(WaitForReceiver());
}

TEST_F(StoreSCPTest, StrangersDoNotUseUpTheReceiver)
{
    WriteSampleObject(Sample("ct.dcm"), SampleObject(), EXS_LittleEndianExplicit);
    ASSERT_TRUE(StartReceiver().Ok());
    // A wrong called AE title is turned away. If that counted as the receiver's association, the
    // store below would find nobody listening.
    EXPECT_NE(Echo("SOMEONE"), 0);
    // This connection sends nothing and stays open to the end of the test, so the store has to be
    // served beside it.
    QTcpSocket silent;
    silent.connectToHost("127.0.0.1", quint16(port));
    ASSERT_TRUE(silent.waitForConnected(5000));
    EXPECT_EQ(Store({}, {Sample("ct.dcm")}), 0);
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 1);
}

TEST_F(StoreSCPTest, EchoOnlyLeavesNoStudyState)
{
    ASSERT_TRUE(StartReceiver().Ok());
    EXPECT_EQ(Echo("FETCHWELL"), 0);
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_TRUE(FiledFiles().isEmpty());
    EXPECT_TRUE(StudyStateEntries().isEmpty());
    // An echo is logged with 0x2c56, where stored objects show 0x2c55.
    EXPECT_TRUE(LogHasInOrder({"CStoreSCP::readMessage(): DcMSM::read returned 0x2c56",
                               "Association Release Request Received."}));
}

TEST_F(StoreSCPTest, ObjectsThatCannotBeFiledAbortTheAssociation)
{
    // The reason names the call on the file system that failed, with its error.
    struct Case { const char* name; std::function<void(QString&)> breakRoot; QString reason; };
    // A case breaks either the path it is handed, which is the one in the settings, or the disk
    // below the intact root. The files are closed when their lambda ends, and a failed ASSERT in
    // it leaves the lambda alone.
    const Case cases[] = {
        // A path through a regular file cannot be made by anyone, root included.
        {"root below a file", [this](QString& rootFolder) {
             QFile blocker(sandbox + "/blocker");
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             rootFolder = sandbox + "/blocker/ImageRoot";
         },
         "Reason: The receive root " + sandbox + "/blocker/ImageRoot cannot be used: Not a directory"},
        {"patient folder is a file", [this](QString&) {
             QFile blocker(root + "/PID7");
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         "Reason: " + root + "/PID7 is not a folder (a link or a file)"},
    };
    WriteSampleObject(Sample("ct.dcm"), SampleObject(), EXS_LittleEndianImplicit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has changed the root folder, so it is put back before the next one breaks
        // something else.
        settings.rootFolder = root;
        c.breakRoot(settings.rootFolder);
        ASSERT_TRUE(StartReceiver().Ok());
        // The association is aborted instead of answered with success, which storescu reports with
        // a non-zero exit code.
        EXPECT_NE(Store({"-xi"}, {Sample("ct.dcm")}), 0);
        ASSERT_TRUE(WaitForReceiver());
        EXPECT_TRUE(receiver->StoreFailed());
        EXPECT_TRUE(StudyStateEntries().isEmpty());
        QStringList files = FiledFiles();
        // In the second case PID7 is the blocking file itself and is listed like a filed one.
        // Anything else would be a remnant of the object that failed.
        files.removeAll("PID7");
        EXPECT_TRUE(files.isEmpty()) << files.join(" ").toStdString();
        // The image is counted as received before filing is tried; the general message and the
        // precise reason follow in that order.
        EXPECT_TRUE(LogHasInOrder({"Received Image 0",
                                   "Unable to store the retrieved dataset in Image Root. This may be because Image "
                                   "Root is not accessible. Association aborted.",
                                   c.reason}));
        receiver.reset();
        // The next case needs the name back. Where no such file exists, remove() returns false and
        // changes nothing.
        QFile::remove(root + "/PID7");
    }
}

TEST_F(StoreSCPTest, MissingStudyStateFolderIsLoggedAndTheObjectsStay)
{
    WriteSampleObject(Sample("ct.dcm"), SampleObject(), EXS_LittleEndianExplicit);
    // SetUp made this folder, so it has to be taken away before the receiver starts.
    ASSERT_TRUE(QDir(root + "/(ServerStatus)").removeRecursively());
    ASSERT_TRUE(StartReceiver().Ok());
    // The sender still gets success: the entry is extra to the filed object, and its failure does
    // not count as a failed store.
    ASSERT_EQ(Store({}, {Sample("ct.dcm")}), 0);
    ASSERT_TRUE(WaitForReceiver());
    EXPECT_EQ(FiledFiles().size(), 1);
    EXPECT_FALSE(receiver->StoreFailed());
    // The failure is written to the application log, a different file from the one LogMessages
    // reads. The text is searched for anywhere in it, since other messages may be there too.
    QFile applicationLog(CApplicationLog::GetInstance().FilePath(CApplicationLog::kApplicationLog));
    ASSERT_TRUE(applicationLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(applicationLog.readAll().contains("ERROR:CStoreSCP::StartThread:Failed to write AddItem file."));
}

TEST_F(StoreSCPTest, StopEndsAReceiverThatNeverGotAnAssociation)
{
    ASSERT_TRUE(StartReceiver().Ok());
    // No peer has connected yet, so the receiver must leave its wait because of this call. The
    // five seconds below are well under the usual twenty, so a slow stop fails the test.
    receiver->Stop();
    ASSERT_TRUE(WaitForReceiver(5000));
    EXPECT_EQ(state.running.load(), 0);
    EXPECT_TRUE(StudyStateEntries().isEmpty());
}

}  // namespace

}  // namespace fetchwell
