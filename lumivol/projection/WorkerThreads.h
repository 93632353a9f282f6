#pragma once
// A projection worker: one job (along the slices, the rows or the columns) run on its
// own thread, then converted to grey. The owner builds it, fills the members, starts
// it, joins it and deletes it; the buffers belong to the owner and must outlive the
// thread (join before freeing them).

#include "lumivol/projection/SlabBox.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace lumivol {

class CWorkerThreads : public platform::WorkerThread {
public:
    enum JobNumber { kJobSlices = 1, kJobRender = 2, kJobRows = 3, kJobColumns = 4 };

    CWorkerThreads() = default;
    ~CWorkerThreads() override;

    // 1: maximum; 2: mean of the values above DatasetMin + MeanThreshold; 0: none.
    int Kind = 0;
    int Job = 0;
    // The volume; null means no volume, and the work then does nothing.
    const int16_t* const* Slices = nullptr;
    int16_t* Projection = nullptr;
    int SliceCount = 0;
    int Columns = 0;
    int Rows = 0;
    uint8_t* Output = nullptr;
    int BytesPerPixel = 0;
    int16_t WindowLevel = 0;
    int16_t WindowWidth = 0;
    const uint8_t* GreyTable = nullptr;
    int16_t DatasetMin = 0;
    int16_t DatasetMax = 0;
    SlabBox Slab;
    int16_t MeanThreshold = 100;
    int OutWidth = 0;
    int OutHeight = 0;
    int SlabMode = 0;
    // Set when the projection's working tables could not be had: the picture then
    // stays at DatasetMin, and the owner tells the user.
    std::atomic<bool> OutOfMemory{false};

    // With Combine set the worker combines two projections the owner copied
    // (CombineProjections) into Output instead of projecting the volume.
    bool Combine = false;
    const int16_t* BoneSource = nullptr;
    const int16_t* SoftSource = nullptr;
    int SoftWidth = 0, SoftLevel = 0;
    int BoneWidth = 0, BoneLevel = 0;
    int BoneThreshold = 0;
    size_t PixelCount = 0;

protected:
    void run() override;

private:
    void WindowToRgb();
    void CombineCopies();
};

}  // namespace lumivol
