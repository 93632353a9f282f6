/*
 * Fills one vector per slice and keeps a table of raw pointers into them, which has to be rebuilt
 * by pointTable whenever the slices are replaced.
 */
#include "tools/samplect/LoadedJawVolume.h"

namespace samplect {

LoadedJawVolume::LoadedJawVolume(const VolumeSize& volumeSize) : size(volumeSize)
{
    slices.reserve(std::size_t(size.slices));
    for (int z = 0; z < size.slices; ++z)
        slices.push_back(makeLoadedJawSlice(size, z));
    pointTable();
}

LoadedJawVolume::LoadedJawVolume(const LoadedJawVolume& other) : size(other.size), slices(other.slices)
{
    // Copying other's table instead would leave pointers into other's slices.
    pointTable();
}

LoadedJawVolume& LoadedJawVolume::operator=(const LoadedJawVolume& other)
{
    size = other.size;
    slices = other.slices;
    pointTable();
    return *this;
}

void LoadedJawVolume::pointTable()
{
    table.clear();
    for (std::vector<std::int16_t>& slice : slices)
        table.push_back(slice.data());
}

}  // namespace samplect
