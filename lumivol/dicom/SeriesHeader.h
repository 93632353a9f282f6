#pragma once
// What the header pass reads from one file: the source check of the series' first file,
// the values that every file of the series must share, the slice position, and the
// length check of the last file's pixel data.

#include "lumivol/dicom/ClaimedPixelData.h"

#include <dcmtk/ofstd/ofstring.h>

#include <QString>

class DcmDataset;
class DcmMetaInfo;

namespace lumivol {

namespace series_header {

enum SourceCheck { kSourceAccepted = 0, kSourceNotAccepted = 2 };

struct SourceResult {
    int check = kSourceNotAccepted;
    bool titleFound = false;  // (0002,0016) found in the dataset or the meta header
    QString title;            // its value when found and not empty
};

// The accepted-source rules (see AcceptedSources.h).
SourceResult CheckSource(DcmDataset& ds, DcmMetaInfo& meta);

// (0028,0008) Number of Frames as an integer, 1 when absent.
int ReadNumberOfFrames(DcmDataset& ds);

// The values that decide which files belong to the series, as the first file has them.
struct SeriesValues {
    long rows = 0;
    long columns = 0;
    OFString modality;
    OFString patientId;
    OFString patientName;  // as stored, every value
    double spacing1 = 0;
    double spacing2 = 0;
    double thickness = 0;
    OFString acquisitionDate;  // "00000000" when empty or absent
    OFString instanceUid;      // Study Instance UID, or SOP Instance UID for multi-frame

    // Numbers compare exactly, texts byte by byte.
    bool operator==(const SeriesValues& o) const
    {
        return rows == o.rows && columns == o.columns && modality == o.modality && patientId == o.patientId
            && patientName == o.patientName && spacing1 == o.spacing1 && spacing2 == o.spacing2
            && thickness == o.thickness && acquisitionDate == o.acquisitionDate && instanceUid == o.instanceUid;
    }
};

// Reads them from the first file; false when a required element is missing.
// Manufacturer's Model Name must be present too.
bool ReadSeriesValues(DcmDataset& ds, bool multiFrame, SeriesValues& values);
// The same for a later file, which needs no model name.
bool ReadComparedValues(DcmDataset& ds, bool multiFrame, SeriesValues& values);

// True when a later file has every value of the first file.
bool MatchesSeries(DcmDataset& ds, bool multiFrame, const SeriesValues& first);

// The third value of (0020,0032) Image Position (Patient), also inside sequences, as
// text; empty when absent or shorter.
OFString ReadSlicePositionText(DcmDataset& ds);

// False when the file has no pixel data, or native pixel data shorter than its rows,
// columns and bits allocated say for `frames` frames. Empty pixel data (an image
// without values) and encapsulated data, whose length says nothing, pass. The value
// is not read. A deflated data set that the header pass ended before its pixel data
// (`claim.found`) is judged by the length its pixel data claims.
bool PixelDataCoversImage(DcmDataset& ds, int frames, const ClaimedPixelData& claim);

// True when the pixel data is encapsulated, or has 0 or exactly `expectedBytes` bytes.
bool PixelDataLengthFits(DcmDataset& ds, long long expectedBytes, const ClaimedPixelData& claim);

// The bytes of pixel data that the loader lets a deflated data set of the series inflate
// to: one slice of the image that `ds` (the series' first file) describes, or `frames`
// for a multi-frame series, rounded up to an even length as values are.
long long PixelDataAllowance(DcmDataset& ds, int frames);

}  // namespace series_header

}  // namespace lumivol
