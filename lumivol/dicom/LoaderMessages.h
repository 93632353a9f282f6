#pragma once
// The series loader's messages. Each one goes through the message-box service; texts
// with a string number come from the current resource module, with the English text
// as the fallback when the module has none.

#include <QString>

namespace lumivol {

namespace loader_messages {

enum StringId : unsigned {
    kLumivolError = 108,           // caption of the out-of-memory message
    kNotEnoughMemory = 148,
    kDecodingImageData = 150,      // progress text of the pixel pass
    kCannotFindFrame = 151,
    kDicomLoadError = 153,         // caption of the decoding messages
    kCannotDecompressFrame = 154,
    kDatasetLoadError = 155,
};

QString Text(StringId id);

// "Failed loading file <path>" and the file class's error text, as an error box.
void ShowOpenFailure(const QString& path, const QString& errorText);

// One of 151, 154, 155 under the caption 153.
void ShowDecodingError(StringId id);

// The series has more images than the loader can sort.
void ShowTooManyImages(int limit);

// No memory for the slice store: the message, then the process ends with exit code -1.
[[noreturn]] void EndForLackOfMemory();

}  // namespace loader_messages

}  // namespace lumivol
