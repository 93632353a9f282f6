#pragma once
// One folder of DICOM files turned into the volume of the slice store.
//
// Construction lists the folder and reads every file's header: it keeps the files of
// the series of the first acceptable file (the series ends at the first later file that
// differs from it; a file that repeats an instance already taken, by its SOP Instance
// UID, counts once) and learns the geometry. The caller then checks Count and
// VolumeBytes, sets HuOffset and Owner, and calls LoadSlices, which sorts the files by
// slice position and fills one slice per file, or per frame of one multi-frame file,
// with CT values. Everything runs on the calling (user-interface) thread; single-frame
// files are decoded ahead on worker threads, but slices, progress and messages come out
// in the same order as when they are read one after another.

#include "lumivol/dicom/CtValues.h"
#include "lumivol/dicom/LoaderMessages.h"
#include "lumivol/dicom/PositionGaps.h"
#include "lumivol/dicom/SeriesHeader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <set>
#include <vector>

class DcmDataset;
class DcmFileFormat;

namespace lumivol {

class CDicomLoadProgress;
class CSliceStore;

struct SlicePosition {
    int Index = 0;          // into the file list, or the frame number of a multi-frame file
    double Position = 0.0;  // mm
};

class CDicomSeries {
public:
    static constexpr int kMaxPositions = 5000;

    explicit CDicomSeries(const QString& folder);

    // Reads the folder again from the start.
    void ResetSeries();
    // Lists the folder into the file list; returns the number of files listed.
    int ScanFolder();
    // The header pass; returns the number of slices the series will have (0: none).
    int ReadHeaders();
    // Orders the first Count records by ascending position.
    void SortByPosition();
    // Fills `store`. False, with nothing touched, when there is nothing to load or the
    // series comes from no accepted source; false, with the store freed again, when not
    // one slice could be filled. Without memory for the store the process ends (exit
    // code -1) after a message.
    bool LoadSlices(CSliceStore& store);
    // The pixel pass; true when every file or frame was processed. What no file filled
    // (a slice that could not be read, the rest of a short one) holds the series'
    // lowest value, air, and the user is told once.
    bool ReadPixels(CSliceStore& store);

    // Worker threads that decode single-frame files ahead; 0 picks one per processor.
    void SetDecodeThreads(int threads) { m_decodeThreads = threads; }

    int Count = 0;
    CDicomLoadProgress* Owner = nullptr;
    QString SourceTitle;
    long long VolumeBytes = 0;
    long long SliceBytes = 0;
    CtRange Range;  // CT minimum and maximum of the stored values
    int Columns = 0;
    int Rows = 0;
    double Spacing1 = 0.0;
    double Spacing2 = 0.0;
    double Thickness = 0.0;
    qint16 HuOffset = 0;
    QString Folder;
    QStringList Files;
    std::array<SlicePosition, kMaxPositions> Positions{};
    int SourceCheck = series_header::kSourceNotAccepted;
    int Frames = 0;
    bool MultiFrame = false;
    bool LosslessFirstOrder = false;
    int FilledSlices = 0;  // by the pixel pass
    // Files of the series that the header pass left out, each instance once: the
    // volume lacks their slices, which the pixel pass tells the user.
    int DroppedFiles = 0;

private:
    enum class HeaderResult { Accepted, Dropped, EndsSeries, TooManyImages };

    // A file of the series that the header pass dropped (no position, no or too
    // little pixel data, cut short), with the values that make it one of the series.
    struct LeftOutFile {
        series_header::SeriesValues values;
        OFString instance;  // SOP Instance UID, empty when absent
    };

    HeaderResult ReadHeader(int d);
    HeaderResult ReadFirstFile(DcmFileFormat& file);
    HeaderResult ReadLaterFile(DcmDataset& ds);
    HeaderResult RecordPosition(DcmDataset& ds, int d);
    bool PixelDataFits(DcmDataset& ds, int d, const ClaimedPixelData& claim) const;
    // The first Count positions, once they are sorted.
    std::vector<double> SortedPositions() const;
    void NoteUnreadableFile(DcmDataset& partial);
    int CountFilesLeftOut() const;
    bool ReadSingleFramePixels(CSliceStore& store);
    bool ReadMultiFramePixels(CSliceStore& store);
    void DecodeFrames(DcmDataset& ds, CSliceStore& store);
    void CopyFrames(DcmDataset& ds, CSliceStore& store);
    void ReportProgress(int percent);
    void FillBlankSlices(CSliceStore& store) const;

    series_header::SeriesValues m_first;
    long long m_pixelDataAllowance = 0;  // of a deflated file in the pixel pass (SeriesFile.h)
    bool m_outOfMemory = false;           // the pixel pass ran out of memory
    std::vector<LeftOutFile> m_leftOut;
    std::set<OFString> m_instances;  // SOP Instance UIDs of the files taken in
    int m_decodeThreads = 0;
    std::vector<std::size_t> m_valuesFilled;  // per slice, by the pixel pass
    loader_messages::LoadReport m_report;      // of the pixel pass
};

}  // namespace lumivol
