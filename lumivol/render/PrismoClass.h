#pragma once
// The rendering engine: shaded, colour-classified shear-warp pictures of one volume.
//
// A caller builds a fresh engine for every full rendering, sets the input members (the
// part of the slice store to use, the CT window, the sampling step, the materials),
// then runs the pipeline: LoadVolume, BuildOctree, the lights, vpClassifyVolume,
// SetShading, RenderView. Later view changes re-render from the same engine. Every
// failed VolPack step shows a message box with VolPack's text and abandons the picture.
//
// The engine owns no window: progress and pictures leave through `Listener`.

#include "lumivol/render/Material.h"
#include "lumivol/render/RawBuffer.h"
#include "lumivol/rendercontrol/ViewAngles.h"
#include "lumivol/slices/SliceVolume.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

typedef struct _vp_context vpContext;  // VolPack's context, as volpack.h declares it

namespace lumivol {

struct _vp_context;
class PrismoListener;

// How long the stages of the last preparation and picture took, in milliseconds.
struct PrismoStageTimes {
    double resample = 0, smooth = 0, normals = 0;
    double octree = 0, classify = 0, shade = 0, render = 0;
};

class CPrismoClass {
public:
    static constexpr int kMaterialCount = 4;
    static constexpr int kOpacityEntries = 256;
    static constexpr int kGradientEntries = 222;
    static constexpr int kNormalEntries = 7924;
    static constexpr int kVoxelBytes = 4;
    // SampleTrilinear's answer for a position outside the store.
    static constexpr std::int16_t kOutside = -32500;

    CPrismoClass();
    virtual ~CPrismoClass();
    CPrismoClass(const CPrismoClass&) = delete;
    CPrismoClass& operator=(const CPrismoClass&) = delete;

    // --- preparation ---
    // Resamples the crop box into the 8-bit cube, smooths it, computes the normals into
    // VolPack's voxels. False when the VolPack context cannot be made (reported).
    bool LoadVolume();
    bool CreateContext();
    // Classification tables and the min-max octree; false after a reported failure.
    bool BuildOctree();
    std::int16_t SampleTrilinear(int x, int y, int slice) const;
    void SmoothSlices(std::uint8_t* cube);
    void ReportProgress(double fraction, int scale);

    // --- classification and materials ---
    void SetClassification();
    // False when VolPack refuses the shader (no active material in colour mode is
    // reported as such); the previous tables then stay registered.
    bool SetShading(bool setDefaultView);
    void SetMaterials(int number, float red, float green, float blue);
    void UpdateClassification();
    // Builds VolPack's run-length classified volume; false after a reported failure.
    bool ClassifyVolume();
    // Whether any raw voxel classifies as visible with the current tables.
    bool AnyVoxelVisible() const;
    // Drops the raw voxels once the classified volume exists.
    void FreeRawVoxels();
    // Switches one of the four lights (0 to 3) on or off.
    void EnableLight(int light, bool on);

    // --- view and picture ---
    void SetViewMatrix(double angleX, double angleY, double angleZ);
    // A picture at the engine's view angles. Busy is set while it is made (the listener
    // is told of the picture meanwhile) and given back as it was found, also when the
    // picture is abandoned.
    bool RenderView();
    // A picture at the angles a rotation drag has reached; the engine's view angles stay
    // as they are until the drag ends.
    bool RenderDrag(const ViewAngles& angles);
    bool RenderImage();
    std::uint8_t* CreateImage(int width, int height, bool colour);
    void NotifyRendered(std::uint8_t* pixels, int width, int height);
    void ReportRenderError(int code);

    // --- members, set directly by the callers ---
    bool ImageIsColour = false;
    int VolumeWidth = 512, VolumeHeight = 512, VolumeDepth = 512;
    int ImageHeight = 512, ImageWidth = 512;
    int RenderClassified = 0;
    // The classified volume holds no visible voxel. VolPack encodes such a volume with
    // each scanline as one run whose length it keeps in a byte, so a scanline longer
    // than 255 voxels sends its compositing past its buffers: the engine draws the
    // empty picture itself instead.
    bool ClassifiedEmpty = false;
    bool ColourMode = false;
    // The volume in the slice store and the box of it to render.
    SliceVolume Store;
    VolumeBox Crop;
    vpContext* Context = nullptr;
    std::array<std::unique_ptr<material>, kMaterialCount> Materials;
    float GradientBlend = 1.0f;
    float MaxRayOpacity = 0.95f;
    float MinVoxelOpacity = 0.05f;
    int ShadeMaterialCount = 1;
    std::array<float, kOpacityEntries> OpacityTable{};
    std::array<float, kGradientEntries> GradientOpacityTable{};
    int SampleLimitX = 0, SampleLimitY = 0, SampleLimitZ = 0;
    // The last finished picture: PictureWidth x PictureHeight, top row first, three
    // bytes a pixel in the display's order (blue, green, red).
    std::uint8_t* Picture = nullptr;
    int PictureWidth = 256, PictureHeight = 256;
    // A picture, or a whole rendering, is being made. The engine sets and clears it
    // (BusyScope); the windows only look.
    std::atomic<bool> Busy{false};
    std::int16_t WindowLow = 0, WindowHigh = 0;
    PrismoListener* Listener = nullptr;  // null: no progress and nobody told
    bool ReportsProgress = false;        // the caller shows a progress bar
    ViewAngles Angles;  // the view that RenderView renders
    bool ToPreview = false;
    bool UseMask = false;
    // Crop.width x Crop.height bytes, nonzero = cut away in every slice; the caller's.
    const std::uint8_t* Mask = nullptr;
    double SampleStep = 1.0;

    // Buffers (owned).
    RawBuffer Voxels;  // 4 bytes a voxel, every one written by the normals
    std::vector<std::uint8_t> Image;
    std::vector<float> WeightTable;
    std::vector<float> ShadeTable;

    PrismoStageTimes StageTimes;

    // Keeps Busy set for its life and then puts back what it found: a picture made
    // within a whole rendering leaves the rendering's Busy standing.
    class BusyScope {
    public:
        explicit BusyScope(CPrismoClass& engine) : m_busy(engine.Busy), m_was(m_busy.exchange(true)) {}
        ~BusyScope() { m_busy = m_was; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        std::atomic<bool>& m_busy;
        const bool m_was;
    };

    // Bytes per row of the picture buffer (rows padded to 4 bytes).
    int ImageRowBytes() const;

private:
    void CreateInitialPicture();
    void ResampleSlices(std::uint8_t* cube);
    // The store slice that cube slice k samples, or -1 when it samples none.
    int SampledSlice(int k) const;
    void ResampleSlice(std::uint8_t* cube, int k, double scale) const;
    void ThickenSingleSlice(std::uint8_t* cube) const;
    void ResampleRow(std::uint8_t* out, int j, int s, double scale) const;  // row j of store slice s
    std::int16_t StoreValue(int column, int row, int slice) const;
    bool MaskedOut(int i, int j, int step) const;
    bool RenderWithAngles(const ViewAngles& angles);
    void RampMaterial(float* table, int strideFloats, const material& m, float peak) const;
    bool RegisterShader(std::vector<float>& shadeTable, std::vector<float>& weightTable, int channels);
};

}  // namespace lumivol
