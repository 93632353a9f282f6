#include "lumivol/dicom/DicomSeries.h"

#include "lumivol/dicom/LoaderMessages.h"
#include "lumivol/dicom/SeriesFile.h"
#include "lumivol/dicom/SeriesFolderScan.h"
#include "lumivol/settings/NumericCLocale.h"
#include "lumivol/slices/SliceStore.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <algorithm>
#include <set>
#include <utility>

namespace lumivol {

CDicomSeries::CDicomSeries(const QString& folder) : Folder(folder)
{
    ResetSeries();
}

void CDicomSeries::ResetSeries()
{
    Files.clear();
    Positions.fill(SlicePosition{});
    Frames = 0;
    MultiFrame = false;
    Count = ReadHeaders();
    MultiFrame = Frames > 1;
}

int CDicomSeries::ScanFolder()
{
    Files = ScanSeriesFolder(Folder);
    return int(Files.size());
}

int CDicomSeries::ReadHeaders()
{
    m_leftOut.clear();
    m_instances.clear();
    DroppedFiles = 0;
    ScanFolder();
    bool seriesEnded = false;
    for (int d = 0; d < Files.size();) {
        const HeaderResult result = seriesEnded ? HeaderResult::Dropped : ReadHeader(d);
        if (result == HeaderResult::TooManyImages) {
            loader_messages::ShowTooManyImages(kMaxPositions);
            Files.clear();
            break;
        }
        if (result == HeaderResult::Accepted) {
            ++d;
            continue;
        }
        seriesEnded = seriesEnded || result == HeaderResult::EndsSeries;
        Files.removeAt(d);  // the next file takes this index
    }
    if (Files.isEmpty()) {
        VolumeBytes = 0;
        return 0;
    }
    DroppedFiles = CountFilesLeftOut();
    const int slices = Frames > 1 ? Frames : int(Files.size());
    VolumeBytes = SliceBytes * slices;
    return slices;
}

CDicomSeries::HeaderResult CDicomSeries::ReadHeader(int d)
{
    DcmFileFormat file;
    QString openError;
    ClaimedPixelData claim;
    const SeriesFileLimits limits =
        SeriesFileLimits::HeaderPass(d == 0 ? SeriesFileLimits::kOwnImage : m_pixelDataAllowance);
    switch (LoadSeriesFile(Files[d], file, openError, limits, &claim)) {
    case SeriesFileLoad::OpenFailed:
        loader_messages::ShowOpenFailure(Files[d], openError);
        return HeaderResult::Dropped;
    case SeriesFileLoad::LoadFailed:
    case SeriesFileLoad::OutOfMemory:
        NoteUnreadableFile(*file.getDataset());
        return HeaderResult::Dropped;
    case SeriesFileLoad::Loaded:
        break;
    }
    DcmDataset& ds = *file.getDataset();
    if (ds.getOriginalXfer() == EXS_JPEGProcess14SV1)
        LosslessFirstOrder = true;
    HeaderResult result = d == 0 ? ReadFirstFile(file) : ReadLaterFile(ds);
    if (result != HeaderResult::Accepted)
        return result;
    // The file is of the series from here on: dropping it leaves a slice out.
    OFString instance;
    if (Frames <= 1 && ds.findAndGetOFString(DCM_SOPInstanceUID, instance).good() && m_instances.count(instance))
        return HeaderResult::Dropped;  // a repeated instance counts once
    result = RecordPosition(ds, d);
    if (result == HeaderResult::Accepted && !PixelDataFits(ds, d, claim))
        result = HeaderResult::Dropped;
    if (Frames <= 1 && result == HeaderResult::Accepted && !instance.empty())
        m_instances.insert(instance);
    if (Frames <= 1 && result == HeaderResult::Dropped)
        m_leftOut.push_back({m_first, instance});
    return result;
}

// A file that DCMTK could not read to its end (a cut copy) is one of the series when
// what it did read has the series' values.
void CDicomSeries::NoteUnreadableFile(DcmDataset& partial)
{
    series_header::SeriesValues values;
    if (!series_header::ReadComparedValues(partial, false, values))
        return;
    OFString instance;
    partial.findAndGetOFString(DCM_SOPInstanceUID, instance);
    m_leftOut.push_back({values, instance});
}

int CDicomSeries::CountFilesLeftOut() const
{
    if (Frames > 1)
        return 0;  // one multi-frame file is the series; its copies add nothing
    std::set<OFString> counted;
    int leftOut = 0;
    for (const LeftOutFile& file : m_leftOut) {
        // A first file that was left out belongs to the series only when the file that
        // took its place has its values.
        if (!(file.values == m_first))
            continue;
        if (file.instance.empty())
            ++leftOut;
        else if (!m_instances.count(file.instance) && counted.insert(file.instance).second)
            ++leftOut;
    }
    return leftOut;
}

bool CDicomSeries::PixelDataFits(DcmDataset& ds, int d, const ClaimedPixelData& claim) const
{
    // A damaged header (one flipped byte in Columns) would otherwise make a volume many
    // times larger than the data, filled with nothing.
    if (!series_header::PixelDataCoversImage(ds, std::max(1, Frames), claim))
        return false;
    // The pixel pass inflates no more of a deflated file than the series needs of it.
    if (claim.found && claim.bytes > m_pixelDataAllowance)
        return false;
    const bool lastFile = d == Files.size() - 1;
    return !lastFile || Frames > 1 || series_header::PixelDataLengthFits(ds, SliceBytes * Frames, claim);
}

CDicomSeries::HeaderResult CDicomSeries::ReadFirstFile(DcmFileFormat& file)
{
    DcmDataset& ds = *file.getDataset();
    const series_header::SourceResult source = series_header::CheckSource(ds, *file.getMetaInfo());
    SourceCheck = source.check;
    if (!source.title.isEmpty())
        SourceTitle = source.title;
    Frames = (source.titleFound || source.check == series_header::kSourceAccepted)
        ? series_header::ReadNumberOfFrames(ds)
        : 1;
    series_header::SeriesValues values;
    if (!series_header::ReadSeriesValues(ds, Frames > 1, values))
        return HeaderResult::Dropped;
    // A file without pixels in one direction cannot make a volume; it would only make
    // the slice store fail as if memory had run out.
    if (values.rows <= 0 || values.columns <= 0 || values.rows > 65535 || values.columns > 65535)
        return HeaderResult::Dropped;
    if (Frames > kMaxPositions)
        return HeaderResult::TooManyImages;
    m_first = std::move(values);
    m_pixelDataAllowance = series_header::PixelDataAllowance(ds, Frames);
    Rows = int(m_first.rows);
    Columns = int(m_first.columns);
    SliceBytes = static_cast<long long>(Columns) * Rows * 2;
    Spacing1 = m_first.spacing1;
    Spacing2 = m_first.spacing2;
    Thickness = m_first.thickness;
    return HeaderResult::Accepted;
}

CDicomSeries::HeaderResult CDicomSeries::ReadLaterFile(DcmDataset& ds)
{
    return series_header::MatchesSeries(ds, Frames > 1, m_first) ? HeaderResult::Accepted
                                                                  : HeaderResult::EndsSeries;
}

CDicomSeries::HeaderResult CDicomSeries::RecordPosition(DcmDataset& ds, int d)
{
    const OFString text = series_header::ReadSlicePositionText(ds);
    if (Frames <= 1 && !text.empty()) {
        const double position = ParseNumberA(text.c_str());
        // Not a place in the scanner (NaN, inf, 1e300): the slice has no place among
        // the others.
        if (!IsUsablePosition(position))
            return HeaderResult::Dropped;
        if (d >= kMaxPositions)
            return HeaderResult::TooManyImages;
        Positions[d] = {d, position};
        return HeaderResult::Accepted;
    }
    if (Frames > 1 && text.empty()) {
        // A multi-frame scan holds its frames from the top down, one thickness apart.
        for (int i = 0; i < Frames; ++i)
            Positions[i] = {i, 100.0 - Thickness * i};
        return HeaderResult::Accepted;
    }
    return HeaderResult::Dropped;
}

void CDicomSeries::SortByPosition()
{
    for (int i = 0; i + 1 < Count; ++i) {
        for (int j = i + 1; j < Count; ++j) {
            if (Positions[i].Position > Positions[j].Position)
                std::swap(Positions[i], Positions[j]);
        }
    }
}

std::vector<double> CDicomSeries::SortedPositions() const
{
    std::vector<double> positions;
    for (int k = 0; k < Count; ++k)
        positions.push_back(Positions[k].Position);
    return positions;
}

bool CDicomSeries::LoadSlices(CSliceStore& store)
{
    Range = CtRange{};
    if (Count < 1 || Files.isEmpty() || SourceCheck != series_header::kSourceAccepted)
        return false;
    if (!store.AllocateSlices(Count, Columns, Rows))
        loader_messages::EndForLackOfMemory();
    ReadPixels(store);
    if (m_outOfMemory)
        loader_messages::ShowOutOfMemory();
    if (m_outOfMemory || FilledSlices == 0) {
        store.FreeSlices();
        return false;
    }
    return true;
}

}  // namespace lumivol
