#pragma once
// Where each frame of encapsulated (compressed) pixel data starts: the item of the pixel
// sequence that holds the first bytes of its stream, item 0 being the offset table.
//
// Only what the bytes confirm is believed. A stream starts in the first item after the
// offset table, in an item that begins with the start-of-image marker, and in the item
// after one that ends with the end-of-image marker (so a frame whose first bytes are
// damaged keeps its place). Then, in this order:
//   - a Basic Offset Table with one entry per frame, in ascending order, every entry the
//     offset of an item that begins with the start-of-image marker: the items it names;
//   - as many streams as frames: the streams in order;
//   - else the frames cannot be placed (a stream lost or repeated would move every
//     later frame to another slice): no frame has a start.
// Found in one pass over the items, reading only each item's first and last bytes, so
// that asking for every frame of a file cut into many fragments costs as much as one
// pass over them (DCMTK's own search walks the list from its start for each frame).

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/oftypes.h>

#include <vector>

class DcmPixelItem;

namespace lumivol {

// The start item of each of `frames` frames in `items`, every item of the pixel sequence
// in order (IndexedPixelSequence.h); all 0 when the frames cannot be placed.
std::vector<Uint32> FindFrameStarts(const std::vector<DcmPixelItem*>& items, Uint32 frames);

}  // namespace lumivol
