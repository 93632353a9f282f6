/*
 * Reads the folder that PromptSaveFile stored, checks that it is still a directory and hands it to
 * the desktop service. Both failures end in a message box, but only a missing folder returns
 * false.
 */
#include "lumivol/export/OpenLastSaveFolder.h"

#include "lumivol/export/ExportStrings.h"
#include "platform/DesktopService.h"
#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "platform/TextFormat.h"

#include <QDir>
#include <QFileInfo>

namespace lumivol {

bool OpenLastSaveFolder(platform::Profile* profile)
{
    platform::Profile& settings = profile ? *profile : platform::applicationProfile();
    const QString folder =
        settings.getString(QStringLiteral("Default Settings"), QStringLiteral("Last Output Folder"), QDir::tempPath() + QLatin1Char('/'));
    // A path that now names a plain file is refused like a missing one.
    if (!QFileInfo(folder).isDir()) {
        platform::messageBoxes().show(platform::formatText(exportString(IDS_FOLDER_NOT_AVAILABLE), folder),
                                      exportString(IDS_LUMIVOL_INFORMATION), platform::kMbOk);
        return false;
    }
    if (!platform::desktopService().openInViewer(folder))
        platform::messageBoxes().show(platform::noViewerText(folder), exportString(IDS_LUMIVOL_INFORMATION),
                                      platform::kMbOk);
    return true;
}

}  // namespace lumivol
