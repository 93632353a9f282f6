// Classification and materials: opacity per value and per gradient, the material
// weights and colours of the lookup shader.

#include "lumivol/render/PrismoClass.h"

#include "lumivol/render/RenderStrings.h"
#include "platform/MessageBoxService.h"

#include <volpack.h>

#include <algorithm>
#include <vector>

namespace lumivol {

namespace {

struct Breakpoints {
    int x[4];
};

Breakpoints MaterialBreakpoints(const material& m)
{
    const int b = std::max(1, static_cast<int>(m.Low * 255.0f));
    const int h = static_cast<int>(m.High * 255.0f);
    const int t = std::max(b + 1, std::min(h, 254));
    return {{b - 1, b, t, t + 1}};
}

}  // namespace

void CPrismoClass::RampMaterial(float* table, int strideFloats, const material& m, float peak) const
{
    // vpRamp writes every entry between the first and the last point, and a range near
    // the top of the window ends past entry 255: ramp into room to spare, keep 256.
    constexpr int kRoom = kOpacityEntries + 4;
    float scratch[kRoom] = {};
    Breakpoints points = MaterialBreakpoints(m);
    for (int& x : points.x)
        x = std::clamp(x, 0, kRoom - 1);
    float y[4] = {0.0f, peak, peak, 0.0f};
    vpRamp(scratch, sizeof(float), 4, points.x, y);
    for (int v = 0; v < kOpacityEntries; ++v)
        table[static_cast<size_t>(v) * strideFloats] = scratch[v];
}

void CPrismoClass::SetClassification()
{
    OpacityTable.fill(0.0f);
    for (const auto& m : Materials) {
        if (!m->Active)
            continue;
        std::array<float, kOpacityEntries> scratch{};
        RampMaterial(scratch.data(), 1, *m, m->Opacity);
        for (int v = 0; v < kOpacityEntries; ++v)
            OpacityTable[v] = std::min(1.0f, OpacityTable[v] + scratch[v]);
    }
    if (!Context)
        return;
    vpSetClassifierTable(Context, 0, 1, OpacityTable.data(), sizeof(float) * kOpacityEntries);
    // No opacity below gradient 5, full from 20 up.
    int gradientX[4] = {0, 5, 20, kGradientEntries - 1};
    float gradientY[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    vpRamp(GradientOpacityTable.data(), sizeof(float), 4, gradientX, gradientY);
    vpSetClassifierTable(Context, 1, 2, GradientOpacityTable.data(), sizeof(float) * kGradientEntries);
    for (float& e : GradientOpacityTable)
        e = e + (1.0f - e) * (1.0f - GradientBlend);
    vpSetd(Context, VP_MIN_VOXEL_OPACITY, MinVoxelOpacity);
    vpSetd(Context, VP_MAX_RAY_OPACITY, MaxRayOpacity);
}

bool CPrismoClass::RegisterShader(std::vector<float>& shadeTable, std::vector<float>& weightTable, int channels)
{
    const int weightField = ShadeMaterialCount < 2 ? 0 : 1;
    const vpResult result = vpSetLookupShader(
        Context, channels, ShadeMaterialCount, 0, shadeTable.data(), static_cast<int>(shadeTable.size() * sizeof(float)),
        weightField, weightTable.empty() ? nullptr : weightTable.data(),
        static_cast<int>(weightTable.size() * sizeof(float)));
    if (result != VP_OK)
        return false;
    // VolPack now points to the new tables; only now may the old ones go.
    ShadeTable.swap(shadeTable);
    WeightTable.swap(weightTable);
    return true;
}

bool CPrismoClass::SetShading(bool setDefaultView)
{
    if (!Context) {
        ReportRenderError(0);
        return false;
    }
    if (ShadeMaterialCount < 1) {
        // VolPack refuses a shader without materials; say why instead.
        platform::messageBoxes().show(RenderString(kStrNoRangesSelected), RenderString(kStrLumivolError),
                                      platform::kMbOk);
        return false;
    }
    const int channels = ColourMode ? 3 : 1;
    std::vector<float> shadeTable(static_cast<size_t>(ShadeMaterialCount) * channels * kNormalEntries);
    std::vector<float> weightTable;
    if (ShadeMaterialCount >= 2)
        weightTable.assign(static_cast<size_t>(ShadeMaterialCount) * kOpacityEntries, 0.0f);
    if (!RegisterShader(shadeTable, weightTable, channels)) {
        ReportRenderError(0);
        return false;
    }
    int k = 0;
    for (const auto& m : Materials) {
        if (!m->Active || k >= ShadeMaterialCount)
            continue;
        if (ShadeMaterialCount > 1)
            RampMaterial(WeightTable.data() + k, ShadeMaterialCount, *m, 1.0f);
        SetMaterials(k, m->Red, m->Green, m->Blue);
        ++k;
    }
    if (setDefaultView) {
        vpSeti(Context, VP_CONCAT_MODE, VP_CONCAT_LEFT);
        vpCurrentMatrix(Context, VP_PROJECT);
        vpIdentityMatrix(Context);
        SetViewMatrix(0, 0, 0);
        vpWindow(Context, VP_PARALLEL, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5);
    }
    return true;
}

bool CPrismoClass::AnyVoxelVisible() const
{
    // VolPack keeps a voxel whose opacity, the product of its value's and its gradient's
    // table entries in floats, exceeds the minimum. The margin leaves a voxel at the very
    // threshold on the side of "none": showing nothing then is right either way.
    const float threshold = MinVoxelOpacity + 1e-6f;
    std::vector<std::uint8_t> visible(static_cast<size_t>(kOpacityEntries) * kGradientEntries);
    for (int v = 0; v < kOpacityEntries; ++v)
        for (int g = 0; g < kGradientEntries; ++g)
            visible[static_cast<size_t>(v) * kGradientEntries + g] = OpacityTable[v] * GradientOpacityTable[g] > threshold;
    const std::uint8_t* voxel = Voxels.data();
    const std::uint8_t* const end = voxel + Voxels.size();
    for (; voxel && voxel < end; voxel += kVoxelBytes) {
        const int gradient = std::min<int>(voxel[3], kGradientEntries - 1);
        if (visible[static_cast<size_t>(voxel[2]) * kGradientEntries + gradient])
            return true;
    }
    return false;
}

void CPrismoClass::SetMaterials(int number, float red, float green, float blue)
{
    const int id = VP_MATERIAL0 + number;
    vpSetMaterial(Context, id, VP_AMBIENT, VP_BOTH_SIDES, 0.75 * red, 0.75 * green, 0.75 * blue);
    vpSetMaterial(Context, id, VP_DIFFUSE, VP_BOTH_SIDES, red, green, blue);
    vpSetMaterial(Context, id, VP_SPECULAR, VP_BOTH_SIDES, 0.39, 0.39, 0.39);
    vpSetMaterial(Context, id, VP_SHINYNESS, VP_BOTH_SIDES, 10.0, 0.0, 0.0);
}

void CPrismoClass::UpdateClassification()
{
    if (ColourMode) {
        ShadeMaterialCount = static_cast<int>(
            std::count_if(Materials.begin(), Materials.end(), [](const auto& m) { return m->Active != 0; }));
    } else {
        ShadeMaterialCount = 1;
    }
    if (!Context)
        return;
    SetClassification();
    SetShading(false);
}

}  // namespace lumivol
