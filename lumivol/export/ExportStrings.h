#pragma once
// The exports' strings. Each is looked up in the current resource module first (a
// language module may carry it), then in the English texts compiled in here.

#include <QString>

namespace lumivol {

enum ExportStringId : unsigned {
    IDS_FOLDER_NOT_AVAILABLE = 114,  // "Folder "%s" is not available"
    IDS_LUMIVOL_INFORMATION = 115,
    IDS_JPEG_NO_MEMORY = 188,  // "Memory Problem. Can not save JPEG image."
    IDS_JPEG_STORE_FAILED = 189,
    IDS_SAVE_AS = 190,
    IDS_TIFF_STORE_FAILED = 195,
};

QString exportString(unsigned id);

// The question asked before an existing file is replaced, with the file's name.
QString replaceFileQuestion(const QString& fileName);

// A failed export's message: the export's string, an empty line and the reason.
QString exportFailureText(unsigned id, const QString& reason);

}  // namespace lumivol
