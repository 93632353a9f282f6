#pragma once
// `PromptSaveFile`: the name of an export's file, asked through the save-file picker,
// with the settings that remember the last file of each kind:
//   "JPEG Output Folder"  the last JPEG file (default <temp>/temp.jpg)
//   "TIFF Output Folder"  the last TIFF file (default <temp>/temp.tif)
//   "Last Output Folder"  the folder of the last file saved, ending in "/"

#include <QString>

namespace platform {
class Profile;
}

namespace lumivol {

// The path with the extension `ext` (without the dot): kept when its extension already
// is that one (in any case), otherwise replaced or added ("scan.png" -> "scan.jpg").
QString FixExtension(const QString& path, const QString& ext);

// The settings key of the last file for "jpg" or "tif" (in any case); empty otherwise.
QString OutputFileKey(const QString& ext);
// The proposed file before any export: temp.<ext> in the system's temp folder.
QString DefaultOutputFile(const QString& ext);

// Asks for the file to write for "jpg" or "tif" (any other ext answers false at once),
// starting at the last file of that kind. The extension is fixed first; when a file of
// the final name exists, the user is asked whether to replace it ("No" answers false).
// On true the path is in `target` and the settings remember it; on false nothing is
// changed.
bool PromptSaveFile(const QString& ext, QString& target, platform::Profile* profile = nullptr);

}  // namespace lumivol
