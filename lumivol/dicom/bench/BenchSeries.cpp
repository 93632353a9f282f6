/*
 * Writes the series that the benchmarks load and returns their folders, doing the work only when
 * the output is not there yet. The deflated copies and the file without an offset table are
 * derived from files already on disk and keep their file names. A file that cannot be written ends
 * the process with status 1, so callers get no error value. The fragment count only reads, and
 * gives 0 where it has nothing to count.
 */
#include "lumivol/dicom/bench/BenchSeries.h"

#include "lumivol/dicom/DirectFrameRead.h"
#include "lumivol/dicom/SeriesFolderScan.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcvrobow.h>

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace lumivol {

namespace {

[[noreturn]] void stop(const QString& why)
{
    std::fprintf(stderr, "loader_bench: %s\n", qPrintable(why));
    std::exit(1);
}

bool isMultiFrame(samplect::SeriesForm form)
{
    return form != samplect::SeriesForm::SingleNative && form != samplect::SeriesForm::SingleJpegLossless;
}

// A scanner's raw data beside the image, in a private group after the image's own.
void putPrivateValue(DcmDataset& ds, long long bytes)
{
    // The creator in element 0010 reserves elements 1000 to 10FF of the group, so the value at
    // 1010 belongs to it.
    ds.putAndInsertString(DcmTag(0x0029, 0x0010, EVR_LO), "NORVANE BENCH");
    DcmTag tag(0x0029, 0x1010, EVR_OB);
    tag.setPrivateCreator("NORVANE BENCH");
    auto* value = new DcmOtherByteOtherWord(tag);
    Uint8* zeros = nullptr;
    value->createUint8Array(Uint32(bytes), zeros);
    // Once inserted, the element belongs to the data set, which deletes it; `true` lets it replace
    // one with the same tag.
    ds.insert(value, true);
}

void writeDeflated(const QString& source, const QString& target, long long privateBytes)
{
    DcmFileFormat file;
    OFCondition cond = file.loadFile(source.toUtf8().constData());
    if (cond.good() && privateBytes > 0)
        putPrivateValue(*file.getDataset(), privateBytes);
    // The meta header updated, not made anew: it keeps the source title.
    if (cond.good())
        cond = file.saveFile(target.toUtf8().constData(), EXS_DeflatedLittleEndianExplicit, EET_ExplicitLength,
                             EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta);
    if (cond.bad())
        stop(QStringLiteral("cannot write %1: %2").arg(target, QString::fromLatin1(cond.text())));
}

}  // namespace

QString PrepareSeries(const LoaderBenchOptions& o, const samplect::SeriesOptions& series, const QString& name)
{
    const QString folder = QStringLiteral("%1/%2-%3x%4x%5")
                               .arg(o.workFolder, name)
                               .arg(series.size.columns)
                               .arg(series.size.rows)
                               .arg(series.size.slices);
    // This count decides whether the folder is reused: 40 slices make 40 files in a single-frame
    // form, 1 in a multi-frame one. Only the count is compared, so options beyond the size must
    // show in `name` to get a folder of their own.
    const int files = isMultiFrame(series.form) ? 1 : series.size.slices;
    if (QDir(folder).entryList(QDir::Files).size() == files)
        return folder;
    QDir(folder).removeRecursively();
    std::printf("writing %s sample series into %s ...\n", qPrintable(name), qPrintable(folder));
    std::fflush(stdout);
    const QString error = samplect::writeSampleSeries(folder, series);
    if (!error.isEmpty())
        stop(error);
    return folder;
}

QString PrepareDeflatedSeries(const QString& plain, const QString& folder, long long privateBytes)
{
    const QStringList files = ScanSeriesFolder(plain);
    // The plain series sets the count to expect; a folder with fewer files, as a stopped run
    // leaves it, is cleared and written from the start.
    if (QDir(folder).entryList(QDir::Files).size() == files.size())
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::printf("writing deflated series into %s ...\n", qPrintable(folder));
    std::fflush(stdout);
    for (const QString& file : files)
        writeDeflated(file, folder + QLatin1Char('/') + QFileInfo(file).fileName(), privateBytes);
    return folder;
}

QString PrepareWithoutOffsetTable(const QString& file, const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + QFileInfo(file).fileName();
    if (QFileInfo::exists(target))
        return folder;
    QDir().mkpath(folder);
    std::printf("writing %s without its offset table into %s ...\n", qPrintable(file), qPrintable(folder));
    std::fflush(stdout);
    DcmFileFormat format;
    OFCondition cond = format.loadFile(file.toUtf8().constData());
    // A failed load or absent pixel data leaves `sequence` null, so the one test below covers
    // these cases too.
    DcmPixelData* pixelData = cond.good() ? FindPixelData(*format.getDataset()) : nullptr;
    DcmPixelSequence* sequence = pixelData ? OriginalPixelSequence(*pixelData) : nullptr;
    DcmPixelItem* table = nullptr;
    if (!sequence || sequence->getItem(table, 0).bad())
        stop(QStringLiteral("%1 has no offset table").arg(file));
    // DCMTK may leave large values in the source file until they are needed; this reads them in
    // before the data set changes.
    format.loadAllDataIntoMemory();
    // The item is emptied, not removed: the first item of a compressed sequence is the offset
    // table, so without it the first fragment would be taken for one.
    table->putUint8Array(nullptr, 0);
    // Saving in the syntax the file was read in keeps the compressed fragments as they are, with
    // no decoding between.
    E_TransferSyntax xfer = format.getDataset()->getOriginalXfer();
    cond = format.saveFile(target.toUtf8().constData(), xfer, EET_ExplicitLength, EGL_recalcGL, EPD_noChange, 0, 0,
                           EWM_updateMeta);
    if (cond.bad())
        stop(QStringLiteral("cannot write %1: %2").arg(target, QString::fromLatin1(cond.text())));
    return folder;
}

double FragmentsPerFrame(const QString& file)
{
    DcmFileFormat format;
    if (format.loadFile(file.toUtf8().constData()).bad())
        return 0;
    DcmPixelData* pixelData = FindPixelData(*format.getDataset());
    DcmPixelSequence* sequence = pixelData ? OriginalPixelSequence(*pixelData) : nullptr;
    Sint32 frames = 1;
    format.getDataset()->findAndGetSint32(DCM_NumberOfFrames, frames);
    if (!sequence || frames < 1)
        return 0;
    // 81 items and 40 frames give 80 / 40 = 2; the cast keeps the fraction when frames have
    // unequal numbers of fragments.
    return double(sequence->card() - 1) / frames;  // the offset table is no fragment
}

}  // namespace lumivol
