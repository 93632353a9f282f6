#include "SampleObjects.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <gtest/gtest.h>

#include <random>

namespace fetchwell {

std::vector<quint16> SamplePixels(const SampleObject& object)
{
    std::mt19937 generator(unsigned(object.seed));
    std::uniform_int_distribution<int> value(0, 4095);
    std::vector<quint16> samples(std::size_t(object.columns) * std::size_t(object.rows));
    for (quint16& sample : samples)
        sample = quint16(value(generator));
    return samples;
}

std::unique_ptr<DcmDataset> MakeSampleDataset(const SampleObject& object)
{
    auto dataset = std::make_unique<DcmDataset>();
    DcmDataset& d = *dataset;
    if (!object.characterSet.isEmpty())
        d.putAndInsertString(DCM_SpecificCharacterSet, object.characterSet.constData());
    d.putAndInsertString(DCM_SOPClassUID, object.sopClassUid.constData());
    d.putAndInsertString(DCM_SOPInstanceUID, object.sopInstanceUid.constData());
    d.putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.10.1321.6");
    d.putAndInsertString(DCM_SeriesInstanceUID, object.seriesUid.constData());
    d.putAndInsertString(DCM_Modality, object.modality.constData());
    d.putAndInsertString(DCM_PatientID, object.patientId.constData());
    d.putAndInsertString(DCM_PatientName, object.patientName.constData());
    d.putAndInsertString(DCM_PatientBirthDate, "19700101");
    if (!object.studyDate.isEmpty())
        d.putAndInsertString(DCM_StudyDate, object.studyDate.constData());
    d.putAndInsertString(DCM_AcquisitionTime, "101500");
    d.putAndInsertString(DCM_Manufacturer, object.manufacturer.constData());
    d.putAndInsertString(DCM_ManufacturerModelName, "Model 1");
    d.putAndInsertString(DCM_StationName, object.stationName.constData());
    d.putAndInsertString(DCM_DistanceSourceToDetector, "700.5");
    d.putAndInsertUint16(DCM_Rows, Uint16(object.rows));
    d.putAndInsertUint16(DCM_Columns, Uint16(object.columns));
    d.putAndInsertUint16(DCM_SamplesPerPixel, 1);
    d.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    d.putAndInsertUint16(DCM_BitsAllocated, 16);
    d.putAndInsertUint16(DCM_BitsStored, 12);
    d.putAndInsertUint16(DCM_HighBit, 11);
    d.putAndInsertUint16(DCM_PixelRepresentation, 0);
    const std::vector<quint16> pixels = SamplePixels(object);
    d.putAndInsertUint16Array(DCM_PixelData, pixels.data(), pixels.size());
    return dataset;
}

void WriteSampleObject(const QString& path, const SampleObject& object, E_TransferSyntax transferSyntax)
{
    DcmFileFormat file(MakeSampleDataset(object).get());
    const OFCondition result = file.saveFile(path.toUtf8().constData(), transferSyntax);
    ASSERT_TRUE(result.good()) << result.text();
}

std::vector<quint16> ReadPixels(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(path.toUtf8().constData()).bad())
        return {};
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
    if (file.loadFile(path.toUtf8().constData()).good())
        file.getDataset()->findAndGetOFStringArray(DcmTagKey(group, element), value);
    return QByteArray(value.c_str());
}

E_TransferSyntax ReadTransferSyntax(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(path.toUtf8().constData()).bad())
        return EXS_Unknown;
    return file.getDataset()->getOriginalXfer();
}

}  // namespace fetchwell
