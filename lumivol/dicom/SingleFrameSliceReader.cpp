#include "lumivol/dicom/SingleFrameSliceReader.h"

#include "lumivol/dicom/DirectFrameRead.h"
#include "lumivol/dicom/PixelValues.h"
#include "lumivol/dicom/SeriesFile.h"
#include "lumivol/dicom/StoredBits.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

namespace lumivol {

namespace {

// The representation in which the pixel pass reads every file: that of a Part 10 meta
// header, which the registered decoders produce from compressed pixel data.
constexpr E_TransferSyntax kReadSyntax = EXS_LittleEndianExplicit;

}  // namespace

SingleFrameSliceReader::SingleFrameSliceReader(QStringList paths, std::vector<qint16*> slices,
                                               std::size_t valuesPerSlice, qint16 huOffset, int threads,
                                               const SeriesFileLimits& limits)
    : m_paths(std::move(paths)), m_slices(std::move(slices)), m_valuesPerSlice(valuesPerSlice), m_huOffset(huOffset),
      m_limits(limits), m_results(m_paths.size())
{
    // The waiting thread reads files too, so one thread means no worker at all.
    const int workers = std::min<int>(threads, int(m_paths.size())) - 1;
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

SingleFrameSliceReader::~SingleFrameSliceReader()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    for (std::thread& worker : m_workers)
        worker.join();
}

SliceReadResult SingleFrameSliceReader::Wait(int k)
{
    // Rather than sleep until a worker is done with record k, read the next file that
    // nobody has taken yet: files are taken in order, so k is taken at the latest when
    // the waiting thread takes it itself.
    while (ReadNext(k)) {
    }
    std::unique_lock<std::mutex> guard(m_lock);
    m_done.wait(guard, [&] { return m_results[k].status != SliceReadResult::Status::Pending; });
    return m_results[k];
}

void SingleFrameSliceReader::Work()
{
    while (ReadNext(int(m_paths.size()))) {
    }
}

bool SingleFrameSliceReader::ReadNext(int awaited)
{
    int k;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping || m_next >= m_paths.size())
            return false;
        if (awaited < m_paths.size() && m_results[awaited].status != SliceReadResult::Status::Pending)
            return false;
        k = m_next++;
    }
    SliceReadResult result = ReadSlice(m_paths[k], m_slices[k], m_valuesPerSlice, m_huOffset, m_limits);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_results[k] = std::move(result);
    }
    m_done.notify_all();
    return true;
}

SliceReadResult SingleFrameSliceReader::ReadSlice(const QString& path, qint16* slice, std::size_t valuesPerSlice,
                                                  qint16 huOffset, const SeriesFileLimits& limits)
{
    SliceReadResult result;
    DcmFileFormat file;
    switch (LoadSeriesFile(path, file, result.openError, limits)) {
    case SeriesFileLoad::OpenFailed: result.status = SliceReadResult::Status::OpenFailed; return result;
    case SeriesFileLoad::LoadFailed: result.status = SliceReadResult::Status::LoadFailed; return result;
    case SeriesFileLoad::OutOfMemory: result.status = SliceReadResult::Status::OutOfMemory; return result;
    case SeriesFileLoad::Loaded: break;
    }
    result.status = SliceReadResult::Status::Undecodable;
    DcmDataset& ds = *file.getDataset();
    const bool direct = ReadFrameIntoSlice(ds, slice, valuesPerSlice);
    if (!direct && (ds.chooseRepresentation(kReadSyntax, nullptr).bad() || !ds.canWriteXfer(kReadSyntax)))
        return result;
    result.status = SliceReadResult::Status::NoPixelData;
    result.hasIntercept = ReadRescale(ds, result.rescale);
    bool ok = direct;
    result.copied = direct ? valuesPerSlice : CopyPixelValues(ds, slice, valuesPerSlice, ok);
    if (!ok || result.copied == 0)
        return result;
    if (direct)
        TakeStoredValues(slice, result.copied, ReadStoredBits(ds));
    result.status = SliceReadResult::Status::Filled;
    if (result.hasIntercept) {
        ConvertToCtValues(slice, result.copied, huOffset, result.rescale, result.range);
        result.converted = true;
    }
    return result;
}

}  // namespace lumivol
