#pragma once
// The layout of a host volume in named shared memory: a header object and one object
// per slice, all created by the host before it starts Lumivol with "A".

#include <QString>

#include <cstddef>
#include <cstdint>

namespace lumivol::host {

constexpr size_t kHeaderBytes = 216;
constexpr size_t kSliceCountOffset = 0;
constexpr size_t kSpacingXOffset = 8;
constexpr size_t kSpacingYOffset = 16;
constexpr size_t kThicknessOffset = 24;
constexpr size_t kMinimumOffset = 32;
constexpr size_t kMaximumOffset = 34;
constexpr size_t kColumnsOffset = 124;
constexpr size_t kRowsOffset = 128;

// Entry 0 is the header; the slices are 1 to n, so at most 4,999 of them.
constexpr int kMaxHostSlices = 4999;

// The POSIX shared-memory name of object `number` (0: the header, 1..n: the slices),
// "/HaldenForLumivolObject%04d" unless NORVANE_HOST_OBJECT_NAME gives another base
// name (the test programs do). Object i holds slice n - i of the store: object 1 is the
// last slice.
QString objectName(int number);

// The header fields that Lumivol reads.
struct HostHeader {
    int32_t sliceCount = 0;
    double spacingX = 0;
    double spacingY = 0;
    double thickness = 0;
    int16_t minimum = 0;
    int16_t maximum = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};

HostHeader readHeader(const unsigned char* bytes);
void writeHeader(const HostHeader& header, unsigned char* bytes);

}  // namespace lumivol::host
