#pragma once
// The loaded volume and how the main window's views show it: its size and voxels, its
// value range, the shown slice, and the scales of the axial display and of the four
// views of the volume layout.

#include <QtGlobal>

#include <cstdint>

namespace lumivol {

struct VolumeExtent {
    int columns = 0;
    int rows = 0;
    int slices = 0;
};

struct VolumeGeometry {
    int VolumeColumns = 0, VolumeRows = 0, VolumeSlices = 0;
    int CurrentSlice = 0;  // counted from 1
    // In 64 bits: a slice of 65535 x 65535 values does not fit 32.
    int64_t SliceBytes = 0, SlicePixels = 0;
    double PixelSpacingX = 0, PixelSpacingY = 0, SliceThickness = 0;
    int16_t DatasetMin = 0, DatasetMax = 0;
    int16_t HuOffset = 0;
    int ValueRange = 4096, ValueShift = 12;
    int CubeSide = 0;  // the largest side, a multiple of 4: the projection pictures' side
    int DisplayWidth = 0, DisplayHeight = 0;  // the axial display
    // View pixels per voxel in the volume layout, along every axis of every projection.
    double DisplayScale = 0.35;
    double AxialScale = 0;              // voxels per display pixel in the axial layout
    int ViewWidth = 0, ViewHeight = 0;  // each of the four views of the volume layout

    VolumeExtent Extent() const { return {VolumeColumns, VolumeRows, VolumeSlices}; }
};

}  // namespace lumivol
