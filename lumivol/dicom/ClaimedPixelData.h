#pragma once
// What a deflated data set's Pixel Data claims in its header, for the header pass, which
// ends such a data set before its Pixel Data rather than keep its values in memory
// (BoundedFileStream.h).

namespace lumivol {

struct ClaimedPixelData {
    bool found = false;            // the data set reached its Pixel Data
    bool undefinedLength = false;  // encapsulated, which no deflated data set may be
    long long bytes = 0;
};

}  // namespace lumivol
