#pragma once
// A lossless JPEG encoder (ITU-T T.81 Annex H, process 14) for one grey component:
// predictor 1 (the sample to the left; the sample above at the start of a row),
// point transform 0, no restart intervals, and one Huffman table built for the frame
// from its own differences. The stream holds SOI, SOF3, one DHT, SOS, the scan and EOI.
//
// Two passes over the frame: the first counts the difference categories, the second
// writes the codes. A category comes from a table indexed by the difference modulo
// 65536, so no sample costs more than another.

#include <QtGlobal>

#include <vector>

namespace common {

// Encodes `rows` x `columns` samples (row by row, no padding) of `precision` bits (2 to
// 16) into `out`, resized to the stream's length. false (and `out` empty) when a size
// is 0 or beyond 65535, the precision is out of range or a sample does not fit it.
bool EncodeLosslessJpeg(const quint16* samples, int columns, int rows, int precision, std::vector<quint8>& out);

}  // namespace common
