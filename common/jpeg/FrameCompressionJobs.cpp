#include "common/jpeg/FrameCompressionJobs.h"

#include "common/jpeg/LosslessJpegCompressor.h"

namespace common {

FrameCompressionJobs::FrameCompressionJobs(const CFrameArray& frames, int mode, FrameCompressor compress)
    : m_streams(frames.frames.size())
{
    m_tasks.reserve(frames.frames.size());
    for (std::size_t i = 0; i < frames.frames.size(); ++i) {
        const quint16* frame = frames.frames[i];
        std::vector<quint8>* stream = &m_streams[i];
        const int columns = frames.columns;
        const int rows = frames.rows;
        m_tasks.push_back(std::make_unique<platform::PoolTask>([=] {
            if (compress(frame, *stream, columns, rows, mode) == 0)
                stream->clear();
        }));
    }
    // The first frame is left to the caller, which would otherwise only wait: on a
    // virtual machine a thread that sleeps through a whole frame is slower to pick up
    // the next object.
    for (std::size_t i = 1; i < m_tasks.size(); ++i)
        m_tasks[i]->Queue();
}

FrameCompressionJobs::~FrameCompressionJobs() = default;

const std::vector<quint8>& FrameCompressionJobs::Finish(std::size_t i)
{
    m_tasks.at(i)->Finish();
    return m_streams[i];
}

}  // namespace common
