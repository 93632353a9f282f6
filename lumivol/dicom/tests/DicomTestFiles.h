#pragma once
// Test inputs made at test time: sample series from the sample maker, and files made
// or decoded by DCMTK's own command-line tools.

#include "tools/samplect/SampleSeriesWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumivol {

namespace dicomtest {

// A fresh folder below the test's sandbox.
QString newFolder(const QString& name);

// Writes a sample series; fails the current test when the maker reports an error.
void writeSeries(const QString& folder, samplect::SeriesForm form, samplect::VolumeSize size,
                 unsigned fragmentKilobytes = 0, const QString& sourceTitle = QStringLiteral("KELPO_CT"));

// The file of slice `number` (from 1) of a single-frame sample series: "CT0001.dcm".
QString seriesFile(const QString& folder, int number);

// Runs one of DCMTK's tools (dcmdjpeg, dcmcjpeg, dcmodify, ...) to its end; true when it
// exited with 0.
bool runDcmtk(const QString& tool, const QStringList& args);

// Edits `path` in place with dcmodify and `edits` ("-m", "(0010,0020)=OTHER", ...),
// keeping no backup; true when it succeeded.
bool dcmodify(const QString& path, const QStringList& edits);

// Compresses `path` in place with DCMTK's JPEG-LS encoder, which the loader has no
// decoder for.
void compressJpegLs(const QString& path);

// Compresses `path` in place with dcmcjpeg and `options`.
void recompress(const QString& path, const QStringList& options);

// Decompresses `path` in place with dcmdjpeg.
void decompress(const QString& path);

// Writes `path` again with dcmconv as Deflated Explicit VR Little Endian (its meta
// header made anew, without the source title).
void deflate(const QString& path);

// Adds a private value of `bytes` zeros to `path` with dcmodify, as scanners keep raw
// data beside the image.
void addPrivateValue(const QString& path, qint64 bytes);

// The pixel data of `path` as DCMTK's own dcmdjpeg decodes it, as 16-bit words (8-bit
// pixel data is widened value by value). Empty when decoding failed.
std::vector<std::uint16_t> referencePixels(const QString& path);

// Reads the raw 16-bit pixel data of an uncompressed file.
std::vector<std::uint16_t> nativePixels(const QString& path);

// Sets (0002,0016) Source Application Entity Title in the meta header (which dcmodify
// refuses to touch); an empty title removes it.
void setSourceTitle(const QString& path, const char* title);

// (0028,1052) Rescale Intercept of a file as an integer, 0 when absent.
qint16 fileIntercept(const QString& path);

// The third value of (0020,0032) Image Position (Patient) of a file.
double filePosition(const QString& path);

// What the process writes to its standard error while `run` runs.
QByteArray standardErrorOf(const std::function<void()>& run);

}  // namespace dicomtest

}  // namespace lumivol
