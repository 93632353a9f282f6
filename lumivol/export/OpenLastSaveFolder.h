#pragma once
// "Open Last Save Folder": the folder of the last exported file ("Last Output Folder",
// by default the system's temp folder) shown through the desktop service.

namespace platform {
class Profile;
}

namespace lumivol {

// Opens the folder; when it does not exist, says so (string 114, captioned with string
// 115) instead, and when no program can show it, says that. Answers whether the
// desktop was asked to open it.
bool OpenLastSaveFolder(platform::Profile* profile = nullptr);

}  // namespace lumivol
