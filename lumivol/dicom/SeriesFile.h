#pragma once
// Opening and loading one file of a series with DCMTK, as both passes of the loader do.

#include <QString>

class DcmFileFormat;

namespace lumivol {

enum class SeriesFileLoad {
    Loaded,
    OpenFailed,  // the file could not be opened; `openError` says why
    LoadFailed,  // not DICOM, or DCMTK could not read it
};

// Loads `path` into `file` with automatic detection of the transfer syntax and of a
// missing meta header, leaving values longer than 4096 bytes to be read on demand.
// A file that does not start as DICOM does is not parsed at all, the parse of one with
// more elements than any image has is given up, and so is a deflated data set that
// inflates to more than its image and a few megabytes (BoundedFileStream.h): no file
// holds the loader long or fills its memory. Never creates a file: one that vanished
// since the folder was listed is an open failure. May run on any thread.
SeriesFileLoad LoadSeriesFile(const QString& path, DcmFileFormat& file, QString& openError);

}  // namespace lumivol
