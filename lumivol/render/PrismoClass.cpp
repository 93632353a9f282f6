/*
 * Sets up the engine's VolPack context and runs the octree and classification stages on it. The
 * context is the state these steps share: it holds the volume size, voxel layout, lights and
 * pointers to the engine's tables and voxels. It has to exist before BuildOctree and
 * ClassifyVolume, which otherwise report an error and return false. Raw voxels may go only after
 * classification, which still reads them.
 */
#include "lumivol/render/PrismoClass.h"

#include "lumivol/render/PrismoListener.h"
#include "lumivol/render/StageClock.h"
#include "lumivol/render/VolPackWarmUp.h"

#include <volpack.h>

#include <QString>

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kInitialPictureSide = 256;

struct LightSetting {
    double direction[3];
    double colour[3];
    bool on;
};

// Light 0 is the default; the render worker switches to light 1 alone.
const LightSetting kLights[4] = {
    {{-0.6, 0.6, 1.0}, {0.8, 0.8, 0.8}, true},
    {{0.0, 0.0, 1.0}, {1.0, 1.0, 1.0}, false},
    {{1.0, 1.0, -1.0}, {1.0, 1.0, 1.0}, false},
    {{-1.0, -1.0, 1.0}, {1.0, 1.0, 1.0}, false},
};

}  // namespace

CPrismoClass::CPrismoClass()
{
    WarmUpVolPack();
    CreateInitialPicture();
    for (int i = 0; i < kMaterialCount; ++i)
        Materials[i] = std::make_unique<material>(i);
}

CPrismoClass::~CPrismoClass()
{
    // VolPack points into our tables and voxels: the context goes before them.
    if (Context)
        vpDestroyContext(Context);
    Context = nullptr;
}

void CPrismoClass::CreateInitialPicture()
{
    std::uint8_t* pixels = CreateImage(kInitialPictureSide, kInitialPictureSide, false);
    const int rowBytes = ImageRowBytes();
    // A grey ramp, row n filled with value n; 256 rows just fit a byte. Rows start rowBytes apart
    // because the buffer may pad them.
    for (int row = 0; row < kInitialPictureSide; ++row)
        std::fill_n(pixels + row * rowBytes, kInitialPictureSide, static_cast<std::uint8_t>(row));
    Picture = pixels;
    PictureWidth = PictureHeight = kInitialPictureSide;
    if (Listener)
        Listener->pictureScaleChanged(SampleStep);
}

bool CPrismoClass::CreateContext()
{
    // A new context starts without the old one's tables, voxel pointer and light switches, so
    // these have to be set again after this call.
    if (Context)
        vpDestroyContext(Context);
    Context = vpCreateContext();
    if (!Context) {
        ReportRenderError(0);
        return false;
    }
    vpSetVolumeSize(Context, VolumeWidth, VolumeHeight, VolumeDepth);
    vpSetVoxelSize(Context, kVoxelBytes, 3, 2, 2);
    // The layout must match what WriteVoxel stores: a two-byte normal at offset 0, the value at 2,
    // the gradient at 3. The classifier and shader tables refer to these fields by number.
    vpSetVoxelField(Context, 0, 2, 0, VP_NORM_MAX);
    vpSetVoxelField(Context, 1, 1, 2, VP_SCALAR_MAX);
    vpSetVoxelField(Context, 2, 1, 3, VP_GRAD_MAX);
    for (int light = 0; light < 4; ++light) {
        const LightSetting& l = kLights[light];
        vpSetLight(Context, VP_LIGHT0 + light, VP_DIRECTION, l.direction[0], l.direction[1], l.direction[2]);
        vpSetLight(Context, VP_LIGHT0 + light, VP_COLOR, l.colour[0], l.colour[1], l.colour[2]);
        vpEnable(Context, VP_LIGHT0 + light, l.on ? 1 : 0);
    }
    vpEnable(Context, VP_DEPTH_CUE, 1);
    vpSetDepthCueing(Context, 1.3, 0.8);
    return true;
}

// The switch lives in the context only, so CreateContext puts back the states in kLights. Without
// a context, or with a number outside 0 to 3, the call does nothing.
void CPrismoClass::EnableLight(int light, bool on)
{
    if (Context && light >= 0 && light < 4)
        vpEnable(Context, VP_LIGHT0 + light, on ? 1 : 0);
}

bool CPrismoClass::BuildOctree()
{
    if (!Context) {
        ReportRenderError(0);
        return false;
    }
    StageClock clock;
    SetClassification();
    // All three calls run in this order before the loop looks at a result. The thresholds for
    // value and gradient come first because the octree is built with them.
    for (vpResult result : {vpMinMaxOctreeThreshold(Context, 0, 4), vpMinMaxOctreeThreshold(Context, 1, 4),
                            vpCreateMinMaxOctree(Context, 0, 4)}) {
        if (result != VP_OK) {
            ReportRenderError(result);
            return false;
        }
    }
    StageTimes.octree = clock.lap();
    ReportProgress(1.0, 80);
    return true;
}

bool CPrismoClass::ClassifyVolume()
{
    if (!Context) {
        ReportRenderError(0);
        return false;
    }
    StageClock clock;
    // Scans the raw voxels, so it must come before FreeRawVoxels: with no voxels left it would
    // find none visible.
    ClassifiedEmpty = !AnyVoxelVisible();
    const vpResult result = vpClassifyVolume(Context);
    StageTimes.classify = clock.lap();
    if (result != VP_OK) {
        ReportRenderError(result);
        return false;
    }
    return true;
}

void CPrismoClass::FreeRawVoxels()
{
    // VolPack must not keep pointing at voxels that are gone: a later raw rendering then
    // fails with VolPack's message instead of reading freed memory.
    if (Context)
        vpSetRawVoxels(Context, nullptr, 0, kVoxelBytes, kVoxelBytes * VolumeWidth, kVoxelBytes * VolumeWidth * VolumeHeight);
    Voxels.Release();
}

void CPrismoClass::ReportProgress(double fraction, int scale)
{
    if (!ReportsProgress || !Listener)
        return;
    // The scale is the percentage a stage ends at: scale 80 at fraction 0.5 reports 40. The
    // fraction of a percent is cut off.
    const int percent = std::min(100, static_cast<int>(scale * fraction));
    Listener->progressChanged(percent, QStringLiteral("%1 %").arg(percent));
}

}  // namespace lumivol
