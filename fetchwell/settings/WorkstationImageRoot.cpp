/*
 * Reads the workstation's image root from the registry and falls back to a folder under the home
 * folder, so the result is never empty.
 */
#include "fetchwell/settings/WorkstationImageRoot.h"

#include "common/app/RegistryHelpers.h"
#include "fetchwell/stations/DicomNode.h"

#include <QDir>

using common::ReadRegistryString;

namespace fetchwell {

QString GetWorkstationImageRoot()
{
    QString root;
    if (ReadRegistryString(QStringLiteral("Image Root Folder"), root, FamilyKeyPath() + QStringLiteral("\\Defaults"))
            != 0
        || root.isEmpty())
        return QDir::homePath() + QStringLiteral("/ImageRoot");
    return root;
}

}  // namespace fetchwell
