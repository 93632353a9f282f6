#pragma once
// The frame header of a JPEG stream (its SOF segment), and whether it describes the image
// that the data set says the frame holds. A damaged header decodes without a complaint
// into a wrong picture (a precision of 8 for 16-bit values, 16 lines of 512): such a
// frame is refused before it is decoded.

#include <dcmtk/dcmdata/dcerror.h>

#include <cstddef>
#include <cstdint>

class DcmItem;
class DcmPixelSequence;

namespace lumivol {

struct JpegFrameHeader {
    int precision = 0;       // bits per sample
    int lines = 0;           // rows
    int samplesPerLine = 0;  // columns
    int components = 0;
};

// Reads the frame header of the stream that starts at `data` (start of image, then
// marker segments up to the first frame header). False when there is none before the
// scan or the data ends first.
bool ReadJpegFrameHeader(const std::uint8_t* data, std::size_t length, JpegFrameHeader& header);

// True when `header` has the rows, columns and samples per pixel of the image in `item`
// and a precision from its Bits Stored up to its Bits Allocated (encoders may code the
// unused high bits too).
bool FrameHeaderFitsImage(const JpegFrameHeader& header, DcmItem& item);

// Checks the frame whose stream starts in item `fragment` of `pixelSequence` against the
// image in `item`: EC_Normal, or an error that says why the frame is refused.
OFCondition CheckJpegFrameHeader(DcmPixelSequence& pixelSequence, std::uint32_t fragment, DcmItem& item);

}  // namespace lumivol
