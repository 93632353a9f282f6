#pragma once
// Test files made by rewriting the pixel data of sample files with DCMTK: other stored
// values (bits above Bits Stored, 12-bit signed values, 8-bit samples), and the same
// compressed frames cut into other fragments under another offset table.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class DcmDataset;

namespace lumivol {

namespace dicomtest {

// Rewrites the 16-bit native pixel data of `path` in place: `edit` gets the data set and
// every value (all frames), and may change both; when `edit` empties the values, the
// pixel data it put itself is kept. Fails the test when it cannot.
void rewriteNativePixels(const QString& path,
                         const std::function<void(DcmDataset&, std::vector<std::uint16_t>&)>& edit);

// The compressed stream of each frame of `path`, a file with one fragment per frame.
std::vector<QByteArray> frameStreams(const QString& path);

// Replaces the pixel sequence of `path` by an offset table holding `table` and then
// `fragments` (each of even length), in its own transfer syntax.
void writeFragments(const QString& path, const QByteArray& table, const std::vector<QByteArray>& fragments);

// The offset table that names, for each frame, the fragment at the index given.
QByteArray offsetTable(const std::vector<QByteArray>& fragments, const std::vector<int>& firstFragments);

}  // namespace dicomtest

}  // namespace lumivol
