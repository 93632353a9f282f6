#pragma once
// Writes a picture as a baseline JFIF file through libjpeg-turbo: YCbCr with chroma
// halved in both directions, quality 100, no comment marker. The rows go straight from
// the view's picture to the encoder and from the encoder to the file.

#include "lumivol/export/ExportPicture.h"

#include <QString>

namespace lumivol {

// Writes the planned part of `source` (PlanJpegPicture) and replaces the file at
// `path` whole (through a temporary name). False, with the reason, on any failure: no
// partial file is left and an existing one stays as it was.
bool WriteJpegFile(const QString& path, const DisplayPictureRef& source, const JpegLayout& layout,
                   QString* reason = nullptr);

}  // namespace lumivol
