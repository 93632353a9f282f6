/*
 * Publishes a header and numbered slice objects, keeping them mapped so that the host's side can
 * read what the link changes. Each publish first removes the previous set, and destruction removes
 * the last one.
 */
#include "lumivol/host/HostVolumeWriter.h"

#include "lumivol/host/SharedMapping.h"

#include <algorithm>
#include <cstring>

namespace lumivol::host {

HostVolumeWriter::HostVolumeWriter() = default;

HostVolumeWriter::~HostVolumeWriter()
{
    remove();
}

bool HostVolumeWriter::publish(const HostHeader& header, const std::vector<const int16_t*>& slices,
                               int objectCount, size_t sliceBytes)
{
    remove();
    uint32_t error = 0;
    auto head = SharedMapping::create(objectName(0), kHeaderBytes, error);
    if (!head)
        return false;
    writeHeader(header, head->data());
    m_objects.push_back(std::move(head));
    m_published = 0;
    // Negative sizes count as 0, so a deliberately broken header gives no huge byte count.
    const size_t fullBytes = size_t(std::max(header.columns, 0)) * size_t(std::max(header.rows, 0)) * 2;
    const size_t bytes = sliceBytes ? sliceBytes : fullBytes;
    const int n = int(slices.size());
    for (int i = 1; i <= objectCount; ++i) {
        auto object = SharedMapping::create(objectName(i), std::max<size_t>(bytes, 1), error);
        if (!object)
            return false;
        m_published = i;
        const int store = n - i;
        // Copies no more than the object or the source slice holds; objects without a matching
        // slice keep their initial zeros.
        if (store >= 0 && store < n && slices[size_t(store)])
            std::memcpy(object->data(), slices[size_t(store)], std::min(bytes, fullBytes));
        m_objects.push_back(std::move(object));
    }
    return true;
}

int16_t* HostVolumeWriter::slice(int index) const
{
    // Counts the slice objects without the header; before any publish this is -1, and the range
    // check returns null.
    const int n = int(m_objects.size()) - 1;
    const int object = n - index;
    if (object < 1 || object > n)
        return nullptr;
    return reinterpret_cast<int16_t*>(m_objects[size_t(object)]->data());
}

void HostVolumeWriter::remove()
{
    m_objects.clear();
    // m_published is the highest number created, so a publish that stopped halfway is removed too;
    // at -1 the loop does nothing.
    for (int i = 0; i <= m_published; ++i)
        SharedMapping::unlink(objectName(i));
    m_published = -1;
}

}  // namespace lumivol::host
