#pragma once
// Opening and loading one file of a series with DCMTK, as both passes of the loader do.

#include "lumivol/dicom/BoundedFileStream.h"

#include <QString>

class DcmFileFormat;

namespace lumivol {

enum class SeriesFileLoad {
    Loaded,
    OpenFailed,   // the file could not be opened; `openError` says why
    LoadFailed,   // not DICOM, or DCMTK could not read it
    OutOfMemory,  // the process had no memory for it
};

// What a pass lets a deflated data set inflate to: its Pixel Data at most what a slice
// of the series takes (or the frames of a multi-frame series), everything else at most
// kMaxInflatedBesidesPixelData. The header pass keeps no pixel values: it inflates the
// Pixel Data, when it claims no more than the series allows, only to learn that the
// file holds all of it. Before the series' first file is known, what the file's own
// image takes is allowed (kOwnImage).
struct SeriesFileLimits {
    static constexpr long long kOwnImage = -1;
    static SeriesFileLimits HeaderPass(long long pixelDataBytes);
    static SeriesFileLimits PixelPass(long long pixelDataBytes);

    long long pixelDataBytes = 0;
    bool headerPass = false;
};

// Every value of a deflated data set but its Pixel Data together: an image's data set
// takes a few kilobytes, or some hundred with private data.
inline constexpr long long kMaxInflatedBesidesPixelData = 4LL * 1024 * 1024;

// Loads `path` into `file` with automatic detection of the transfer syntax and of a
// missing meta header, leaving values longer than 4096 bytes to be read on demand.
// A file that does not start as DICOM does is not parsed at all, the parse of one with
// more elements than any image has is given up, and a deflated data set is inflated
// once, within `limits` (BoundedFileStream.h): no file holds the loader long or fills
// its memory. In the header pass a deflated data set ends before its Pixel Data, whose
// claim `claim` receives (when given); one that does not hold all the Pixel Data it
// claims fails to load, as a plain file cut short does. Never creates a file: one that
// vanished since the folder was listed is an open failure. May run on any thread.
SeriesFileLoad LoadSeriesFile(const QString& path, DcmFileFormat& file, QString& openError,
                              const SeriesFileLimits& limits, ClaimedPixelData* claim = nullptr);

}  // namespace lumivol
