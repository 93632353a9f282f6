#include "lumivol/dicom/FrameStarts.h"

#include <dcmtk/dcmdata/dcfcache.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <cstdint>

namespace lumivol {

namespace {

using Items = std::vector<DcmPixelItem*>;

// Item tag and length before each item's value.
constexpr std::uint64_t kItemHeaderBytes = 8;

std::uint32_t littleEndian32(const Uint8* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

// The first bytes and the last bytes of an item's value, read without loading the whole
// value when it is still in the file.
class MarkerReader {
public:
    bool StartsImage(DcmPixelItem& item)
    {
        Uint8 head[2];
        return item.getLength() >= 2 && item.getPartialValue(head, 0, 2, &m_cache).good() && head[0] == 0xFF
            && head[1] == 0xD8;
    }

    // The end-of-image marker, maybe followed by the pad byte of an odd-length stream.
    bool EndsImage(DcmPixelItem& item)
    {
        const Uint32 length = item.getLength();
        Uint8 tail[3] = {0, 0, 0};
        const Uint32 read = length < 3 ? length : 3;
        if (read < 2 || item.getPartialValue(tail + 3 - read, length - read, read, &m_cache).bad())
            return false;
        return (tail[1] == 0xFF && tail[2] == 0xD9) || (tail[0] == 0xFF && tail[1] == 0xD9 && tail[2] == 0);
    }

private:
    DcmFileCache m_cache;
};

struct Streams {
    std::vector<Uint32> starts;   // items in which a stream starts, ascending
    std::vector<bool> beginsImage;  // per item: begins with the start-of-image marker
};

Streams findStreams(const Items& items)
{
    MarkerReader markers;
    Streams streams;
    streams.beginsImage.assign(items.size(), false);
    bool previousEnded = true;  // the offset table: the first item starts a stream
    for (std::size_t i = 1; i < items.size(); ++i) {
        streams.beginsImage[i] = markers.StartsImage(*items[i]);
        if (previousEnded || streams.beginsImage[i])
            streams.starts.push_back(Uint32(i));
        previousEnded = markers.EndsImage(*items[i]);
    }
    return streams;
}

// The items that the offset table names, when it has one entry per frame in ascending
// order and every entry within the pixel data names an item that begins a stream; false
// otherwise (an empty table among them). Entries past the end of the pixel data name
// frames that the file lost: they have no start.
bool startsFromOffsetTable(const Items& items, const Streams& streams, Uint32 frames, std::vector<Uint32>& starts)
{
    Uint8* table = nullptr;
    if (items[0]->getLength() != std::uint64_t(frames) * 4 || items[0]->getUint8Array(table).bad() || !table)
        return false;
    std::uint64_t offset = 0;  // of item `next`, from the first item after the table
    std::size_t next = 1;
    std::uint32_t previous = 0;
    for (Uint32 f = 0; f < frames; ++f) {
        const std::uint32_t wanted = littleEndian32(table + 4 * std::size_t(f));
        if (f > 0 && wanted <= previous)
            return false;
        previous = wanted;
        while (next < items.size() && offset < wanted)
            offset += items[next++]->getLength() + kItemHeaderBytes;
        if (next >= items.size() && offset <= wanted)
            continue;  // lost with the end of the data
        if (next >= items.size() || offset != wanted || !streams.beginsImage[next])
            return false;
        starts[f] = Uint32(next);
        offset += items[next++]->getLength() + kItemHeaderBytes;  // the next frame starts later
    }
    return starts[0] != 0;
}

}  // namespace

std::vector<Uint32> FindFrameStarts(const Items& items, Uint32 frames)
{
    std::vector<Uint32> starts(frames, 0);
    if (frames == 0 || items.size() < 2)
        return starts;
    const Streams streams = findStreams(items);
    if (startsFromOffsetTable(items, streams, frames, starts))
        return starts;
    if (streams.starts.size() == frames)
        return streams.starts;
    return std::vector<Uint32>(frames, 0);
}

}  // namespace lumivol
