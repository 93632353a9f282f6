#pragma once
// The two export commands once the main window knows the picture to save: the file
// prompt, the picture for the file, the writing, and a message box on failure.

#include "lumivol/export/ExportPicture.h"

#include <QString>

namespace platform {
class Profile;
}

namespace lumivol {

struct ExportSourceView {
    DisplayPictureRef picture;
    int viewType = kExportAxial;
    bool fullScreenOpen = false;
};

// "&Save to JPG": asks for the file, prepares the picture and writes it. A failure
// shows string 189, an empty line and the reason in a box captioned `caption`; a lack
// of memory string 188. Answers whether a file was written.
bool SaveToJpg(const ExportSourceView& source, const QString& caption, platform::Profile* profile = nullptr);

// "Save &Grayscale to TIFF": prepares the grey picture, asks for the file and writes
// it; a failure shows string 195, an empty line and the reason.
bool SaveGrayscaleToTiff(const ExportSourceView& source, const QString& caption,
                         platform::Profile* profile = nullptr);

}  // namespace lumivol
