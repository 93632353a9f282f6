/*
 * Builds the volumes, presets and jobs that the rendering tests start from, and keeps copies of
 * what the engine reports for later checks. A test stores a preset in slot 1, fills a phantom and
 * calls SetUpJob, which ties the job to that slot, the phantom and a listener; running the job
 * then calls back into the listener. The job is given pointers to the phantom's slices and to the
 * listener, not copies, so both must outlive its use of them. The listener's callbacks append to
 * its lists under one mutex.
 */
#include "RenderTestSupport.h"

#include "lumivol/presets/PresetStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumivol {

PhantomVolume::PhantomVolume(int columns, int rows, int slices, std::int16_t background)
    : Columns(columns), Rows(rows), Slices(slices)
{
    // Each slice is an allocation of its own. The pointers are taken once Data has its final size;
    // resizing Data or a slice afterwards would leave them dangling.
    Data.assign(slices, std::vector<std::int16_t>(static_cast<size_t>(columns) * rows, background));
    for (auto& slice : Data)
        Pointers.push_back(slice.data());
}

std::int16_t& PhantomVolume::At(int column, int row, int slice)
{
    // Rows lie one after another: with 64 columns, column 3 of row 2 is element 2 * 64 + 3 = 131.
    // The indices must lie inside the volume.
    return Data[slice][static_cast<size_t>(row) * Columns + column];
}

void PhantomVolume::FillBox(int x0, int y0, int z0, int x1, int y1, int z1, std::int16_t value)
{
    // The box is not clipped, so callers keep it inside the volume. An end at or below its start
    // writes nothing.
    for (int z = z0; z < z1; ++z)
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                At(x, y, z) = value;
}

void PhantomVolume::FillSphere(double cx, double cy, double cz, double radius, std::int16_t value)
{
    // Visiting the whole volume instead of the sphere's bounds lets a sphere reach past the edges
    // without an index leaving the volume.
    for (int z = 0; z < Slices; ++z)
        for (int y = 0; y < Rows; ++y)
            for (int x = 0; x < Columns; ++x) {
                const double dx = x - cx, dy = y - cy, dz = z - cz;
                // Squared distances avoid a root, and the surface counts as inside: radius 2 about
                // a voxel includes the voxel 2 columns away.
                if (dx * dx + dy * dy + dz * dz <= radius * radius)
                    At(x, y, z) = value;
            }
}

void RecordingListener::progressChanged(int percent, const QString& text)
{
    // One lock covers both lists, so entry i of percents and entry i of texts come from the same
    // call.
    std::lock_guard<std::mutex> lock(mutex);
    percents.push_back(percent);
    texts << text;
}

void RecordingListener::pictureReady(CPrismoClass& engine, bool toPreview)
{
    RecordedPicture picture;
    picture.width = engine.PictureWidth;
    picture.height = engine.PictureHeight;
    picture.toPreview = toPreview;
    picture.engineBusy = engine.Busy;
    // The engine's rows start ImageRowBytes apart, which may differ from width * 3. Copying row by
    // row packs them tightly, as RecordedPicture::Pixel expects.
    const int rowBytes = engine.ImageRowBytes();
    picture.bgr.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.bgr.data() + static_cast<size_t>(y) * picture.width * 3, engine.Picture + y * rowBytes,
                    static_cast<size_t>(picture.width) * 3);
    // The picture is local up to here, so only the append needs the lock.
    std::lock_guard<std::mutex> lock(mutex);
    pictures.push_back(std::move(picture));
}

void RecordingListener::pictureScaleChanged(double sampleStep)
{
    std::lock_guard<std::mutex> lock(mutex);
    scales.push_back(sampleStep);
}

QStringList TextsOf(const RecordingMessageBoxes& boxes)
{
    QStringList texts;
    for (const testsupport::RecordedMessageBox& box : boxes.boxes())
        texts << box.text;
    return texts;
}

PrismoSettings MakePreset(std::initializer_list<TestRange> ranges)
{
    PrismoSettings preset;
    // Ranges are numbered from 1 to kRanges inclusive. The list must not hold more than kRanges
    // entries, since this loop does not check k.
    int k = 1;
    for (const TestRange& range : ranges) {
        preset.low[k] = range.low;
        preset.high[k] = range.high;
        preset.colour[k] = range.colour;
        preset.use[k] = true;
        preset.brightness[k] = 100;
        preset.transparency[k] = 0.0;
        preset.slope[k] = 0.1;
        ++k;
    }
    // Carries on from the first range without an entry: after two entries k is 3. These ranges get
    // bounds and brightness, while their use flag stays at its default.
    for (; k <= PrismoSettings::kRanges; ++k) {
        preset.low[k] = 0;
        preset.high[k] = 100;
        preset.brightness[k] = 100;
    }
    return preset;
}

void StorePresetInSlot1(const PrismoSettings& preset)
{
    PresetStore store;
    // SavePreset receives only the editor values; the slot and the colours are set on the store
    // itself, so they have to be in place before the call.
    store.CurrentSlot = 1;
    PresetEditorValues values;
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        values.use[k] = preset.use[k];
        values.low[k] = preset.low[k];
        values.high[k] = preset.high[k];
        values.transparency[k] = preset.transparency[k];
        values.brightness[k] = preset.brightness[k];
        store.CurrentColours[k] = preset.colour[k];
    }
    store.SavePreset(values);
}

void SetUpJob(CRenderJob& job, const PhantomVolume& volume, RecordingListener& listener)
{
    // Fixed limits, not measured from the phantom; the tests' CT values of -1000 to 1000 lie
    // within them.
    job.DatasetMin = -1000;
    job.DatasetMax = 3000;
    job.PresetSlot = 1;
    job.Volume = volume.Volume();
    // Reads job.Volume, so the volume has to be assigned first. A test that wants a smaller box
    // replaces Crop after this function.
    job.Crop = VolumeBox::Whole(job.Volume);
    job.Listener = &listener;
}

ImageLibraryForTests::ImageLibraryForTests()
{
    // A constructor cannot use gtest's fatal ASSERT macros, so a failed load is recorded and the
    // test body still runs.
    EXPECT_TRUE(m_modules.Load(QStringLiteral(NORVANE_IMAGE_LIBRARY_DIR))) << m_modules.error().toStdString();
}

}  // namespace lumivol
