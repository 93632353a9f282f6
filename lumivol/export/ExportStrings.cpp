/*
 * Builds the texts the exports show: exportString prefers the loaded resource module's text for an
 * id over the built-in English table, and the failure message is put together on top of it.
 */
#include "lumivol/export/ExportStrings.h"

#include "platform/ResourceModule.h"

#include <map>

namespace lumivol {

QString exportString(unsigned id)
{
    static const std::map<unsigned, const char*> english = {
        {IDS_FOLDER_NOT_AVAILABLE, "Folder \"%s\" is not available"},
        {IDS_LUMIVOL_INFORMATION, "Lumivol Information"},
        {IDS_JPEG_NO_MEMORY, "Memory Problem. Can not save JPEG image."},
        {IDS_JPEG_STORE_FAILED, "Error storing JPEG file"},
        {IDS_SAVE_AS, "Save As"},
        {IDS_TIFF_STORE_FAILED, "Error storing TIFF file"},
    };
    const QString loaded = platform::ResourceModule::loadString(id);
    if (!loaded.isEmpty())
        return loaded;
    // An id found in neither place gives an empty string rather than an error, so a new id needs
    // its entry in the table.
    const auto it = english.find(id);
    return it == english.end() ? QString() : QString::fromUtf8(it->second);
}

QString replaceFileQuestion(const QString& fileName)
{
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName);
}

QString exportFailureText(unsigned id, const QString& reason)
{
    return exportString(id) + QStringLiteral("\n\n") + reason;
}

}  // namespace lumivol
