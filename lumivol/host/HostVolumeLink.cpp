/*
 * Opens the header object, checks its numbers, then maps one view per slice and hands out a table
 * of pointers into those views. The link owns the views, so the pointers hold only until the next
 * read or the link's destruction. Every failure goes through one function that drops all views
 * before it reports, so a failed read keeps nothing mapped.
 */
#include "lumivol/host/HostVolumeLink.h"

#include "lumivol/host/SharedMapping.h"
#include "platform/ResourceModule.h"
#include "platform/TextFormat.h"

#include <cstdio>

namespace lumivol::host {

namespace {

void writeToStandardOutput(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // Output to a pipe is normally buffered in blocks; the flush lets a waiting reader have the
    // message at once.
    std::fflush(stdout);
}

// String `id` of the loaded string table (a language module's when one is loaded), or
// the English text when the table has none.
QString hostString(unsigned id, const char* english)
{
    const QString text = platform::ResourceModule::loadString(id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

QString openFailed(uint32_t code)
{
    // The table's text carries no line end, so it is added after the code is filled in.
    return platform::formatText(hostString(112, "Could not open file mapping object (%d)."), code) + '\n';
}

QString mapFailed(uint32_t code)
{
    return platform::formatText(hostString(113, "Could not map view of file (%d)."), code) + '\n';
}

}  // namespace

// An empty sink is replaced here, because fail() calls m_sink without testing it.
CHostVolumeLink::CHostVolumeLink(MessageSink sink) : m_sink(sink ? std::move(sink) : writeToStandardOutput) {}

CHostVolumeLink::~CHostVolumeLink() = default;

bool CHostVolumeLink::ReadSharedVolume(HostVolume& volume)
{
    // Unmaps the views of an earlier read: slice pointers from that read are invalid from here on,
    // even if this read fails.
    m_mappings.clear();
    HostHeader header;
    if (!openHeader(header) || !headerIsUsable(header))
        return false;
    std::vector<int16_t*> slices;
    if (!mapSlices(header, slices))
        return false;
    // The caller's volume is written only once every slice is mapped; after a failure it is
    // unchanged.
    volume.header = header;
    volume.slices = std::move(slices);
    return true;
}

bool CHostVolumeLink::openHeader(HostHeader& header)
{
    SharedMapping* mapping = openAndMap(0, kHeaderBytes);
    if (!mapping)
        return false;
    header = readHeader(mapping->data());
    return true;
}

// The header decides how much is mapped: a count or size out of range would map
// nonsense or overflow the sizes, so it ends the link before any slice is touched.
bool CHostVolumeLink::headerIsUsable(const HostHeader& h)
{
    if (h.sliceCount < 1 || h.sliceCount > kMaxHostSlices) {
        fail(QStringLiteral("The host volume has %1 slices; 1 to %2 are possible.\n")
                 .arg(h.sliceCount)
                 .arg(kMaxHostSlices));
        return false;
    }
    if (h.columns < 1 || h.rows < 1 || h.columns > 65535 || h.rows > 65535) {
        fail(QStringLiteral("The host volume's slices of %1 x %2 pixels cannot be shown.\n")
                 .arg(h.columns)
                 .arg(h.rows));
        return false;
    }
    return true;
}

bool CHostVolumeLink::mapSlices(const HostHeader& header, std::vector<int16_t*>& slices)
{
    const int n = header.sliceCount;
    // Widened before multiplying: 65535 x 65535 x 2 is 8,589,672,450, too large for 32 bits.
    const size_t sliceBytes = size_t(header.columns) * size_t(header.rows) * 2;
    slices.assign(size_t(n), nullptr);
    for (int i = 1; i <= n; ++i) {
        SharedMapping* mapping = openAndMap(i, sliceBytes);
        if (!mapping)
            return false;
        // Reverses the order: with n = 3, object 1 fills entry 2 and object 3 fills entry 0.
        slices[size_t(n - i)] = reinterpret_cast<int16_t*>(mapping->data());
    }
    return true;
}

SharedMapping* CHostVolumeLink::openAndMap(int number, size_t bytes)
{
    const QString name = objectName(number);
    uint32_t error = 0;
    std::unique_ptr<SharedMapping> mapping = SharedMapping::open(name, error);
    if (!mapping) {
        fail(openFailed(error));
        return nullptr;
    }
    const size_t available = mapping->objectSize();
    if (available < bytes) {
        fail(QStringLiteral("The host object %1 holds %2 bytes; %3 are needed.\n")
                 .arg(name.mid(1))
                 .arg(available)
                 .arg(bytes));
        return nullptr;
    }
    if (!mapping->map(bytes, error)) {
        fail(mapFailed(error));
        return nullptr;
    }
    m_mappings.push_back(std::move(mapping));
    // The pointer stays good while m_mappings grows, since growth moves the owners and not the
    // mappings.
    return m_mappings.back().get();
}

void CHostVolumeLink::fail(const QString& message)
{
    // Cleared before the sink runs, so isMapped() is already false when the message arrives.
    m_mappings.clear();
    m_sink(message);
}

}  // namespace lumivol::host
