/*
 * Holds the Options dialog's rules as functions that keep no state. CheckOptionsInput runs the
 * field checks in turn and reports the first that fails.
 */
#include "fetchwell/settings/OptionsRules.h"

#include "fetchwell/stations/StationInput.h"

#include <QDir>
#include <QFileInfo>

namespace fetchwell {

QStringList DateFormatEntries(const QString& localePattern)
{
    QStringList entries{localePattern};
    for (const char* pattern : {"mm/dd/yyyy", "dd/mm/yyyy", "yyyy/mm/dd", "yyyymmdd", "yyyyddmm"}) {
        // The comparison is exact, so the locale's own pattern appears once, at the front.
        if (QLatin1String(pattern) != localePattern)
            entries << QString::fromLatin1(pattern);
    }
    return entries;
}

QString PickerFormat(const QString& dateFormat)
{
    QString format = dateFormat;
    return format.replace(QLatin1Char('m'), QLatin1Char('M'));
}

QString BrowseStartFolder(const QString& folder)
{
    QString start = folder;
    // The size test keeps "/" itself from being cut to an empty text.
    if (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    while (!start.isEmpty() && !QFileInfo::exists(start)) {
        // Each pass cuts the last component: "/a/b" becomes "/a", and a slash at position 0 then
        // gives "/". A relative name with no slash left gives an empty text.
        const int slash = int(start.lastIndexOf(QLatin1Char('/')));
        if (slash < 0)
            return QString();
        if (slash == 0)
            return QStringLiteral("/");
        start.truncate(slash);
    }
    return start;
}

bool ParseReceivePort(const QString& text, int& port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return false;
    // Written only on success, so a refused text leaves the caller's port as it was.
    port = value;
    return true;
}

OptionsCheck CheckOptionsInput(const QString& port, const QString& localAe, const QString& rootFolder)
{
    int number = 0;
    if (!ParseReceivePort(port, number))
        return OptionsCheck::InvalidPort;
    if (!IsAcceptableAeTitle(localAe))
        return OptionsCheck::InvalidAeTitle;
    if (rootFolder.isEmpty() || !QDir::isAbsolutePath(rootFolder))
        return OptionsCheck::NoRootFolder;
    return OptionsCheck::Ok;
}

}  // namespace fetchwell
