/*
 * Settles where an export is written and remembers the choice. PromptSaveFile turns the extension
 * into a settings key, opens the picker at the last file of that kind, fixes the extension, asks
 * before replacing a file and only then stores the path. Each early return comes before the first
 * write, so a cancelled prompt leaves the target and the settings alone.
 */
#include "lumivol/export/SavePrompt.h"

#include "lumivol/export/ExportStrings.h"
#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "platform/SaveFilePicker.h"

#include <QDir>
#include <QFileInfo>

namespace lumivol {

namespace {

const QString kSection = QStringLiteral("Default Settings");

platform::Profile& ProfileOr(platform::Profile* profile)
{
    return profile ? *profile : platform::applicationProfile();
}

// The folder part of a path, ending in "/" (empty for a bare name).
QString FolderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool MayReplace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    const int answer = platform::messageBoxes().show(replaceFileQuestion(QFileInfo(path).fileName()),
                                                     exportString(IDS_SAVE_AS),
                                                     platform::kMbYesNo | platform::kMbIconExclamation);
    return answer == platform::kIdYes;
}

}  // namespace

QString FixExtension(const QString& path, const QString& ext)
{
    const QString folder = FolderOf(path);
    const QString file = path.mid(folder.size());
    // The dot is searched in the file name alone, so one in a folder name does not count:
    // "a.b/scan" becomes "a.b/scan.jpg". A trailing dot is an empty extension, and "scan." becomes
    // "scan.jpg".
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? file : file.left(dot);
    const QString current = dot < 0 ? QString() : file.mid(dot + 1);
    if (dot >= 0 && current.compare(ext, Qt::CaseInsensitive) == 0)
        return path;
    return folder + name + QLatin1Char('.') + ext;
}

QString OutputFileKey(const QString& ext)
{
    if (ext.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("JPEG Output Folder");
    if (ext.compare(QLatin1String("tif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("TIFF Output Folder");
    return QString();
}

QString DefaultOutputFile(const QString& ext)
{
    return QDir::tempPath() + QStringLiteral("/temp.") + ext;
}

bool PromptSaveFile(const QString& ext, QString& target, platform::Profile* profile)
{
    const QString key = OutputFileKey(ext);
    if (key.isEmpty())
        return false;
    platform::Profile& settings = ProfileOr(profile);
    const QString last = settings.getString(kSection, key, DefaultOutputFile(ext));
    const QString lastFolder = FolderOf(last);
    const platform::SaveFileChoice choice =
        platform::saveFilePicker().pickSaveFile(exportString(IDS_SAVE_AS), lastFolder, last.mid(lastFolder.size()));
    if (!choice.chosen || choice.path.isEmpty())
        return false;
    const QString path = FixExtension(choice.path, ext);
    // Asked about the fixed name, as that is the file to be written: "scan.png" may be new while
    // "scan.jpg" exists.
    if (!MayReplace(path))
        return false;
    target = path;
    // Stored before the export has written anything, so the choice is remembered even when the
    // writing fails later.
    settings.writeString(kSection, key, path);
    settings.writeString(kSection, QStringLiteral("Last Output Folder"), FolderOf(path));
    return true;
}

}  // namespace lumivol
