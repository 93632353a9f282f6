#pragma once
// Reads the slices of a single-frame series on worker threads, ahead of the loader.
//
// Each file is loaded, decoded and copied into its own slice of the store by one
// worker; the loader takes the results in record order (Wait), so that it applies the
// remaining CT conversion, reports progress and shows messages exactly as if it had read the
// files one after another. Workers only write the slice of the file they read.

#include "lumivol/dicom/CtValues.h"
#include "lumivol/dicom/SeriesFile.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace lumivol {

struct SliceReadResult {
    // Undecodable and NoPixelData leave the slice unfilled, and the pass goes on;
    // OpenFailed, LoadFailed and OutOfMemory stop it.
    enum class Status { Pending, Filled, Undecodable, NoPixelData, OpenFailed, LoadFailed, OutOfMemory };
    Status status = Status::Pending;
    QString openError;       // OpenFailed: the file class's error text
    bool hasIntercept = false;
    Rescale rescale;         // of the file, when it has a Rescale Intercept
    std::size_t copied = 0;  // Filled: values copied into the slice
    // Filled with its own intercept: the slice holds CT values already, and `range`
    // is theirs. A file without an intercept is converted by the caller, who knows
    // which intercept it inherits.
    bool converted = false;
    CtRange range;
};

class SingleFrameSliceReader {
public:
    // Reads paths[k] into slices[k] (at most valuesPerSlice values) on `threads`
    // threads: the one that calls Wait, and threads - 1 workers; each file within `limits`.
    SingleFrameSliceReader(QStringList paths, std::vector<qint16*> slices, std::size_t valuesPerSlice,
                           qint16 huOffset, int threads, const SeriesFileLimits& limits);
    // Stops the workers after the file each one is reading, and waits for them.
    ~SingleFrameSliceReader();
    SingleFrameSliceReader(const SingleFrameSliceReader&) = delete;
    SingleFrameSliceReader& operator=(const SingleFrameSliceReader&) = delete;

    // The result of record k, once its worker is done with it.
    SliceReadResult Wait(int k);

    // Reads one file into `slice` (used by every worker).
    static SliceReadResult ReadSlice(const QString& path, qint16* slice, std::size_t valuesPerSlice,
                                     qint16 huOffset, const SeriesFileLimits& limits);

private:
    void Work();
    // Reads the next file nobody has taken; false when there is none, or when record
    // `awaited` is done already.
    bool ReadNext(int awaited);

    const QStringList m_paths;
    const std::vector<qint16*> m_slices;
    const std::size_t m_valuesPerSlice;
    const qint16 m_huOffset;
    const SeriesFileLimits m_limits;
    std::vector<SliceReadResult> m_results;
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_next = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace lumivol
