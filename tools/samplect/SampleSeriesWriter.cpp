/*
 * Turns the phantom's slices into DICOM files on disk. writeSampleSeries checks the options,
 * creates the folder and the UIDs the files share, then hands over to writeSingleFrames or
 * writeMultiFrame. Both build a dataset without pixels, add the tags that depend on the slice or
 * frame count, and then call putPixels, compress and save in that order, since compression works
 * on the pixels already in the dataset. Errors travel up as text, and an empty QString means
 * success.
 */
#include "tools/samplect/SampleSeriesWriter.h"

#include "common/app/CommonConstants.h"
#include "lumivol/dicom/AcceptedSources.h"
#include "tools/samplect/CtDataset.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>

#include <QDate>
#include <QDir>

#include <algorithm>
#include <charconv>
#include <memory>

namespace samplect {
namespace {


// Made once per series and repeated in each of its files, which is what ties single-frame files
// together; the SOP instance UID is made per dataset instead.
struct SeriesIds {
    std::string study;
    std::string series;
    std::string frameOfReference;
};

// The length passed for the root leaves out the terminating null and the root's last character.
// The result is copied into a string before the local buffer goes away.
std::string newUid()
{
    // DCMTK adds the "." after the root itself.
    static const std::string root(common::kUidRoot, sizeof(common::kUidRoot) - 2);
    char buffer[100];
    return dcmGenerateUniqueIdentifier(buffer, root.c_str());
}

// DICOM's decimal strings take a full stop whatever the locale the tool runs in.
std::string number(double value)
{
    // to_chars writes no terminating null, so the string is built from the end pointer it returns.
    // Six significant digits also hide binary rounding: 3 x 0.2 is written as 0.6, not
    // 0.6000000000000001.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, written.ptr);
}

bool isMultiFrame(SeriesForm form)
{
    return form != SeriesForm::SingleNative && form != SeriesForm::SingleJpegLossless;
}

// The builder's CT image with what the scanner's series adds; the pixels follow.
std::unique_ptr<DcmDataset> makeSliceDataset(const SeriesOptions& o, const SeriesIds& ids)
{
    CtFields fields;
    fields.characterSet = "ISO_IR 100";
    fields.sopInstanceUid = newUid().c_str();
    fields.studyUid = ids.study.c_str();
    fields.seriesUid = ids.series.c_str();
    fields.patientName = "Sample^Jaw";
    fields.patientId = o.patientId.toUtf8();
    fields.studyDate = o.studyDate.toLatin1();
    fields.manufacturer = lumivol::accepted_sources::kManufacturer;
    fields.columns = o.size.columns;
    fields.rows = o.size.rows;
    // 16-bit signed is the starting point for every form; narrowTo12Bits overrides it later for
    // MultiExtended.
    fields.bitsStored = 16;
    fields.signedSamples = true;
    auto dataset = makeCtDataset(fields, nullptr, 0);
    DcmDataset& ds = *dataset;
    ds.putAndInsertString(DCM_FrameOfReferenceUID, ids.frameOfReference.c_str());
    ds.putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
    ds.putAndInsertString(DCM_AcquisitionDate, fields.studyDate.constData());
    ds.putAndInsertString(DCM_ManufacturerModelName, lumivol::accepted_sources::kModelName);
    ds.putAndInsertString(DCM_StudyDescription,
                          (std::string(lumivol::accepted_sources::kStudyDescription) + "sample").c_str());
    ds.putAndInsertString(DCM_PixelSpacing, (number(o.pixelSpacing) + "\\" + number(o.pixelSpacing)).c_str());
    ds.putAndInsertString(DCM_SliceThickness, number(o.thickness).c_str());
    // Rows run along +x and columns along +y, so slices stack along z and writeSingleFrames varies
    // only the third coordinate of the position.
    ds.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
    ds.putAndInsertString(DCM_RescaleIntercept, std::to_string(kRescaleIntercept).c_str());
    ds.putAndInsertString(DCM_RescaleSlope, "1");
    ds.putAndInsertString(DCM_WindowCenter, "400");
    ds.putAndInsertString(DCM_WindowWidth, "2000");
    return dataset;
}

// compress and save both ask here, so the syntax the pixels are converted to is the one the file
// is written in. The two native forms take the default.
E_TransferSyntax transferSyntaxOf(SeriesForm form)
{
    switch (form) {
    case SeriesForm::SingleJpegLossless: return EXS_JPEGProcess14SV1;
    case SeriesForm::MultiBaseline: return EXS_JPEGProcess1;
    case SeriesForm::MultiExtended: return EXS_JPEGProcess2_4;
    case SeriesForm::MultiLossless: return EXS_JPEGProcess14;
    default: return EXS_LittleEndianExplicit;
    }
}

// DCMTK's encoders take the fragment size at registration, so each file registers them
// with the options it needs and removes them afterwards.
class EncoderScope {
public:
    // The encoders have to stay registered while chooseRepresentation runs; the destructor removes
    // them on every way out of compress.
    explicit EncoderScope(unsigned fragmentKilobytes)
    {
        DJEncoderRegistration::registerCodecs(ECC_monochrome, EUC_never, OFFalse, 0, 0, fragmentKilobytes);
    }
    ~EncoderScope() { DJEncoderRegistration::cleanup(); }
};

// Extended JPEG holds at most 12 bits: such a series stores unsigned 12-bit values, so
// that DCMTK compresses them as they are instead of rescaling them.
void narrowTo12Bits(DcmDataset& ds, std::vector<std::int16_t>& values)
{
    // The padding of -2000 becomes 0, while the phantom's largest stored value, 2600 + 1024 =
    // 3624, is below 4095 and stays as it is.
    for (std::int16_t& v : values)
        v = std::int16_t(std::clamp<int>(v, 0, 4095));
    ds.putAndInsertUint16(DCM_BitsStored, 12);
    // The high bit counts from 0, so 12 stored bits end at bit 11; it has to change together with
    // BitsStored.
    ds.putAndInsertUint16(DCM_HighBit, 11);
    ds.putAndInsertUint16(DCM_PixelRepresentation, 0);
}

// Narrowing comes first because it changes both the values, in the caller's vector, and the tags
// that describe them. The cast keeps the bits as they are: whether they are read as signed is up
// to PixelRepresentation.
void putPixels(DcmDataset& ds, SeriesForm form, std::vector<std::int16_t>& values)
{
    if (form == SeriesForm::MultiExtended)
        narrowTo12Bits(ds, values);
    ds.putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(values.data()),
                               static_cast<unsigned long>(values.size()));
}

QString compress(DcmDataset& ds, SeriesForm form, unsigned fragmentKilobytes)
{
    const E_TransferSyntax xfer = transferSyntaxOf(form);
    // Native forms need no conversion, so no encoder is registered for them and fragmentKilobytes
    // has no effect.
    if (xfer == EXS_LittleEndianExplicit)
        return {};
    EncoderScope encoders(fragmentKilobytes);
    // Predictor 1 without a point transform, which drops no bits; the SV1 syntax of
    // SingleJpegLossless permits only this predictor.
    const DJ_RPLossless lossless(1, 0);
    const DJ_RPLossy lossy(95);
    // The casts give both branches the common base type that the conditional operator needs.
    const DcmRepresentationParameter* param = (form == SeriesForm::MultiBaseline || form == SeriesForm::MultiExtended)
        ? static_cast<const DcmRepresentationParameter*>(&lossy)
        : static_cast<const DcmRepresentationParameter*>(&lossless);
    const OFCondition cond = ds.chooseRepresentation(xfer, param);
    if (cond.bad() || !ds.canWriteXfer(xfer))
        return QStringLiteral("JPEG compression failed: %1").arg(cond.text());
    return {};
}

QString save(DcmFileFormat& file, const QString& path, SeriesForm form, const SeriesOptions& o)
{
    DcmMetaInfo* meta = file.getMetaInfo();
    meta->putAndInsertString(DCM_SourceApplicationEntityTitle, o.sourceTitle.toLatin1().constData());
    // Update the meta header rather than build a new one, which would drop the source title.
    const OFCondition cond = file.saveFile(path.toUtf8().constData(), transferSyntaxOf(form), EET_ExplicitLength,
                                           EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta);
    if (cond.bad())
        return QStringLiteral("cannot write %1: %2").arg(path, cond.text());
    return {};
}

QString writeSingleFrames(const QString& folder, const SeriesOptions& o, const SeriesIds& ids)
{
    for (int z = 0; z < o.size.slices; ++z) {
        // DcmFileFormat copies the dataset by default, so the temporary may be freed at the end of
        // this statement. Later tags have to go into the copy that getDataset returns.
        DcmFileFormat file(makeSliceDataset(o, ids).get());
        DcmDataset& ds = *file.getDataset();
        ds.putAndInsertString(DCM_InstanceNumber, std::to_string(z + 1).c_str());
        // The lowest slice lies at z = 0; with the default thickness, slice 3 lies at 0.6 and
        // becomes CT0004.dcm.
        ds.putAndInsertString(DCM_ImagePositionPatient, ("0\\0\\" + number(z * o.thickness)).c_str());
        ds.putAndInsertString(DCM_SliceLocation, number(z * o.thickness).c_str());
        std::vector<std::int16_t> slice = makeJawSlice(o.size, z);
        putPixels(ds, o.form, slice);
        QString error = compress(ds, o.form, o.fragmentKilobytes);
        if (error.isEmpty())
            error = save(file, folder + QStringLiteral("/CT%1.dcm").arg(z + 1, 4, 10, QLatin1Char('0')), o.form, o);
        // The first failure ends the series; files already written stay in the folder.
        if (!error.isEmpty())
            return error;
    }
    return {};
}

QString writeMultiFrame(const QString& folder, const SeriesOptions& o, const SeriesIds& ids)
{
    DcmFileFormat file(makeSliceDataset(o, ids).get());
    DcmDataset& ds = *file.getDataset();
    ds.putAndInsertString(DCM_InstanceNumber, "1");
    ds.putAndInsertString(DCM_NumberOfFrames, std::to_string(o.size.slices).c_str());
    // Widened before multiplying, because the largest permitted volume, 4096 x 4096 x 10000
    // values, overflows an int.
    const std::size_t frameValues = std::size_t(o.size.columns) * o.size.rows;
    std::vector<std::int16_t> frames(frameValues * o.size.slices);
    // Frame 0 is the top of the volume: readers give frame f the position 100 - f x thickness.
    for (int f = 0; f < o.size.slices; ++f) {
        // makeJawSlice counts from the bottom, so the order is reversed: of 64 slices, frame 0
        // takes slice 63 and frame 63 takes slice 0.
        const std::vector<std::int16_t> slice = makeJawSlice(o.size, o.size.slices - 1 - f);
        std::copy(slice.begin(), slice.end(), frames.begin() + f * frameValues);
    }
    putPixels(ds, o.form, frames);
    QString error = compress(ds, o.form, o.fragmentKilobytes);
    if (error.isEmpty())
        error = save(file, folder + QStringLiteral("/CT_MULTI.dcm"), o.form, o);
    return error;
}

}  // namespace

// The match is exact, including case, and form keeps its value when nothing matches.
bool parseSeriesForm(const QString& text, SeriesForm& form)
{
    static const std::pair<const char*, SeriesForm> kForms[] = {
        {"single-native", SeriesForm::SingleNative}, {"single-lossless", SeriesForm::SingleJpegLossless},
        {"multi-native", SeriesForm::MultiNative},   {"multi-baseline", SeriesForm::MultiBaseline},
        {"multi-extended", SeriesForm::MultiExtended}, {"multi-lossless", SeriesForm::MultiLossless},
    };
    for (const auto& [name, value] : kForms) {
        if (text == QLatin1String(name)) {
            form = value;
            return true;
        }
    }
    return false;
}

QString writeSampleSeries(const QString& folder, const SeriesOptions& options)
{
    // parseVolumeSize checks only the lower bound, so the upper limits are enforced here, before
    // anything is allocated.
    if (options.size.columns < 1 || options.size.rows < 1 || options.size.slices < 1
        || options.size.columns > 4096 || options.size.rows > 4096 || options.size.slices > 10000)
        return QStringLiteral("volume size out of range");
    if (!QDate::fromString(options.studyDate, QStringLiteral("yyyyMMdd")).isValid())
        return QStringLiteral("study date %1 is not a date (YYYYMMDD)").arg(options.studyDate);
    // Comes after the other checks, so a bad size or date creates no folder.
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    const SeriesIds ids{newUid(), newUid(), newUid()};
    return isMultiFrame(options.form) ? writeMultiFrame(folder, options, ids)
                                      : writeSingleFrames(folder, options, ids);
}

}  // namespace samplect
