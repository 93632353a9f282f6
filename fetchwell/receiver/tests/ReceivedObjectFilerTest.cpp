// Filing without a network peer: received data sets handed to the filer as the
// receiver hands them over, and the filed files read back with DCMTK.

#include "SampleObjects.h"

#include "common/dicom/PrivateDictionary.h"
#include "fetchwell/receiver/DicomFileWriter.h"
#include "fetchwell/receiver/FiledInstances.h"
#include "fetchwell/receiver/ReceivedObjectFiler.h"
#include "fetchwell/receiver/SeriesFolder.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>

using common::RegisterPrivateTags;

namespace fetchwell {

namespace {

// The tests here hand messages straight to ReceivedObjectFiler::File(): Received() wraps a data
// set in a message, File() writes below root, and FiledFiles() shows what is there afterwards.
// Only root is emptied before each test. Other files in the sandbox, such as outside.dcm, outlive
// a test, so a test that uses one has to write it anew.
class ReceivedObjectFilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPrivateTags();
        // The sandbox is the process's: a root left by an earlier test starts over.
        root = testsupport::sandboxDir() + QStringLiteral("/ImageRoot");
        // removeRecursively() also returns true for a folder that does not exist, so the very
        // first test gets through here. A root that could only be partly emptied stops the test
        // before any file is counted.
        ASSERT_TRUE(QDir(root).removeRecursively() && QDir().mkpath(root));
    }

    // The data set as the receiver hands it over: the command announces the data set's
    // own SOP Class and Instance UIDs unless told otherwise.
    static DicomMessage Received(std::unique_ptr<DcmDataset> dataset, E_TransferSyntax transferSyntax)
    {
        DicomMessage message;
        OFString sopClass, sopInstance;
        // A UID missing from the data set leaves its string empty, and the command then carries an
        // empty UID. The row with the empty data set therefore sets an instance UID of its own
        // afterwards.
        dataset->findAndGetOFString(DCM_SOPClassUID, sopClass);
        dataset->findAndGetOFString(DCM_SOPInstanceUID, sopInstance);
        message.hasCommand = true;
        message.command.affectedSopClassUid = sopClass.c_str();
        message.command.affectedSopInstanceUid = sopInstance.c_str();
        // In DICOM any value but 0x0101 announces that a data set follows the command, so 0 will
        // do.
        message.command.dataSetType = 0;
        message.abstractSyntax = sopClass.c_str();
        message.transferSyntax = transferSyntax;
        // The move comes last because the UIDs above are read through the same pointer. From here
        // on the message owns the data set.
        message.dataset = std::move(dataset);
        return message;
    }

    QStringList FiledFiles() const
    {
        QStringList files;
        // Hidden files are listed too, so a temporary file such as .0.dcm.part that is left behind
        // shows up as an extra entry. Linked folders are not entered, since FollowSymlinks is not
        // set.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        // The iterator promises no order; sorting lets a test compare the whole list.
        files.sort();
        return files;
    }

    QString root;
};

std::unique_ptr<DcmDataset> Loaded(const QString& path)
{
    DcmFileFormat file;
    EXPECT_TRUE(file.loadFile(path.toUtf8().constData()).good()) << path.toStdString();
    // The file object owns its data set and ends with this function, so the caller gets a copy. A
    // failed load is reported by the EXPECT above but still returns a data set, because ASSERT
    // cannot be used in a function that returns a value.
    return std::make_unique<DcmDataset>(*file.getDataset());
}

// An element of a file's meta information; empty when absent.
std::string MetaValue(const QString& path, const DcmTagKey& tag)
{
    // A file that cannot be loaded also gives an empty string, so the failure shows in the
    // caller's comparison.
    DcmFileFormat file;
    OFString value;
    if (file.loadFile(path.toUtf8().constData()).good())
        file.getMetaInfo()->findAndGetOFString(tag, value);
    return value.c_str();
}

SampleObject Dx()
{
    // JpegDx() compresses this object and the table takes its expected samples from
    // SamplePixels(Dx()), so both have to come from this one function to agree.
    SampleObject dx;
    dx.modality = "DX";
    dx.sopClassUid = UID_DigitalXRayImageStorageForPresentation;
    dx.columns = 64;
    dx.rows = 64;
    return dx;
}

// A DX object compressed by DCMTK's own tool, as a sender would hold it.
std::unique_ptr<DcmDataset> JpegDx(const QStringList& options)
{
    const QString folder = testsupport::sandboxDir() + "/jpeg";
    QDir().mkpath(folder);
    WriteSampleObject(folder + "/dx.dcm", Dx(), EXS_LittleEndianExplicit);
    // Without options dcmcjpeg compresses losslessly to JPEG Process 14 SV1, the syntax the DX
    // rows of the table name. The options "+fs", "1" limit a fragment to 1 kbyte, which splits a
    // larger frame over several items.
    EXPECT_EQ(testsupport::runProgram("dcmcjpeg", QStringList(options) << folder + "/dx.dcm" << folder + "/jpeg.dcm"),
              0);
    return Loaded(folder + "/jpeg.dcm");
}

// Samples of 32 bits in `frames` frames: twice the 16-bit words of a 16-bit object.
std::unique_ptr<DcmDataset> ThirtyTwoBitFrames(const SampleObject& object, int frames)
{
    SampleObject words = object;
    // The sample data set is built from 16-bit words, and a 32-bit sample takes two. With 3 frames
    // the object is made 6 times as high, which gives the words for 3 frames of the original
    // height. Rows is then set back to the height of one frame.
    words.rows *= 2 * frames;
    auto d = MakeSampleDataset(words);
    d->putAndInsertUint16(DCM_Rows, Uint16(object.rows));
    d->putAndInsertString(DCM_NumberOfFrames, QByteArray::number(frames).constData());
    d->putAndInsertUint16(DCM_BitsAllocated, 32);
    d->putAndInsertUint16(DCM_BitsStored, 32);
    // The high bit counts from zero, so 32 stored bits end at bit 31.
    d->putAndInsertUint16(DCM_HighBit, 31);
    return d;
}

// The data set as DCMTK reads it from the bytes.
std::unique_ptr<DcmDataset> Parsed(const QByteArray& bytes, E_TransferSyntax transferSyntax)
{
    DcmInputBufferStream stream;
    // The stream reads from the caller's bytes without copying them, so they have to stay alive
    // until the read is done.
    stream.setBuffer(bytes.constData(), offile_off_t(bytes.size()));
    // Without the end mark DCMTK would take the end of the buffer for a pause and report that it
    // waits for more data, and the read would not be good.
    stream.setEos();
    auto dataset = std::make_unique<DcmDataset>();
    dataset->transferInit();
    EXPECT_TRUE(dataset->read(stream, transferSyntax).good());
    dataset->transferEnd();
    return dataset;
}

// Each row builds a data set, wraps it in a message, lets the row alter the command or the root,
// and files it. The outcome is checked first; for a filed object the path, the transfer syntax,
// the writer's identity and the pixels follow.
TEST_F(ReceivedObjectFilerTest, FilesEachKindOfObjectOrSaysWhyNot)
{
    const SampleObject ct;
    const QByteArray folder = "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DcmDataset>()> make;
        E_TransferSyntax received;
        std::function<void(DicomMessage&, QString&)> change;  // to the command or the root
        FilingOutcome::Kind kind;
        quint16 status;
        QString file;  // relative to the root; "*" for the generated series folder
        E_TransferSyntax filed;
        // False where no file is expected or the object has no pixel data to compare.
        bool samePixels;
    };
    const auto none = [](DicomMessage&, QString&) {};
    const Case cases[] = {
        {"CT implicit: converted", [&] { return MakeSampleDataset(ct); }, EXS_LittleEndianImplicit, none,
         FilingOutcome::kFiled, kStoreSuccess, "PID7/20100315/*/0.dcm", EXS_JPEGProcess14SV1, true},
        {"CT explicit: as received", [&] { return MakeSampleDataset(ct); }, EXS_LittleEndianExplicit, none,
         FilingOutcome::kFiled, kStoreSuccess, folder + "0.dcm", EXS_LittleEndianExplicit, true},
        {"DX one fragment", [] { return JpegDx({}); }, EXS_JPEGProcess14SV1, none, FilingOutcome::kFiled,
         kStoreSuccess, "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/PAN.dcm", EXS_JPEGProcess14SV1, true},
        {"DX several fragments", [] { return JpegDx({"+fs", "1"}); }, EXS_JPEGProcess14SV1, none,
         FilingOutcome::kFiled, kStoreSuccess, folder + "PAN.dcm", EXS_JPEGProcess14SV1, true},
        {"no pixel data",
         [&] {
             auto d = MakeSampleDataset(ct);
             // remove() hands the element over to the caller, hence the delete. This row is
             // implicit like the converted ones but expects the folder named by the series UID:
             // only implicit objects with pixel data go to a generated folder here.
             delete d->remove(DCM_PixelData);
             return d;
         },
         EXS_LittleEndianImplicit, none, FilingOutcome::kFiled, kStoreSuccess, folder + "0.dcm",
         EXS_LittleEndianExplicit, false},
        {"short pixel data: filed uncompressed",
         [&] {
             auto d = MakeSampleDataset(ct);
             // Rows now claims one line more than Pixel Data holds. The words that did arrive are
             // expected unchanged in an explicit little endian file, yet still in a generated
             // folder.
             d->putAndInsertUint16(DCM_Rows, Uint16(ct.rows + 1));
             return d;
         },
         EXS_LittleEndianImplicit, none, FilingOutcome::kFiled, kStoreSuccess, "PID7/20100315/*/0.dcm",
         EXS_LittleEndianExplicit, true},
        {"CT implicit, 32 bits allocated, 3 frames: filed uncompressed", [&] { return ThirtyTwoBitFrames(ct, 3); },
         EXS_LittleEndianImplicit, none, FilingOutcome::kFiled, kStoreSuccess, "PID7/20100315/*/0.dcm",
         EXS_LittleEndianExplicit, true},
        {"CT implicit, 16 bits, 3 frames: converted",
         [&] {
             SampleObject tall = ct;
             // Three times the rows, with Rows set back below, makes the pixel data exactly three
             // frames long. In contrast to the 32-bit row above, this one is expected to be
             // compressed.
             tall.rows *= 3;
             auto d = MakeSampleDataset(tall);
             d->putAndInsertUint16(DCM_Rows, Uint16(ct.rows));
             d->putAndInsertString(DCM_NumberOfFrames, "3");
             return d;
         },
         EXS_LittleEndianImplicit, none, FilingOutcome::kFiled, kStoreSuccess, "PID7/20100315/*/0.dcm",
         EXS_JPEGProcess14SV1, true},
        {"other SOP Instance UID in the command", [&] { return MakeSampleDataset(ct); }, EXS_LittleEndianExplicit,
         [](DicomMessage& m, QString&) { m.command.affectedSopInstanceUid += "9"; }, FilingOutcome::kRefused,
         kStoreDataSetDoesNotMatchSopClass, "", EXS_Unknown, false},
        // DCMTK cannot write what it read: the object is refused, no image-root failure.
        {"encapsulated pixels in a native syntax",
         [&] { return Parsed(EncodeWithEncapsulatedPixels(ct, EXS_LittleEndianExplicit, {"frame"}),
                             EXS_LittleEndianExplicit); },
         EXS_LittleEndianExplicit, none, FilingOutcome::kRefused, kStoreCannotUnderstand, "", EXS_Unknown, false},
        {"empty data set", [] { return std::make_unique<DcmDataset>(); }, EXS_LittleEndianExplicit,
         [](DicomMessage& m, QString&) { m.command.affectedSopInstanceUid = "1.2.3"; }, FilingOutcome::kRefused,
         kStoreDataSetDoesNotMatchSopClass, "", EXS_Unknown, false},
        {"names made safe",
         [&] {
             SampleObject unsafe = ct;
             // Only the slash is replaced: "../x" becomes the single folder name ".._x", which
             // cannot lead out of the root.
             unsafe.patientId = "../x";
             return MakeSampleDataset(unsafe);
         },
         EXS_LittleEndianExplicit, none, FilingOutcome::kFiled, kStoreSuccess,
         ".._x/20100315/1.2.826.0.1.3680043.10.1321.7/0.dcm", EXS_LittleEndianExplicit, true},
        // A path through a regular file cannot be made by anyone, root included.
        {"root below a file", [&] { return MakeSampleDataset(ct); }, EXS_LittleEndianExplicit,
         [this](DicomMessage&, QString& rootFolder) {
             QFile blocker(root + "/blocker");
             // ASSERT leaves only the lambda, not the test, so the row goes on to File() even if
             // the blocker could not be made.
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             rootFolder = root + "/blocker/ImageRoot";
         },
         FilingOutcome::kNotFiled, kStoreCannotUnderstand, "", EXS_Unknown, false},
        {"patient folder is a file", [&] { return MakeSampleDataset(ct); }, EXS_LittleEndianExplicit,
         [this](DicomMessage&, QString&) {
             // A regular file now stands where the patient folder has to be made. FiledFiles()
             // lists it as "PID7", which is why that name is taken out of the list below.
             QFile blocker(root + "/PID7");
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         FilingOutcome::kNotFiled, kStoreCannotUnderstand, "", EXS_Unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() runs once for the whole table. A file left by the row before would break the
        // count of one and could push 0.dcm on to the next number.
        ASSERT_TRUE(QDir(root).removeRecursively() && QDir().mkpath(root));
        // A new filer for each row keeps anything it remembers about filed objects from reaching
        // the next row.
        ReceivedObjectFiler filer;
        DicomMessage message = Received(c.make(), c.received);
        QString rootFolder = root;
        c.change(message, rootFolder);
        std::vector<quint16> sent;
        // The expected samples are copied before File() is called, because the pointer leads into
        // the data set that the filer is handed. In the JPEG rows the data set holds compressed
        // fragments instead of samples, so the expected values come from the generator. The 32-bit
        // row is compared as 16-bit words.
        if (c.samePixels) {
            const Uint16* samples = nullptr;
            unsigned long count = 0;
            message.dataset->findAndGetUint16Array(DCM_PixelData, samples, &count);
            if (c.received == EXS_JPEGProcess14SV1)
                sent = SamplePixels(Dx());
            else
                sent.assign(samples, samples + count);
        }
        const FilingOutcome outcome = filer.File(message, 0, rootFolder);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.status, c.status);
        // Every object of the table that is not filed failed on the file system below the root.
        EXPECT_EQ(outcome.rootFailed, c.kind == FilingOutcome::kNotFiled);
        QStringList files = FiledFiles();
        // Only the blocking files themselves have these bare names; a filed object has a longer
        // relative path and stays in the list.
        files.removeAll("PID7");
        files.removeAll("blocker");
        if (c.file.isEmpty()) {
            EXPECT_TRUE(files.isEmpty()) << files.join(" ").toStdString();
            EXPECT_FALSE(outcome.reason.isEmpty());
            // Nothing was filed, so there is no path for the checks below to look at.
            continue;
        }
        ASSERT_EQ(files.size(), 1) << files.join(" ").toStdString();
        const QString file = c.file.contains('*') ? c.file.section('*', 0, 0) + files[0].section('/', 2, 2)
                + c.file.section('*', 1) : c.file;
        EXPECT_EQ(files[0], file);
        EXPECT_EQ(outcome.path, root + "/" + files[0]);
        EXPECT_EQ(outcome.seriesFolder, root + "/" + files[0].section('/', 0, 2));
        EXPECT_EQ(ReadTransferSyntax(outcome.path), c.filed);
        // The file names this receiver as its writer, whichever way it was written.
        EXPECT_EQ(MetaValue(outcome.path, DCM_ImplementationClassUID), ImplementationClassUid());
        EXPECT_EQ(MetaValue(outcome.path, DCM_ImplementationVersionName), ImplementationVersionName());
        if (c.samePixels) {
            // This holds for the rows filed as JPEG as well, so the conversion has to be lossless.
            EXPECT_EQ(ReadPixels(outcome.path), sent);
        }
    }
}

TEST_F(ReceivedObjectFilerTest, PlantedLinksAreNeitherFollowedNorReplaced)
{
    const SampleObject ct;
    const QString series = root + "/PID7/20100315/1.2.826.0.1.3680043.10.1321.7";
    // The series folder is made in advance under the name the filer will work out, so that the
    // links are in place before the first object arrives.
    ASSERT_TRUE(QDir().mkpath(series));
    const QString outside = testsupport::sandboxDir() + "/outside.dcm";
    {
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("keep");
    }
    // At the temporary name, at the file's own name, and at the next one.
    ASSERT_TRUE(QFile::link(outside, series + "/.0.dcm.part"));
    ASSERT_TRUE(QFile::link(outside, series + "/0.dcm"));
    // The target of this link does not exist. A check that follows links would take 1.dcm for a
    // free name, and writing through it would create nowhere.dcm, which is looked for below.
    ASSERT_TRUE(QFile::link(testsupport::sandboxDir() + "/nowhere.dcm", series + "/1.dcm"));

    ReceivedObjectFiler filer;
    DicomMessage message = Received(MakeSampleDataset(ct), EXS_LittleEndianExplicit);
    const FilingOutcome outcome = filer.File(message, 0, root);
    ASSERT_EQ(outcome.kind, FilingOutcome::kFiled) << outcome.reason.toStdString();
    // The number starts at 0; 0.dcm and 1.dcm are both taken by links, the second although it
    // leads nowhere, so the object ends up in 2.dcm.
    EXPECT_EQ(outcome.path, series + "/2.dcm");
    EXPECT_EQ(ReadPixels(outcome.path), SamplePixels(ct));
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "keep");
    EXPECT_FALSE(QFileInfo::exists(testsupport::sandboxDir() + "/nowhere.dcm"));
    for (const char* link : {"/.0.dcm.part", "/0.dcm", "/1.dcm"})
        EXPECT_TRUE(QFileInfo(series + link).isSymLink()) << link;

    // A series folder that is itself a link is not entered.
    const QString elsewhere = testsupport::sandboxDir() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The parents are made again but the series folder is not, because QFile::link() fails if the
    // name already exists.
    ASSERT_TRUE(QDir(root + "/PID7").removeRecursively() && QDir().mkpath(root + "/PID7/20100315"));
    ASSERT_TRUE(QFile::link(elsewhere, series));
    DicomMessage again = Received(MakeSampleDataset(ct), EXS_LittleEndianExplicit);
    const FilingOutcome refused = filer.File(again, 1, root);
    // The outcome is kNotFiled and not kRefused: the obstacle is in the image root, while the
    // object is as good as the one filed before.
    EXPECT_EQ(refused.kind, FilingOutcome::kNotFiled);
    EXPECT_TRUE(refused.reason.contains("is not a folder")) << refused.reason.toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// A series retrieved again: each object that is filed already takes the place of its
// file, whatever number it arrives as; a new object never takes another's file.
TEST_F(ReceivedObjectFilerTest, AnObjectFiledAgainReplacesItsFileANewOneTakesTheNextNumber)
{
    const QString series = root + "/PID7/20100315/1.2.826.0.1.3680043.10.1321.7";
    // The instance tells objects apart and the seed tells versions of one object apart, so the
    // pixels read at the end show which version a file holds.
    auto object = [](const char* instance, int seed) {
        SampleObject o;
        o.sopInstanceUid = QByteArray("1.2.826.0.1.3680043.10.1321.7.") + instance;
        o.seed = seed;
        return o;
    };
    auto file = [this](ReceivedObjectFiler& filer, const SampleObject& o, int index) {
        DicomMessage message = Received(MakeSampleDataset(o), EXS_LittleEndianExplicit);
        const FilingOutcome outcome = filer.File(message, index, root);
        EXPECT_EQ(outcome.kind, FilingOutcome::kFiled) << outcome.reason.toStdString();
        return QFileInfo(outcome.path).fileName();
    };
    {
        // The scope ends the first filer. The second one below starts afresh and has to find out
        // from the files on disk which instance each of them holds.
        ReceivedObjectFiler first;
        EXPECT_EQ(file(first, object("1", 1), 0), "0.dcm");
        EXPECT_EQ(file(first, object("2", 2), 1), "1.dcm");
        EXPECT_EQ(file(first, object("2", 3), 2), "1.dcm");  // sent twice in one association
    }
    // A file of the same instance that is only reached through a link is not replaced.
    const QString outside = testsupport::sandboxDir() + "/outside.dcm";
    WriteSampleObject(outside, object("3", 9), EXS_LittleEndianExplicit);
    ASSERT_TRUE(QFile::link(outside, series + "/7.dcm"));
    {
        // This file takes up number 5 without holding an instance, so it may be neither replaced
        // nor allowed to stop the search.
        QFile junk(series + "/5.dcm");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not DICOM");
    }

    ReceivedObjectFiler second;
    // Instances 2 and 1 arrive in the opposite order, and each still goes to its old file.
    // Instance 4 is new and arrives as 0: 0.dcm and 1.dcm are taken, so it gets 2.dcm. Instance 3
    // arrives as 5, finds the foreign file there and gets 6.dcm; 7.dcm holds the same instance but
    // is only a link.
    EXPECT_EQ(file(second, object("2", 4), 0), "1.dcm");
    EXPECT_EQ(file(second, object("1", 5), 1), "0.dcm");
    EXPECT_EQ(file(second, object("4", 6), 0), "2.dcm");
    EXPECT_EQ(file(second, object("3", 7), 5), "6.dcm");

    // The complete list also shows that no temporary file is left and that the foreign file and
    // the link are still there.
    EXPECT_EQ(FiledFiles(), QStringList({"PID7/20100315/1.2.826.0.1.3680043.10.1321.7/0.dcm",
                                         "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/1.dcm",
                                         "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/2.dcm",
                                         "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/5.dcm",
                                         "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/6.dcm",
                                         "PID7/20100315/1.2.826.0.1.3680043.10.1321.7/7.dcm"}));
    EXPECT_EQ(ReadPixels(series + "/0.dcm"), SamplePixels(object("1", 5)));
    EXPECT_EQ(ReadPixels(series + "/1.dcm"), SamplePixels(object("2", 4)));
    EXPECT_EQ(ReadPixels(series + "/2.dcm"), SamplePixels(object("4", 6)));
    EXPECT_EQ(ReadPixels(series + "/6.dcm"), SamplePixels(object("3", 7)));
    EXPECT_TRUE(QFileInfo(series + "/7.dcm").isSymLink());
    // Seed 9 is the version written at the start; seed 7 here would mean that the filer had
    // written through the link.
    EXPECT_EQ(ReadPixels(outside), SamplePixels(object("3", 9)));
}

// The instance a filed file holds is read from its meta information alone; a cut or
// foreign file holds none.
TEST(FiledInstanceUid, ReadFromTheMetaInformationOrNone)
{
    const QString path = testsupport::sandboxDir() + "/instance.dcm";
    const SampleObject object;
    WriteSampleObject(path, object, EXS_LittleEndianImplicit);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // The first match is the UID in the meta information, which comes before the data set. uidEnd
    // is the offset just behind its last character.
    const qsizetype uidEnd = whole.indexOf(object.sopInstanceUid) + object.sopInstanceUid.size();
    // After the 128-byte preamble and "DICM" comes an element header whose length field is ffff,
    // 65535, with only three bytes of value behind it. A reader that trusted the length would run
    // past the end of the file.
    const QByteArray longLength = whole.left(132) + QByteArray::fromHex("020003005549ffff") + "1.2";
    const std::pair<const char*, QByteArray> cases[] = {
        {"whole file", whole},
        {"meta information only", whole.left(uidEnd + 1)},
        {"cut in the UID", whole.left(uidEnd - 1)},
        {"no DICM", QByteArray(whole).replace(128, 4, "DICN")},
        {"length past the end", longLength},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : cases) {
        const QString cut = testsupport::sandboxDir() + "/cut.dcm";
        QFile out(cut);
        // All cases share one file name; without truncation a short case would keep the tail of
        // the longer one before it.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        // Closing writes the buffered bytes out before the file is opened again by its descriptor.
        out.close();
        const platform::FileDescriptor fd(::open(QFile::encodeName(cut).constData(), O_RDONLY | O_CLOEXEC));
        // One byte beyond the UID is enough, and no data set is needed: uidEnd + 1 bytes yield the
        // UID, uidEnd - 1 bytes yield nothing. The hand-made file has 132 + 8 + 3 = 143 bytes and
        // falls short as well, and the "DICN" file fails on its marker despite its full length.
        const bool holdsIt = bytes.size() > uidEnd && bytes.mid(128, 4) == "DICM";
        EXPECT_EQ(ReadFiledInstanceUid(fd.get()), holdsIt ? object.sopInstanceUid : QByteArray()) << what;
    }
}

// Plain numbers count up; another name first gets "_1", and then that suffix counts up. The
// function is given a name and no folder, so it cannot tell whether its result is free, and a
// caller has to test each candidate.
TEST(SeriesFolderNames, ATakenNameMovesOnToTheNextFreeOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.dcm", "1.dcm"}, {"41.dcm", "42.dcm"}, {"PAN.dcm", "PAN_1.dcm"}, {"PAN_1.dcm", "PAN_2.dcm"}};
    for (const auto& [taken, next] : cases)
        EXPECT_EQ(NextFreeCandidate(QString::fromLatin1(taken)), QString::fromLatin1(next)) << taken;
}

// A compressor whose streams have an odd length, as a JPEG stream may.
quint32 ThreeByteStreams(const quint16*, std::vector<quint8>& out, int, int, int)
{
    out = {0xFF, 0xD8, 0xD9};
    // The return value agrees with the number of bytes put in out; the padding to an even length
    // is left to the filer.
    return 3;
}

TEST_F(ReceivedObjectFilerTest, OddLengthFramesArePaddedToEvenItems)
{
    SampleObject ct;
    ct.rows *= 2;
    auto dataset = MakeSampleDataset(ct);
    dataset->putAndInsertUint16(DCM_Rows, Uint16(ct.rows / 2));
    dataset->putAndInsertString(DCM_NumberOfFrames, "2");
    ReceivedObjectFiler filer(&ThreeByteStreams);
    // Implicit little endian with pixel data is what leads to compression. As explicit little
    // endian the object would be filed as received and the compressor passed in above would play
    // no part.
    DicomMessage message = Received(std::move(dataset), EXS_LittleEndianImplicit);
    const FilingOutcome outcome = filer.File(message, 0, root);
    ASSERT_EQ(outcome.kind, FilingOutcome::kFiled) << outcome.reason.toStdString();
    QFile file(outcome.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Pixel Data of undefined length, the offset table (two frames of 8 + 4 bytes), two
    // items of four bytes (three and a zero pad byte), the delimiter: the file's end.
    const QByteArray expected = QByteArray::fromHex("e07f10004f420000ffffffff"
                                                    "feff00e008000000" "00000000" "0c000000"
                                                    "feff00e004000000" "ffd8d900"
                                                    "feff00e004000000" "ffd8d900"
                                                    "feffdde000000000");
    // Comparing only the end keeps the check independent of the meta information and the other
    // elements. It relies on Pixel Data being the last element of the sample object.
    EXPECT_TRUE(bytes.endsWith(expected)) << bytes.right(expected.size()).toHex().toStdString();
}

}  // namespace

}  // namespace fetchwell
