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
    bool lossless = false;   // a lossless process (SOF3, SOF7, SOF11, SOF15)
    bool frameRead = false;  // the fields above are read
    int predictor = 0;       // of the first scan: for a lossless process, its selection value
};

enum class FrameHeaderScan {
    Found,     // `header` holds the frame header and the first scan's predictor
    Missing,   // the stream has no frame header before its scan, or is no JPEG stream
    NeedMore,  // the data ends first
};

// Reads the frame header of the stream that starts at `data` (start of image, then
// marker segments up to the first frame header) and the start of its first scan, from
// `at` on: 0 at first, and where the last scan of the same stream, shorter then, asked
// for more. Each byte is looked at once however the stream comes in pieces.
FrameHeaderScan ScanJpegFrameHeader(const std::uint8_t* data, std::size_t length, std::size_t& at,
                                    JpegFrameHeader& header);

// The frame header of a whole stream: false when it has none before its scan or the
// data ends first.
bool ReadJpegFrameHeader(const std::uint8_t* data, std::size_t length, JpegFrameHeader& header);

// True when `header` has the rows, columns and samples per pixel of the image in `item`
// and a precision from its Bits Stored up to its Bits Allocated (encoders may code the
// unused high bits too).
bool FrameHeaderFitsImage(const JpegFrameHeader& header, DcmItem& item);

// Checks the frame whose stream starts in item `fragment` of `pixelSequence` against the
// image in `item`, and, when `firstOrderOnly` (the transfer syntax of first-order
// prediction), that a lossless stream predicts so: EC_Normal with the frame's `header`,
// or an error that says why the frame is refused. A header that goes on in the next
// items (a fragment may end anywhere) is read across them.
OFCondition CheckJpegFrameHeader(DcmPixelSequence& pixelSequence, std::uint32_t fragment, DcmItem& item,
                                 bool firstOrderOnly, JpegFrameHeader& header);

}  // namespace lumivol
