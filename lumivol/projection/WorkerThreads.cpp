/*
 * Runs one job on its own thread: it copies the members into the input of a free function, calls
 * it and leaves the result in the owner's buffers. A projection goes through two stages, 16-bit
 * values into Projection and then grey pixels into Output, while a combination writes Output
 * directly. The members are read without a lock, so they must be filled before the start and left
 * alone until the join.
 */
#include "lumivol/projection/WorkerThreads.h"

#include "lumivol/projection/CombineProjections.h"
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/projection/ProjectionJob.h"

#include <new>

namespace lumivol {

CWorkerThreads::~CWorkerThreads()
{
    // The thread reads this object's members: it must have ended first.
    join(-1);
}

void CWorkerThreads::run()
{
    if (Combine) {
        CombineCopies();
        return;
    }
    // Job 2 stops here too, so the cast to ProjectionAxis below meets only 1, 3 or 4.
    if (!Slices || (Job != kJobSlices && Job != kJobRows && Job != kJobColumns))
        return;
    ProjectionInput in;
    in.slices = Slices;
    in.sliceCount = SliceCount;
    in.columns = Columns;
    in.rows = Rows;
    in.outWidth = OutWidth;
    in.outHeight = OutHeight;
    in.kind = ProjectionKind(Kind == 1 || Kind == 2 ? Kind : 0);
    in.datasetMin = DatasetMin;
    in.meanThreshold = MeanThreshold;
    in.slabMode = SlabMode;
    in.slab = Slab;
    try {
        project(ProjectionAxis(Job), in, Projection);
    } catch (const std::bad_alloc&) {
        OutOfMemory.store(true);
    }
    WindowToRgb();
}

void CWorkerThreads::WindowToRgb()
{
    if (!Projection || !Output || !GreyTable || OutWidth <= 0 || OutHeight <= 0)
        return;
    const GreyWindow window{WindowLevel, WindowWidth, 32000};
    // Both factors are widened before the product, which could overflow an int.
    windowToRgb(Projection, size_t(OutWidth) * size_t(OutHeight), window, GreyTable, BytesPerPixel, Output);
}

void CWorkerThreads::CombineCopies()
{
    CombineInput in;
    in.boneSource = BoneSource;
    in.softSource = SoftSource;
    in.pixelCount = PixelCount;
    in.boneWidth = BoneWidth;
    in.boneLevel = BoneLevel;
    in.softWidth = SoftWidth;
    in.softLevel = SoftLevel;
    in.boneThreshold = BoneThreshold;
    in.greyTable = GreyTable;
    in.bytesPerPixel = BytesPerPixel;
    in.output = Output;
    CombineProjections(in);
}

}  // namespace lumivol
