/*
 * Builds small DICOM objects from the fields of a SampleObject and reads filed ones back for
 * comparison. MakeSampleDataset is the common source: WriteSampleObject saves its data set as a
 * file, and EncodeWithEncapsulatedPixels replaces its pixel element with one assembled byte by
 * byte. The pixels follow from seed and size alone, so a test can compare ReadPixels of a filed
 * object with a new SamplePixels call.
 */
#include "SampleObjects.h"

#include "testsupport/TestSupport.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace fetchwell {

std::vector<quint16> SamplePixels(const SampleObject& object)
{
    // A generator seeded anew on every call repeats its samples. The values fill 12 bits, and the
    // default 32 by 24 object has 768 of them.
    std::mt19937 generator(unsigned(object.seed));
    std::uniform_int_distribution<int> value(0, 4095);
    std::vector<quint16> samples(std::size_t(object.columns) * std::size_t(object.rows));
    for (quint16& sample : samples)
        sample = quint16(value(generator));
    return samples;
}

std::unique_ptr<DcmDataset> MakeSampleDataset(const SampleObject& object)
{
    samplect::CtFields fields;
    fields.sopClassUid = object.sopClassUid;
    fields.sopInstanceUid = object.sopInstanceUid;
    // The study is the same for every sample; series and instance come from the object.
    fields.studyUid = "1.2.826.0.1.3680043.10.1321.6";
    fields.seriesUid = object.seriesUid;
    fields.modality = object.modality;
    fields.patientId = object.patientId;
    fields.patientName = object.patientName;
    fields.studyDate = object.studyDate;
    fields.manufacturer = object.manufacturer;
    fields.stationName = object.stationName;
    fields.characterSet = object.characterSet;
    fields.columns = object.columns;
    fields.rows = object.rows;
    const std::vector<quint16> pixels = SamplePixels(object);
    auto dataset = samplect::makeCtDataset(fields, pixels.data(), pixels.size());
    // The values of the integrity stamp beyond the builder's.
    dataset->putAndInsertString(DCM_PatientBirthDate, "19700101");
    dataset->putAndInsertString(DCM_AcquisitionTime, "101500");
    dataset->putAndInsertString(DCM_ManufacturerModelName, "Model 1");
    dataset->putAndInsertString(DCM_DistanceSourceToDetector, "700.5");
    return dataset;
}

QByteArray EncodeDataset(DcmDataset& dataset, E_TransferSyntax transferSyntax)
{
    // All calls share this scratch file, and the next one overwrites it. A data set saved without
    // a DcmFileFormat around it gets no meta header, which is what a peer sends.
    const QString path = testsupport::sandboxDir() + "/encoded-dataset.bin";
    const OFCondition result = dataset.saveFile(path.toUtf8().constData(), transferSyntax);
    EXPECT_TRUE(result.good()) << result.text();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray EncodeWithEncapsulatedPixels(const SampleObject& object, E_TransferSyntax transferSyntax,
                                        const std::vector<QByteArray>& fragments)
{
    std::unique_ptr<DcmDataset> dataset = MakeSampleDataset(object);
    // remove() hands the element over to the caller, who has to delete it. Left in, it would stand
    // before the encapsulated one as a second Pixel Data.
    delete dataset->remove(DCM_PixelData);
    // Tag, four length bytes, value, all little endian: a 6-byte fragment becomes FE FF 00 E0 06
    // 00 00 00 and its bytes. Nothing is padded, so fragments should have the even length DICOM
    // asks for.
    const auto item = [](quint16 element, const QByteArray& value) {
        const quint32 length = quint32(value.size());
        return QByteArray::fromHex("feff") + char(element & 0xFF) + char(element >> 8) + char(length & 0xFF)
            + char((length >> 8) & 0xFF) + char((length >> 16) & 0xFF) + char(length >> 24) + value;
    };
    // The header is (7FE0,0010), OB, two reserved bytes and the undefined length. That is Explicit
    // VR Little Endian, so `transferSyntax` has to be encoded that way too.
    QByteArray bytes = EncodeDataset(*dataset, transferSyntax) + QByteArray::fromHex("e07f1000" "4f420000" "ffffffff")
        + item(0xE000, QByteArray());
    for (const QByteArray& fragment : fragments)
        bytes += item(0xE000, fragment);
    // An undefined length needs this sequence delimiter to mark the end.
    return bytes + item(0xE0DD, QByteArray());
}

void WriteSampleObject(const QString& path, const SampleObject& object, E_TransferSyntax transferSyntax)
{
    // DcmFileFormat copies the data set, so the temporary may die at the end of this line.
    DcmFileFormat file(MakeSampleDataset(object).get());
    const OFCondition result = file.saveFile(path.toUtf8().constData(), transferSyntax);
    // A failed ASSERT leaves this function only; the calling test runs on.
    ASSERT_TRUE(result.good()) << result.text();
}

std::vector<quint16> ReadPixels(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(path.toUtf8().constData()).bad())
        return {};
    // Decoders are registered for the whole process, and chooseRepresentation needs them for
    // compressed pixels. The decoded samples stay in the data set after the cleanup.
    DJDecoderRegistration::registerCodecs();
    const bool decoded = file.getDataset()->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good();
    DJDecoderRegistration::cleanup();
    const Uint16* samples = nullptr;
    unsigned long count = 0;
    if (!decoded || file.getDataset()->findAndGetUint16Array(DCM_PixelData, samples, &count).bad())
        return {};
    return std::vector<quint16>(samples, samples + count);
}

QByteArray ReadValue(const QString& path, quint16 group, quint16 element)
{
    DcmFileFormat file;
    OFString value;
    // Several values come back joined by backslashes. A file that cannot be loaded gives the same
    // empty result as an absent element.
    if (file.loadFile(path.toUtf8().constData()).good())
        file.getDataset()->findAndGetOFStringArray(DcmTagKey(group, element), value);
    return QByteArray(value.c_str());
}

E_TransferSyntax ReadTransferSyntax(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(path.toUtf8().constData()).bad())
        return EXS_Unknown;
    // The syntax the file was read in, whatever representation is chosen later.
    return file.getDataset()->getOriginalXfer();
}

}  // namespace fetchwell
