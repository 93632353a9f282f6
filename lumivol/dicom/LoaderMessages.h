#pragma once
// The series loader's messages. Each one goes through the message-box service; texts
// with a string number come from the current resource module, with the English text
// as the fallback when the module has none.

#include "lumivol/dicom/PositionGaps.h"

#include <QString>

namespace lumivol {

namespace loader_messages {

enum StringId : unsigned {
    kLumivolError = 108,           // caption of the out-of-memory message
    kNotEnoughMemory = 148,
    kDecodingImageData = 150,      // progress text of the pixel pass
    kCannotFindFrame = 151,
    kNoPixelData = 152,            // a slice whose file holds no pixel values
    kDicomLoadError = 153,         // caption of the decoding messages
    kCannotDecompressFrame = 154,
    kDatasetLoadError = 155,
    kFilesLeftOut = 156,           // "%d": files of the series that the volume lacks
    kPositionGaps = 158,           // "%d", "%.2f", "%.2f": gaps in the slice positions, the first one
    kRepeatedPositions = 159,      // "%d": slices at the position of another slice
};

QString Text(StringId id);

// What a load left blank or out, told once at its end, in one box under the caption
// 153: why slices are blank (151, 155, 154, 152, each once), how many files of the
// series were left out (156), where the slice positions have gaps that the files
// left out do not explain (158) and how many slices repeat the position of another (159).
struct LoadReport {
    bool frameNotFound = false;       // 151: a frame whose stream the pixel data lacks
    bool unreadableFile = false;      // 155: a file stopped the pass
    bool undecodableSlice = false;    // 154
    bool sliceWithoutPixels = false;  // 152
    int filesLeftOut = 0;             // 156
    PositionGaps positionGaps;        // 158
    int repeatedPositions = 0;        // 159
};

// Shows the report; nothing when it has nothing to tell.
void ShowLoadReport(const LoadReport& report);

// "Failed loading file <path>" and the file class's error text, as an error box.
void ShowOpenFailure(const QString& path, const QString& errorText);

// The series has more images than the loader can sort.
void ShowTooManyImages(int limit);

// No memory to read the slices: the load is refused (148, under the caption 108).
void ShowOutOfMemory();

// No memory for the slice store: the message, then the process ends with exit code -1.
[[noreturn]] void EndForLackOfMemory();

}  // namespace loader_messages

}  // namespace lumivol
