/*
 * Loads a series the way the tests need it and supplies the values and texts to compare it with. A
 * load keeps the series, its slice store and its progress object together in one result, so slices
 * can be read after loading. Expected voxels come from raw words or from the sample generator, and
 * both go through one CT rule. Folder snapshots and a guard that silences DCMTK's logging complete
 * the set.
 */
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/oflog.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace lumivol {

namespace dicomtest {

// Copies the slice out, so the result outlives the store. Valid only after a successful load and
// for `k` within the series; neither is checked.
std::vector<qint16> LoadedSeries::slice(int k) const
{
    const std::size_t n = std::size_t(series->Columns) * series->Rows;
    return std::vector<qint16>(store.Slices[k], store.Slices[k] + n);
}

// Thread count, offset and owner must be set before LoadSlices runs. The owner pointer aims into
// the result itself, which stays valid when the unique_ptr is moved because the object stays on
// the heap. An empty series is not loaded at all.
std::unique_ptr<LoadedSeries> loadSeries(const QString& folder, qint16 huOffset, int threads)
{
    auto result = std::make_unique<LoadedSeries>();
    result->series = std::make_unique<CDicomSeries>(folder);
    result->series->SetDecodeThreads(threads);
    result->series->HuOffset = huOffset;
    result->series->Owner = &result->progress;
    if (result->series->Count > 0)
        result->loaded = result->series->LoadSlices(result->store);
    return result;
}

namespace {

// The CT rule written out again, so the loader's own code is checked, not restated.
qint16 ctValue(int stored, int shift)
{
    // The sum is made in int, so it cannot wrap before the limits are tested: -30000 - 10000 gives
    // -40000 and hence 32767.
    const int v = stored + shift;
    return v < -20000 ? 32767 : v < -1000 ? -1000 : qint16(v);
}

}  // namespace

std::vector<qint16> toCtValues(const std::vector<std::uint16_t>& raw, qint16 intercept)
{
    std::vector<qint16> values;
    for (std::uint16_t v : raw)
        values.push_back(ctValue(qint16(v), intercept));
    return values;
}

// Generated voxels lack the rescale intercept, so it is added here together with the offset.
std::vector<qint16> expectedSampleSlice(const samplect::VolumeSize& size, int z, qint16 huOffset)
{
    std::vector<qint16> values;
    for (std::int16_t v : samplect::makeJawSlice(size, z))
        values.push_back(ctValue(v, huOffset + samplect::kRescaleIntercept));
    return values;
}

QString leftOutText(int files)
{
    return QStringLiteral("%1 file(s) of the series could not be read and were left out. The volume lacks their "
                          "slices, so distances across them are too short.")
        .arg(files);
}

// Expects positions with two decimals in the default locale, such as "2,40" under a German one.
QString positionGapText(int gaps, double from, double to)
{
    const QLocale shown;  // the user's decimal separator
    return QStringLiteral("The slice positions of the series have %1 gap(s), the first from %2 mm to %3 mm. The volume "
                          "lacks slices there, so distances across them are too short.")
        .arg(gaps)
        .arg(shown.toString(from, 'f', 2), shown.toString(to, 'f', 2));
}

// Two snapshots are equal when no entry was added, removed, resized or given a new modification
// time. Subfolders are listed but not entered.
QMap<QString, QString> folderSnapshot(const QString& folder)
{
    QMap<QString, QString> snapshot;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        snapshot.insert(info.fileName(), QStringLiteral("%1 %2").arg(info.size()).arg(
                                             info.lastModified().toMSecsSinceEpoch()));
    }
    return snapshot;
}

DcmtkLoggingOff::DcmtkLoggingOff()
{
    OFLog::configure(OFLogger::OFF_LOG_LEVEL);
}

// configure() resets the root logger only. The JPEG logger is put back by hand: with no level of
// its own it inherits one again, and additivity passes its messages on to the root's output.
DcmtkLoggingOff::~DcmtkLoggingOff()
{
    OFLog::configure();
    dcmtk::log4cplus::Logger jpegLogger = dcmtk::log4cplus::Logger::getInstance(DCMTK_LOG4CPLUS_TEXT("dcmtk.dcmjpeg"));
    jpegLogger.setLogLevel(dcmtk::log4cplus::NOT_SET_LOG_LEVEL);
    jpegLogger.setAdditivity(true);
}

}  // namespace dicomtest

}  // namespace lumivol
