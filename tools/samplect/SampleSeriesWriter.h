#pragma once
// Writes a synthetic dental CT series (see JawPhantom.h) into a folder through DCMTK,
// as the family's scanner would: its manufacturer, model and study description (the
// texts Lumivol accepts), single-frame files with Image Position (Patient), or one
// multi-frame file without positions, native or JPEG-compressed.

#include "tools/samplect/JawPhantom.h"

#include <QString>

namespace samplect {

enum class SeriesForm {
    SingleNative,        // one file per slice, explicit VR little endian
    SingleJpegLossless,  // one file per slice, JPEG lossless first-order prediction
    MultiNative,         // one multi-frame file, explicit VR little endian
    MultiBaseline,       // one multi-frame file, JPEG baseline (8-bit lossy)
    MultiExtended,       // one multi-frame file, JPEG extended (12-bit lossy)
    MultiLossless,       // one multi-frame file, JPEG lossless (process 14)
};

struct SeriesOptions {
    VolumeSize size;
    SeriesForm form = SeriesForm::SingleNative;
    double pixelSpacing = 0.2;  // mm, both directions
    double thickness = 0.2;     // mm, also the distance between slice positions
    // Compressed frames are cut into fragments of at most this many kilobytes;
    // 0 keeps one fragment per frame.
    unsigned fragmentKilobytes = 0;
    // Source Application Entity Title; the default names an accepted scanner.
    QString sourceTitle = QStringLiteral("KELPO_CT");
    QString patientId = QStringLiteral("SAMPLE001");
    // Study and acquisition date, YYYYMMDD.
    QString studyDate = QStringLiteral("20240115");
};

// Parses "single-native", "single-lossless", "multi-native", "multi-baseline",
// "multi-extended", "multi-lossless"; false for anything else.
bool parseSeriesForm(const QString& text, SeriesForm& form);

// Writes the series into `folder` (created when missing). Single-frame files are named
// CT0001.dcm, CT0002.dcm, ... from the lowest position up; a multi-frame series is
// CT_MULTI.dcm, frame 0 being the highest position. Returns an empty text on success,
// else what failed (a study date that is not a date among them).
QString writeSampleSeries(const QString& folder, const SeriesOptions& options);

}  // namespace samplect
