/*
 * Builds a DICOM data set in memory from plain fields: identifiers and patient, then the layout of
 * the pixels, then the samples if there are any. Fields that may be absent go through putIfGiven,
 * the others are inserted directly. The caller owns the result and can go on adding to it.
 */
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace samplect {

namespace {

// An empty value leaves the element out altogether instead of inserting it without content.
void putIfGiven(DcmDataset& d, const DcmTagKey& tag, const QByteArray& value)
{
    if (!value.isEmpty())
        d.putAndInsertString(tag, value.constData());
}

}  // namespace

std::unique_ptr<DcmDataset> makeCtDataset(const CtFields& f, const quint16* samples, std::size_t count)
{
    auto dataset = std::make_unique<DcmDataset>();
    DcmDataset& d = *dataset;
    putIfGiven(d, DCM_SpecificCharacterSet, f.characterSet);
    d.putAndInsertString(DCM_SOPClassUID, f.sopClassUid.isEmpty() ? UID_CTImageStorage : f.sopClassUid.constData());
    d.putAndInsertString(DCM_SOPInstanceUID, f.sopInstanceUid.constData());
    d.putAndInsertString(DCM_StudyInstanceUID, f.studyUid.constData());
    d.putAndInsertString(DCM_SeriesInstanceUID, f.seriesUid.constData());
    d.putAndInsertString(DCM_Modality, f.modality.constData());
    d.putAndInsertString(DCM_PatientID, f.patientId.constData());
    d.putAndInsertString(DCM_PatientName, f.patientName.constData());
    putIfGiven(d, DCM_StudyDate, f.studyDate);
    d.putAndInsertString(DCM_Manufacturer, f.manufacturer.constData());
    putIfGiven(d, DCM_StationName, f.stationName);
    // Rows and Columns are 16-bit elements, so both sizes must fit in 0..65535.
    d.putAndInsertUint16(DCM_Rows, Uint16(f.rows));
    d.putAndInsertUint16(DCM_Columns, Uint16(f.columns));
    d.putAndInsertUint16(DCM_SamplesPerPixel, 1);
    d.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    d.putAndInsertUint16(DCM_BitsAllocated, 16);
    d.putAndInsertUint16(DCM_BitsStored, Uint16(f.bitsStored));
    // Bits count from zero: 12 bits stored give high bit 11.
    d.putAndInsertUint16(DCM_HighBit, Uint16(f.bitsStored - 1));
    d.putAndInsertUint16(DCM_PixelRepresentation, f.signedSamples ? 1 : 0);
    // `count` is in 16-bit samples, not bytes: one 512x512 frame has 262144.
    if (samples)
        d.putAndInsertUint16Array(DCM_PixelData, samples, static_cast<unsigned long>(count));
    return dataset;
}

}  // namespace samplect
