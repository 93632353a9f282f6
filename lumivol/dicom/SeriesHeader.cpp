/*
 * Reads the header values by which a file is accepted, matched to its series and checked for
 * complete pixel data. CheckSource judges where the file comes from; ReadSeriesValues collects the
 * values of one file, and MatchesSeries compares another file's with them. The pixel data checks
 * take the length from the claim when there is one, otherwise from the data set, and
 * PixelDataAllowance works out a size from the image's attributes. The functions keep no state and
 * depend only on their arguments.
 */
#include "lumivol/dicom/SeriesHeader.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "lumivol/dicom/AcceptedSources.h"
#include "lumivol/settings/NumericCLocale.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using common::g_pDicomCRDefault;

namespace lumivol {

namespace series_header {
namespace {

bool findText(DcmItem& item, const DcmTagKey& tag, OFString& value)
{
    return item.findAndGetOFStringArray(tag, value).good();
}

// `pos` picks one value of a multi-valued element, such as the second of Pixel Spacing. Only a
// failed lookup gives false; text that is no number is not reported here.
bool findNumber(DcmItem& item, const DcmTagKey& tag, unsigned long pos, double& value)
{
    OFString text;
    if (item.findAndGetOFString(tag, text, pos).bad())
        return false;
    value = ParseNumberA(text.c_str());
    return true;
}

bool startsWith(const OFString& value, const char* prefix, std::size_t length)
{
    return std::strncmp(value.c_str(), prefix, length) == 0;
}

bool hasAcceptedTitle(const OFString& title)
{
    for (const char* prefix : accepted_sources::kSourceTitlePrefixes) {
        // Five characters decide, without regard to case, and a shorter title never matches.
        if (title.length() >= 5 && strncasecmp(title.c_str(), prefix, 5) == 0)
            return true;
    }
    return false;
}

// Files without a source title are accepted when they come from our own
// implementation, maker, study protocol and model together.
bool hasAcceptedOrigin(DcmDataset& ds, DcmMetaInfo& meta)
{
    OFString implementation, manufacturer, description, model;
    // One missing text is enough to refuse the file. Unlike the title, these prefixes are compared
    // with regard to case.
    return findText(meta, DCM_ImplementationVersionName, implementation)
        && startsWith(implementation, accepted_sources::kImplementationPrefix, 5)
        && findText(ds, DCM_Manufacturer, manufacturer)
        && startsWith(manufacturer, accepted_sources::kManufacturer, accepted_sources::kManufacturerCompareLength)
        && findText(ds, DCM_StudyDescription, description)
        && startsWith(description, accepted_sources::kStudyDescription, 11)
        && findText(ds, DCM_ManufacturerModelName, model)
        && startsWith(model, accepted_sources::kModelName, 5);
}

OFString acquisitionDate(DcmDataset& ds)
{
    OFString date;
    // A placeholder instead of a failure: files without a date can still be read, and they match
    // each other but not a file that has one.
    if (!findText(ds, DCM_AcquisitionDate, date) || date.empty())
        return "00000000";
    return date;
}

}  // namespace

SourceResult CheckSource(DcmDataset& ds, DcmMetaInfo& meta)
{
    SourceResult result;
    OFString title;
    // The data set goes first; the meta header is asked only when the data set has no title
    // element.
    result.titleFound = findText(ds, DCM_SourceApplicationEntityTitle, title)
        || findText(meta, DCM_SourceApplicationEntityTitle, title);
    // A title that is present settles the matter alone. The origin test is only for files without
    // the element, so an empty or unknown title leaves `check` at its initial value.
    if (result.titleFound) {
        if (!title.empty()) {
            result.title = g_pDicomCRDefault->Decode(QByteArray(title.c_str()));
            if (hasAcceptedTitle(title))
                result.check = kSourceAccepted;
        }
    } else if (hasAcceptedOrigin(ds, meta)) {
        result.check = kSourceAccepted;
    }
    return result;
}

int ReadNumberOfFrames(DcmDataset& ds)
{
    OFString text;
    if (ds.findAndGetOFString(DCM_NumberOfFrames, text).bad())
        return 1;
    // atoi gives 0 for text that is no number, so callers must be ready for 0 or a negative count;
    // PixelDataAllowance raises such a count to 1.
    return std::atoi(text.c_str());
}

bool ReadSeriesValues(DcmDataset& ds, bool multiFrame, SeriesValues& v)
{
    OFString model;
    // The model name must be present, but its value is dropped: MatchesSeries does not ask later
    // files for it.
    return ReadComparedValues(ds, multiFrame, v) && findText(ds, DCM_ManufacturerModelName, model);
}

bool ReadComparedValues(DcmDataset& ds, bool multiFrame, SeriesValues& v)
{
    v.acquisitionDate = acquisitionDate(ds);
    // The chain stops at the first missing value and leaves the rest of `v` untouched, so `v` is
    // complete only when this returns true. The UID differs by kind: slices in files of their own
    // share the study's UID, whereas each multi-frame object has its own SOP Instance UID.
    return ds.findAndGetLongInt(DCM_Rows, v.rows).good() && ds.findAndGetLongInt(DCM_Columns, v.columns).good()
        && findText(ds, DCM_Modality, v.modality) && findText(ds, DCM_PatientID, v.patientId)
        && findText(ds, DCM_PatientName, v.patientName) && findNumber(ds, DCM_PixelSpacing, 0, v.spacing1)
        && findNumber(ds, DCM_PixelSpacing, 1, v.spacing2) && findNumber(ds, DCM_SliceThickness, 0, v.thickness)
        && findText(ds, multiFrame ? DCM_SOPInstanceUID : DCM_StudyInstanceUID, v.instanceUid);
}

bool MatchesSeries(DcmDataset& ds, bool multiFrame, const SeriesValues& first)
{
    SeriesValues later;
    // A file that lacks one of the compared values does not match, whatever its other values are.
    return ReadComparedValues(ds, multiFrame, later) && later == first;
}

OFString ReadSlicePositionText(DcmDataset& ds)
{
    OFString text;
    // Index 2 is the z coordinate: -125\-125\60.5 gives "60.5". OFTrue extends the search into
    // nested sequences, where multi-frame objects keep their positions.
    if (ds.findAndGetOFString(DCM_ImagePositionPatient, text, 2, OFTrue).bad())
        return OFString();
    return text;
}

bool PixelDataCoversImage(DcmDataset& ds, int frames, const ClaimedPixelData& claim)
{
    long long length = claim.bytes;
    // With a claim, the data set was ended before its Pixel Data, so the length has to come from
    // the claim. An undefined length leaves nothing to compare.
    if (claim.found) {
        if (claim.undefinedLength)
            return false;
    } else {
        DcmElement* pixelData = nullptr;
        if (ds.findAndGetElement(DCM_PixelData, pixelData).bad())
            return false;
        length = pixelData->getLength();
        if (DcmXfer(ds.getOriginalXfer()).isEncapsulated())
            return true;
    }
    if (length == 0)
        return true;
    long rows = 0, columns = 0;
    Uint16 bitsAllocated = 16;
    ds.findAndGetLongInt(DCM_Rows, rows);
    ds.findAndGetLongInt(DCM_Columns, columns);
    ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    // The cast comes first so that the whole product is 64 bits wide: 1000 frames of 512 x 512 at
    // 16 bits make 4,194,304,000 bits, too many for a 32-bit int. Data longer than the image
    // passes.
    const long long imageBits = static_cast<long long>(rows) * columns * frames * bitsAllocated;
    return static_cast<long long>(length) * 8 >= imageBits;
}

bool PixelDataLengthFits(DcmDataset& ds, long long expectedBytes, const ClaimedPixelData& claim)
{
    if (claim.found)
        return !claim.undefinedLength && (claim.bytes == 0 || claim.bytes == expectedBytes);
    if (!ds.tagExists(DCM_PixelData))
        return false;
    // Encapsulated data has no fixed length, and DCMTK will not hand it out as bytes:
    // checking it would drop the last file of every compressed series.
    if (DcmXfer(ds.getOriginalXfer()).isEncapsulated())
        return true;
    // Asking for the bytes makes DCMTK read a value it had left in the file, so one that cannot be
    // read fails here.
    const Uint8* bytes = nullptr;
    unsigned long count = 0;
    if (ds.findAndGetUint8Array(DCM_PixelData, bytes, &count).bad())
        return false;
    Uint16 bitsAllocated = 16;  // 8-bit data: one byte a value, and a pad byte when odd
    // expectedBytes counts two bytes a value, so it is halved and rounded up to even: 9 values
    // come in as 18 and give 10, and 10 values come in as 20 and also give 10.
    if (ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated).good() && bitsAllocated == 8)
        expectedBytes = (expectedBytes / 2 + 1) / 2 * 2;
    return count == 0 || static_cast<long long>(count) == expectedBytes;
}

long long PixelDataAllowance(DcmDataset& ds, int frames)
{
    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 16;
    ds.findAndGetUint16(DCM_Rows, rows);
    ds.findAndGetUint16(DCM_Columns, columns);
    ds.findAndGetUint16(DCM_SamplesPerPixel, samples);
    ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    // Rounded up to whole bytes, so 12 bits take 2.
    const long long bytesPerSample = (bitsAllocated + 7) / 8;
    const long long bytes = static_cast<long long>(rows) * columns * samples * bytesPerSample * std::max(frames, 1);
    // Pixel data has an even length: a 3 x 3 image of 8-bit values takes 9 bytes and is allowed
    // 10.
    return bytes + (bytes & 1);
}

}  // namespace series_header

}  // namespace lumivol
