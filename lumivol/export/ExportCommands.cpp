/*
 * Carries out the two export commands: each asks for a path, plans which part of the picture goes
 * into the file, has it written and reports a failed write in a box. Rows are not copied into a
 * whole picture first; the TIFF writer fetches them one at a time through a callback.
 */
#include "lumivol/export/ExportCommands.h"

#include "lumivol/export/ExportStrings.h"
#include "lumivol/export/JpegFileWriter.h"
#include "lumivol/export/SavePrompt.h"
#include "lumivol/export/TiffOut.h"
#include "platform/MessageBoxService.h"

#include <new>

namespace lumivol {

namespace {

void ShowFailure(const QString& text, const QString& caption)
{
    platform::messageBoxes().show(text, caption, platform::kMbOk | platform::kMbIconExclamation);
}

}  // namespace

bool SaveToJpg(const ExportSourceView& source, const QString& caption, platform::Profile* profile)
{
    QString path;
    if (!PromptSaveFile(QStringLiteral("jpg"), path, profile))
        return false;
    // Planning needs no path, so a cancelled prompt costs no scan of the pixels.
    const JpegLayout layout = PlanJpegPicture(source.picture, source.viewType, source.fullScreenOpen);
    QString reason;
    bool written = false;
    // Lack of memory gets a text of its own, without a reason line.
    try {
        written = WriteJpegFile(path, source.picture, layout, &reason);
    } catch (const std::bad_alloc&) {
        ShowFailure(exportString(IDS_JPEG_NO_MEMORY), caption);
        return false;
    }
    if (written)
        return true;
    ShowFailure(exportFailureText(IDS_JPEG_STORE_FAILED, reason), caption);
    return false;
}

bool SaveGrayscaleToTiff(const ExportSourceView& source, const QString& caption, platform::Profile* profile)
{
    const TiffLayout layout = PlanTiffPicture(source.picture, source.viewType);
    QString path;
    if (!PromptSaveFile(QStringLiteral("tif"), path, profile))
        return false;
    CTiffOut tiff;
    tiff.OutputFileName = path;
    tiff.Width = uint32_t(layout.width);
    tiff.Length = uint32_t(layout.height);
    // Captures by reference, so it may run only while `source` and `layout` live, as it does
    // within WriteTiff below. `line` must have room for layout.width 16-bit values.
    tiff.RowSource = [&](uint32_t row, void* line) {
        TiffPictureRow(source.picture, layout.width, int(row), static_cast<uint16_t*>(line));
    };
    // Zero means success here, unlike the bool of WriteJpegFile.
    if (tiff.WriteTiff() == 0)
        return true;
    ShowFailure(exportFailureText(IDS_TIFF_STORE_FAILED, tiff.ErrorText()), caption);
    return false;
}

}  // namespace lumivol
