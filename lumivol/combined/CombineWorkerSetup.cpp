/*
 * Prepares one view's combining worker: picks the two source copies, reads the two windows from
 * the settings and writes it all into the worker's fields. The checks come before the first write,
 * so a refusal leaves the worker untouched. The worker receives bare pointers into the copies, the
 * grey table and the output, which must stay alive and unchanged in place until it has ended.
 */
#include "lumivol/combined/CombineWorkerSetup.h"

#include "lumivol/projection/WorkerThreads.h"

namespace lumivol {

bool SetUpCombineWorker(CWorkerThreads& worker, CombinedView view, const CombinedCopies& copies,
                        const CombineChoice& choice, platform::Profile* profile)
{
    const int16_t* radiograph = copies.Copy(CopyKind::Radiograph, view);
    // With "bone as Rad" both sources are the radiograph, so a missing maximum copy is no reason
    // to refuse.
    const int16_t* bone = choice.boneAsRad ? radiograph : copies.Copy(CopyKind::Maximum, view);
    if (!radiograph || !bone || !choice.output || !choice.greyTable)
        return false;
    const CombinedWindow soft = ReadCombinedWindow(view, CombinedWindowKind::Soft, CombinedDefaults::Recalculation, profile);
    const CombinedWindow boneWindow = ReadCombinedWindow(
        view, choice.boneAsRad ? CombinedWindowKind::BoneAsRad : CombinedWindowKind::BoneAsMip,
        CombinedDefaults::Recalculation, profile);
    worker.Combine = true;
    worker.BoneSource = bone;
    worker.SoftSource = radiograph;
    worker.PixelCount = copies.PixelCount();
    worker.SoftWidth = soft.width;
    worker.SoftLevel = soft.centre;
    worker.BoneWidth = boneWindow.width;
    worker.BoneLevel = boneWindow.centre;
    worker.BoneThreshold = choice.boneThreshold;
    worker.GreyTable = choice.greyTable;
    worker.BytesPerPixel = choice.bytesPerPixel;
    worker.Output = choice.output;
    return true;
}

}  // namespace lumivol
