#pragma once
// The frames of one object compressed side by side: every frame but the first on the
// shared thread pool, one task per frame, from the moment the jobs are made; the first
// by the caller when it asks for its stream.
//
// A frame whose task no pool thread has begun by the time its stream is wanted is
// compressed by the caller itself, so a busy pool never makes it wait longer than
// compressing in place would. The frames must stay valid until the jobs are destroyed;
// the destructor waits for tasks already running and drops the others.

#include "common/jpeg/FrameArray.h"
#include "common/jpeg/LosslessJpegCompressor.h"
#include "platform/PoolTask.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace common {

class FrameCompressionJobs {
public:
    // Starts compressing every frame but the first in the given JpegFrameMode.
    FrameCompressionJobs(const CFrameArray& frames, int mode, FrameCompressor compress = CompressFrameJpeg);
    ~FrameCompressionJobs();
    FrameCompressionJobs(const FrameCompressionJobs&) = delete;
    FrameCompressionJobs& operator=(const FrameCompressionJobs&) = delete;

    std::size_t Count() const { return m_tasks.size(); }
    // Frame i's stream once it is compressed; empty when the compression failed.
    const std::vector<quint8>& Finish(std::size_t i);

private:
    std::vector<std::vector<quint8>> m_streams;
    // Declared after the streams, so that the tasks writing them go first.
    std::vector<std::unique_ptr<platform::PoolTask>> m_tasks;
};

}  // namespace common
