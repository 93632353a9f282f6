// Conversion of received objects: UIDs, the CT edits, the transfer-syntax switch and the
// JPEG Lossless pixel data appended to a written file, read back with DCMTK.

#include "common/app/CommonConstants.h"
#include "common/app/RuntimeClass.h"
#include "common/dicom/DcmConv.h"
#include "testsupport/TestSupport.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

using common::CDcmConv;
using common::CFrameArray;
using common::CRuntimeObject;
using common::FileMetaRecord;
using common::FindRuntimeClass;
using common::GenerateSopInstanceUid;
using common::GenerateUid;
using common::RuntimeClass;
using common::UidClock;

namespace {

// The expected UIDs put their first number directly behind this prefix, so it has to end with a
// dot. Tests cut it off by its length before splitting the rest into parts.
const QString kRoot = QString::fromLatin1(common::kUidRoot);

// The fixed seed repeats the same samples on each run. Noise over the full 16-bit range lets
// neighbouring samples differ by up to 65535, which is hard input for a predictive lossless coder.
std::vector<Uint16> Noise(std::size_t count)
{
    std::mt19937 generator(11);
    std::uniform_int_distribution<int> value(0, 65535);
    std::vector<Uint16> samples(count);
    for (Uint16& sample : samples)
        sample = Uint16(value(generator));
    return samples;
}

// Builds one data set whose samples for all frames lie in a single array, e.g. 33 x 17 x 3 = 1683
// values. Patient Orientation is added on purpose: the CT tests expect it to be removed, the DX
// test expects it to stay.
std::unique_ptr<DcmDataset> MakeObject(const char* modality, Uint16 columns, Uint16 rows, int frames)
{
    samplect::CtFields fields;
    fields.sopInstanceUid = "1.2.3.4.5";
    fields.seriesUid = "1.2.3.4";
    fields.modality = modality;
    fields.stationName = "ABCD";
    fields.columns = columns;
    fields.rows = rows;
    fields.bitsStored = 16;
    const std::vector<Uint16> samples = Noise(std::size_t(columns) * rows * std::size_t(frames));
    auto dataset = samplect::makeCtDataset(fields, samples.data(), samples.size());
    dataset->putAndInsertString(DCM_PatientOrientation, "L\\P");
    // Number of Frames is written only for multi-frame objects, so the one-frame cases also cover
    // a conversion where this helper has not set it.
    if (frames > 1)
        dataset->putAndInsertString(DCM_NumberOfFrames, QByteArray::number(frames).constData());
    return dataset;
}

// Returns all values of the element joined with backslashes. The status is dropped, so a missing
// element and an empty one both give an empty string; a test that must tell them apart also asks
// tagExists.
OFString Text(DcmDataset& dataset, const DcmTagKey& tag)
{
    OFString value;
    dataset.findAndGetOFStringArray(tag, value);
    return value;
}

// "ABCD" gives 132 because only the first and third units count: 65 + 67. The sequence number 77
// is filled up on the left with nines to ten digits, 9999999977.
TEST(GenerateUid, SumsEverySecondUnitAndPadsWithNines)
{
    const QString sop = GenerateUid(2, QStringLiteral("ABCD"), 77);
    ASSERT_TRUE(sop.startsWith(kRoot + QStringLiteral("132.")));
    EXPECT_TRUE(sop.endsWith(QStringLiteral(".9999999977")));
    const QStringList tail = sop.mid(kRoot.size()).split(QChar(u'.'));
    ASSERT_EQ(tail.size(), 3);
    EXPECT_GE(tail[1].size(), 10);

    // Kind 1 ends in two second counts, one from 2000 and one from 1999, so the last is larger by
    // the 365 days of 1999. The check allows an hour less. An empty station sums to 0.
    const QString series = GenerateUid(1, QString(), 0);
    const QStringList seriesTail = series.mid(kRoot.size()).split(QChar(u'.'));
    ASSERT_EQ(seriesTail.size(), 3);
    EXPECT_EQ(seriesTail[0], QStringLiteral("0"));
    // A year lies between the two reference times.
    EXPECT_GT(seriesTail[2].toLongLong() - seriesTail[1].toLongLong(), 365LL * 86400 - 3600);
    EXPECT_EQ(GenerateUid(3, QStringLiteral("A"), 5).mid(kRoot.size()).split(QChar(u'.')).size(), 2);
    // The sequence number 1 << 30 is 1073741824 and already fills ten digits; with a long station
    // name the UID must still keep to DICOM's limit of 64 characters.
    EXPECT_LE(GenerateSopInstanceUid(QStringLiteral("STATION-NAME-16C"), 1 << 30).size(), 64);
}

// A clock before 2000 or after 2068 (past the signed 32-bit seconds) still gives
// valid UIDs: digits only, at most 64 characters.
TEST(GenerateUid, AnyClockGivesAValidUid)
{
    // A part is either a lone 0 or starts with 1 to 9, as DICOM forbids leading zeros. A minus
    // sign fails the match too, which matters for 1998, where both reference times lie after the
    // clock.
    static const QRegularExpression grammar(QStringLiteral(R"(^(0|[1-9][0-9]*)(\.(0|[1-9][0-9]*))*$)"));
    const QTimeZone utc(0);
    const QDateTime moments[] = {
        QDateTime(QDate(1998, 6, 1), QTime(12, 0), utc),
        QDateTime(QDate(2069, 7, 1), QTime(12, 0), utc),
        QDateTime(QDate(2200, 1, 1), QTime(0, 0), utc),
    };
    for (const QDateTime& moment : moments) {
        SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
        // The lambda keeps its own copy of the moment and returns it on each call, so the result
        // does not depend on the machine's clock or time zone.
        const UidClock clock{[moment] { return moment; }, utc};
        for (int kind : {1, 2}) {
            // The sequence number is negative on purpose: its sign must not end up in the UID.
            const QString uid = GenerateUid(kind, QStringLiteral("STATION"), -5, clock);
            EXPECT_TRUE(uid.size() <= 64 && grammar.match(uid).hasMatch()) << uid.toStdString();
        }
    }
    const QDateTime in2069(QDate(2069, 7, 1), QTime(12, 0), utc);
    const UidClock clock{[in2069] { return in2069; }, utc};
    // Noon on 1 July 2069 is 25384.5 days after the start of 2000, or 2193220800 seconds, more
    // than the signed 32-bit maximum 2147483647. The count from 1999 is 31536000 larger,
    // 2224756800. "AB" sums to 65 because the second unit is skipped.
    const qint64 since2000 = QDateTime(QDate(2000, 1, 1), QTime(0, 0), utc).secsTo(in2069);
    const qint64 since1999 = QDateTime(QDate(1999, 1, 1), QTime(0, 0), utc).secsTo(in2069);
    EXPECT_EQ(GenerateUid(1, QStringLiteral("AB"), 0, clock),
              kRoot + "65." + QString::number(since2000) + "." + QString::number(since1999));
}

TEST(DcmConv, ImplicitDxBecomesExplicitWithNewUidsAndNoCtEdits)
{
    auto dataset = MakeObject("DX", 4, 4, 1);
    FileMetaRecord meta;
    meta.transferSyntax = EXS_LittleEndianImplicit;
    CDcmConv conv;
    // The first argument becomes the Series Instance UID, while the SOP Instance UID is generated
    // from the station name and the sequence number 41.
    ASSERT_EQ(conv.ConvertLittleEndian(QStringLiteral("1.2.9.9"), *dataset, meta, 41), 0);
    EXPECT_EQ(meta.transferSyntax, EXS_LittleEndianExplicit);
    EXPECT_EQ(Text(*dataset, DCM_SeriesInstanceUID), "1.2.9.9");
    const OFString sop = Text(*dataset, DCM_SOPInstanceUID);
    // The station "ABCD" sums to 132; the sequence number 41 is padded with nines.
    const QRegularExpression form(QRegularExpression::escape(kRoot) + QStringLiteral(R"(132\.[0-9]{10}\.9999999941$)"));
    EXPECT_TRUE(form.match(QString::fromLatin1(sop.c_str())).hasMatch()) << sop;
    // The file meta header and the data set must name the same instance, so the conversion has to
    // update both with the one new UID.
    EXPECT_EQ(meta.mediaStorageSopInstanceUid, std::string(sop.c_str()));
    // The CT edits would remove Patient Orientation and add Patient Position. For DX neither may
    // happen, and the pixel data stays in the data set, unlike in the lossless conversion.
    EXPECT_TRUE(dataset->tagExists(DCM_PatientOrientation));
    EXPECT_FALSE(dataset->tagExists(DCM_PatientPosition));
    EXPECT_TRUE(dataset->tagExists(DCM_PixelData));
}

// An orientation of six numbers is kept character for character, without reformatting; any of the
// other inputs tried here is replaced by the default axial one. The remaining CT edits are the
// same whichever way the orientation goes.
TEST(DcmConv, CtEditsKeepAUsableOrientationOnly)
{
    const char* defaultOrientation = "1.000000\\0.000000\\0.000000\\0.000000\\1.000000\\0.000000";
    struct Case { const char* name; const char* orientation; const char* expected; };
    const Case cases[] = {
        {"single digits", "1\\0\\0\\0\\1\\0", "1\\0\\0\\0\\1\\0"},
        {"one decimal place", "1.0\\0.0\\0.0\\0.0\\1.0\\0.0", "1.0\\0.0\\0.0\\0.0\\1.0\\0.0"},
        {"five values", "1\\0\\0\\0\\1", defaultOrientation},
        {"not numbers", "a\\b\\c\\d\\e\\f", defaultOrientation},
        {"absent", nullptr, defaultOrientation},
    };
    for (const Case& c : cases) {
        auto dataset = MakeObject("CT", 4, 4, 1);
        // A null entry means that the case puts no orientation into the object, which an empty
        // string would not express.
        if (c.orientation)
            dataset->putAndInsertString(DCM_ImageOrientationPatient, c.orientation);
        FileMetaRecord meta;
        meta.transferSyntax = EXS_LittleEndianImplicit;
        CDcmConv conv;
        ASSERT_EQ(conv.ConvertLittleEndian(QStringLiteral("1.2.9"), *dataset, meta, 1), 0) << c.name;
        EXPECT_EQ(Text(*dataset, DCM_ImageOrientationPatient), c.expected) << c.name;
        // Patient Position must be present but empty. Text alone cannot show that, as it returns
        // an empty string for a missing element as well.
        EXPECT_TRUE(dataset->tagExists(DCM_PatientPosition)) << c.name;
        EXPECT_EQ(Text(*dataset, DCM_PatientPosition), "") << c.name;
        EXPECT_FALSE(dataset->tagExists(DCM_PatientOrientation)) << c.name;
    }
}

// Shares the target path and the order of steps of a lossless conversion: convert, save the data
// set without its pixels, then append the compressed frames to that file. The payload goes last
// because it is added to an existing file.
class LosslessConversion : public ::testing::Test {
protected:
    // Converts, writes the file without Pixel Data and appends the payload.
    bool ConvertAndWrite(CDcmConv& converter, DcmDataset& dataset)
    {
        // The result reports only the conversion and the payload step. The expectations in between
        // record a failure but do not change the returned value.
        FileMetaRecord meta;
        meta.transferSyntax = EXS_LittleEndianImplicit;
        if (converter.ConvertLittleEndianToLossless(QStringLiteral("1.2.9"), dataset, meta, 3) != 0)
            return false;
        EXPECT_EQ(meta.transferSyntax, EXS_JPEGProcess14SV1);
        EXPECT_FALSE(dataset.tagExists(DCM_PixelData));
        // The file format object takes a deep copy of the data set by default, so the caller keeps
        // ownership of its own.
        DcmFileFormat file(&dataset);
        EXPECT_TRUE(file.saveFile(path.toUtf8().constData(), meta.transferSyntax).good());
        return converter.WriteDataPayLoad(path);
    }

    CDcmConv conv;
    // The file is written again for each case of a test. MissingFileGetsNoPayload relies on
    // nothing lying here when it starts.
    QString path = testsupport::sandboxDir() + QStringLiteral("/converted.dcm");
};

// The encapsulated Pixel Data as read back: an offset table whose entries point at
// the fragments, one even-length fragment per frame, every frame bit-exact.
void ExpectFramesDecodeBitExact(const QString& path, DcmDataset& sent, unsigned long frames)
{
    // A failed ASSERT leaves only this function, not the calling test, which then goes on with its
    // next case.
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    DcmDataset& read = *file.getDataset();
    EXPECT_EQ(read.getOriginalXfer(), EXS_JPEGProcess14SV1);

    DcmElement* element = nullptr;
    ASSERT_TRUE(read.findAndGetElement(DCM_PixelData, element).good());
    DcmPixelSequence* sequence = nullptr;
    // This fetches the representation that was loaded and decodes nothing. The sequence still
    // belongs to the pixel element and must not be deleted here.
    ASSERT_TRUE(static_cast<DcmPixelData*>(element)->getEncapsulatedRepresentation(EXS_JPEGProcess14SV1, nullptr,
                                                                                  sequence).good());
    // Item 0 is the offset table, so three frames give four items. The table holds four bytes per
    // frame, 2800 for 700 frames.
    ASSERT_EQ(sequence->card(), frames + 1);
    DcmPixelItem* table = nullptr;
    sequence->getItem(table, 0);
    ASSERT_EQ(table->getLength(), 4 * frames);
    Uint8* offsets = nullptr;
    table->getUint8Array(offsets);
    // Offsets count from the first fragment's item tag, so the first entry is 0. Each fragment
    // adds its length and 8 bytes for its tag and length field: after a fragment of 100 bytes the
    // next entry must be 108.
    Uint32 expectedOffset = 0;
    for (unsigned long i = 1; i < sequence->card(); ++i) {
        DcmPixelItem* fragment = nullptr;
        sequence->getItem(fragment, i);
        EXPECT_EQ(fragment->getLength() % 2, 0u);
        const Uint8* entry = offsets + 4 * (i - 1);
        // The entry is put together from little-endian bytes by hand. The top byte is widened to
        // Uint32 first, since shifting a promoted int by 24 could reach its sign bit.
        EXPECT_EQ(Uint32(entry[0] | entry[1] << 8 | entry[2] << 16 | Uint32(entry[3]) << 24), expectedOffset);
        expectedOffset += 8 + fragment->getLength();
    }

    // DCMTK can leave the JPEG syntax only while a decoder is registered. The decoded samples are
    // kept in the data set, so they can be read after the cleanup.
    DJDecoderRegistration::registerCodecs();
    ASSERT_TRUE(read.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good());
    DJDecoderRegistration::cleanup();
    const Uint16* decoded = nullptr;
    const Uint16* expected = nullptr;
    unsigned long decodedCount = 0;
    unsigned long expectedCount = 0;
    ASSERT_TRUE(read.findAndGetUint16Array(DCM_PixelData, decoded, &decodedCount).good());
    ASSERT_TRUE(sent.findAndGetUint16Array(DCM_PixelData, expected, &expectedCount).good());
    // The counts must agree before the comparison, because std::equal takes its length from the
    // decoded side alone and would otherwise read past the expected samples.
    ASSERT_EQ(decodedCount, expectedCount);
    EXPECT_TRUE(std::equal(decoded, decoded + decodedCount, expected));
}

// Frames compress side by side and go out in as many writes as the system needs: 700
// frames are more pieces than one write takes.
TEST_F(LosslessConversion, EveryFrameDecodesBitExact)
{
    struct Case { Uint16 columns; Uint16 rows; int frames; };
    // The cases cover odd dimensions with a few frames, very many tiny frames and a single larger
    // one.
    for (const Case& c : {Case{33, 17, 3}, Case{5, 3, 700}, Case{64, 64, 1}}) {
        SCOPED_TRACE(c.frames);
        CDcmConv frameConv;
        auto original = MakeObject("CT", c.columns, c.rows, c.frames);
        // The copy has to be made before the conversion, which takes the Pixel Data out of the
        // original; without it nothing would be left to compare with.
        DcmDataset sent(*original);
        ASSERT_TRUE(ConvertAndWrite(frameConv, *original));
        EXPECT_EQ(frameConv.Frames().frames.size(), std::size_t(c.frames));
        ExpectFramesDecodeBitExact(path, sent, (unsigned long)c.frames);
    }
}

// The tasks read the frames out of the removed Pixel Data: a conversion dropped while
// they run must wait for them (the sanitizer build sees any read after the free).
TEST_F(LosslessConversion, DroppedConversionWaitsForItsCompression)
{
    // Whether the tasks are still running when the object goes is a matter of timing, so the test
    // makes three attempts with 40 frames of 128 x 128 samples each.
    for (int round = 0; round < 3; ++round) {
        auto dataset = MakeObject("CT", 128, 128, 40);
        FileMetaRecord meta;
        auto dropped = std::make_unique<CDcmConv>();
        ASSERT_EQ(dropped->ConvertLittleEndianToLossless(QStringLiteral("1.2.9"), *dataset, meta, 3), 0);
        dropped->StartCompression();
        // Nothing is asserted after this: the test passes when destruction returns and no invalid
        // read is reported.
        dropped.reset();
    }
}

TEST_F(LosslessConversion, ShortPixelDataIsRefusedWithoutReadingPastIt)
{
    auto dataset = MakeObject("CT", 16, 16, 1);
    // Rows now claim 17 x 16 = 272 samples where 256 exist, so the conversion must compare sizes
    // before it cuts out frames.
    dataset->putAndInsertUint16(DCM_Rows, 17);  // one row more than the samples hold
    FileMetaRecord meta;
    EXPECT_EQ(conv.ConvertLittleEndianToLossless(QStringLiteral("1.2.9"), *dataset, meta, 3), -1);
    EXPECT_TRUE(conv.Frames().frames.empty());

    auto noPixels = MakeObject("CT", 16, 16, 1);
    // remove detaches the element and hands it to the caller, who has to delete it.
    delete noPixels->remove(DCM_PixelData);
    EXPECT_EQ(conv.ConvertLittleEndianToLossless(QStringLiteral("1.2.9"), *noPixels, meta, 3), -1);
}

TEST_F(LosslessConversion, MissingFileGetsNoPayload)
{
    auto dataset = MakeObject("CT", 8, 8, 1);
    FileMetaRecord meta;
    // The conversion succeeds but the data set is deliberately not saved, so the payload has no
    // file to go to. It must not create one, as pixel data without a header would be no DICOM
    // file.
    ASSERT_EQ(conv.ConvertLittleEndianToLossless(QStringLiteral("1.2.9"), *dataset, meta, 3), 0);
    EXPECT_FALSE(conv.WriteDataPayLoad(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(FrameArray, CanBeCreatedByName)
{
    const CFrameArray owned;
    const RuntimeClass* runtimeClass = FindRuntimeClass("CFrameArray");
    // The pointers are compared: the lookup by name must lead to the very record that a directly
    // built object reports.
    ASSERT_EQ(runtimeClass, owned.GetRuntimeClass());
    EXPECT_EQ(runtimeClass->schema, 1);
    const std::unique_ptr<CRuntimeObject> created = runtimeClass->createObject();
    // The checked cast comes first, so that the static cast below is reached only with an object
    // of the right type.
    ASSERT_NE(dynamic_cast<CFrameArray*>(created.get()), nullptr);
    EXPECT_EQ(static_cast<CFrameArray*>(created.get())->bitsPerSample, 16);
}

}  // namespace
