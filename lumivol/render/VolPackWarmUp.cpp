/*
 * Runs VolPack's lazy table building once, under a once-flag, by encoding one normal and rendering
 * a tiny opaque volume whose picture is thrown away.
 */
#include "lumivol/render/VolPackWarmUp.h"

#include <volpack.h>

#include <mutex>
#include <vector>

namespace lumivol {

namespace {

// A tiny rendering of a 4x4x4 block goes through the warp once, which builds its tables.
void RenderTinyVolume()
{
    constexpr int kSide = 4;
    vpContext* context = vpCreateContext();
    if (!context)
        return;
    std::vector<unsigned char> voxels(kSide * kSide * kSide, 255);
    // The tables have 256 entries because the one-byte voxel field declared below ranges from 0 to
    // 255. Full opacity makes the block visible to the renderer.
    std::vector<float> opacity(256, 1.0f);
    std::vector<float> shade(256, 1.0f);
    std::vector<unsigned char> image(kSide * kSide, 0);
    vpSetVolumeSize(context, kSide, kSide, kSide);
    vpSetVoxelSize(context, 1, 1, 1, 1);
    vpSetVoxelField(context, 0, 1, 0, 255);
    vpSetRawVoxels(context, voxels.data(), static_cast<int>(voxels.size()), 1, kSide, kSide * kSide);
    vpSetClassifierTable(context, 0, 0, opacity.data(), static_cast<int>(opacity.size() * sizeof(float)));
    vpSetLookupShader(context, 1, 1, 0, shade.data(), static_cast<int>(shade.size() * sizeof(float)), 0, nullptr, 0);
    vpSetImage(context, image.data(), kSide, kSide, kSide, VP_LUMINANCE);
    vpRenderRawVolume(context);
    vpDestroyContext(context);
}

}  // namespace

void WarmUpVolPack()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until it has finished, so none returns
    // before the tables exist.
    std::call_once(once, [] {
        vpNormalIndex(0.0, 0.0, 1.0);
        RenderTinyVolume();
    });
}

}  // namespace lumivol
