#pragma once
// Loading a folder as the main dialog does, with the progress and the message boxes
// recorded, and what the slices of a sample series must hold.

#include "lumivol/dicom/DicomLoadProgress.h"
#include "lumivol/dicom/DicomSeries.h"
#include "lumivol/slices/SliceStore.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "tools/samplect/JawPhantom.h"

#include <QDateTime>
#include <QMap>

#include <memory>
#include <utility>
#include <vector>

namespace lumivol {

namespace dicomtest {

class RecordingProgress : public CDicomLoadProgress {
public:
    void SetProgressText(const QString& text, int percent) override { steps.push_back({text, percent}); }
    std::vector<std::pair<QString, int>> steps;
};

struct LoadedSeries {
    std::unique_ptr<CDicomSeries> series;
    CSliceStore store;
    RecordingProgress progress;
    bool loaded = false;

    ~LoadedSeries() { store.FreeSlices(); }
    std::vector<qint16> slice(int k) const;
};

// Constructs the series for `folder`, then loads it when it has slices.
std::unique_ptr<LoadedSeries> loadSeries(const QString& folder, qint16 huOffset = 0, int threads = 0);

// Slice z of a sample volume after the CT conversion with intercept -1024 and `huOffset`.
std::vector<qint16> expectedSampleSlice(const samplect::VolumeSize& size, int z, qint16 huOffset = 0);

// The CT conversion of raw stored values with the given intercept.
std::vector<qint16> toCtValues(const std::vector<std::uint16_t>& raw, qint16 intercept);

// The load's line on files left out of the series.
QString leftOutText(int files);

// The load's line on gaps in the slice positions, the first between `from` and `to` (mm).
QString positionGapText(int gaps, double from, double to);

// Names, sizes and modification times of a folder's entries, to show that a load wrote nothing.
QMap<QString, QString> folderSnapshot(const QString& folder);

// DCMTK's logging off while it lives, as the programs keep it; then DCMTK's own defaults
// again for the tests that follow, the JPEG logger's too (a load opens that logger to
// warnings for its count of them, JpegDecodeWarnings.h).
class DcmtkLoggingOff {
public:
    DcmtkLoggingOff();
    ~DcmtkLoggingOff();
    DcmtkLoggingOff(const DcmtkLoggingOff&) = delete;
    DcmtkLoggingOff& operator=(const DcmtkLoggingOff&) = delete;
};

}  // namespace dicomtest

}  // namespace lumivol
