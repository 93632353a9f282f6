#pragma once
// DCMTK's JPEG codecs for one frame of 16-bit grey samples: the compressor's lossless
// mode with reduced precision and its lossy mode, and the reference that our own
// lossless encoder is measured and checked against.

#include <QtGlobal>

#include <vector>

namespace common {

// Compresses `rows` x `columns` samples in the given JpegFrameMode (any mode other than
// 1 and 2 is mode 0) into `out`; false (and `out` empty) when DCMTK reports an error.
bool CompressFrameWithDcmtk(const quint16* frame, std::vector<quint8>& out, int columns, int rows, int mode);

}  // namespace common
