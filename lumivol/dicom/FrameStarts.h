#pragma once
// Where each frame of encapsulated (compressed) pixel data starts: the item of the pixel
// sequence that holds the first bytes of its stream, item 0 being the offset table.
//
// Found in one pass over the items, so that asking for every frame of a file cut into
// many fragments costs as much as one pass over them (DCMTK's own search walks the list
// from its start for each frame and for each fragment it adds up). In this order:
//   - one fragment per frame: frame f is item f + 1;
//   - a Basic Offset Table with one entry per frame, every entry the offset of an item,
//     in ascending order: the items it names;
//   - else the JPEG markers: frame f + 1 starts after the item in which frame f's stream
//     ends (end-of-image marker), or at an item that starts a stream (start-of-image
//     marker), whichever comes first. Frames past the last stream found have no start.
// A damaged frame thus keeps its place, and the frames after it theirs.

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/oftypes.h>

#include <vector>

class DcmPixelItem;

namespace lumivol {

// The start item of each of `frames` frames in `items`, every item of the pixel sequence
// in order (IndexedPixelSequence.h); 0 for a frame that has none.
std::vector<Uint32> FindFrameStarts(const std::vector<DcmPixelItem*>& items, Uint32 frames);

}  // namespace lumivol
