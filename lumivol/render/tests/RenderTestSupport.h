#pragma once
// Shared pieces of the engine tests: a phantom slice store made in the test, a listener
// and a message-box service that record what the engine hands out, and the real image
// library loaded from the build.

#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/presets/PrismoSettings.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/render/PrismoListener.h"
#include "lumivol/render/RenderJob.h"
#include "testsupport/RecordingMessageBoxService.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <vector>

namespace lumivol {

// A slice store of columns x rows x slices CT values.
struct PhantomVolume {
    PhantomVolume(int columns, int rows, int slices, std::int16_t background);
    void FillBox(int x0, int y0, int z0, int x1, int y1, int z1, std::int16_t value);  // [x0, x1) ...
    void FillSphere(double cx, double cy, double cz, double radius, std::int16_t value);
    std::int16_t& At(int column, int row, int slice);
    SliceVolume Volume() const { return {Pointers.data(), Slices, Columns, Rows}; }

    int Columns, Rows, Slices;
    std::vector<std::vector<std::int16_t>> Data;
    std::vector<const std::int16_t*> Pointers;
};

struct RecordedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // top row first
    bool toPreview = false;
    bool engineBusy = false;  // the engine's Busy while the picture was handed over
    const std::uint8_t* Pixel(int x, int y) const { return bgr.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

class RecordingListener : public PrismoListener {
public:
    void progressChanged(int percent, const QString& text) override;
    void pictureReady(CPrismoClass& engine, bool toPreview) override;
    void pictureScaleChanged(double sampleStep) override;

    std::mutex mutex;
    std::vector<int> percents;
    QStringList texts;
    std::vector<RecordedPicture> pictures;
    std::vector<double> scales;
};

using RecordingMessageBoxes = testsupport::RecordingMessageBoxService;
// The texts of the boxes shown so far.
QStringList TextsOf(const RecordingMessageBoxes& boxes);

// A preset with one used range per entry: {low, high, colour}, opaque, full brightness.
struct TestRange {
    std::int16_t low, high;
    ColorRef colour;
};
PrismoSettings MakePreset(std::initializer_list<TestRange> ranges);
// Writes the preset into slot 1 of the settings, as the preset editor saves it.
void StorePresetInSlot1(const PrismoSettings& preset);

// A render job over the whole phantom with slot 1.
void SetUpJob(CRenderJob& job, const PhantomVolume& volume, RecordingListener& listener);

// Loads the image library built beside the tests; fails the test when it cannot.
class ImageLibraryForTests {
public:
    ImageLibraryForTests();

private:
    ImageLibraryModules m_modules;
};

// Centre of the pixels where `match` holds, or (-1, -1) when none does.
struct Centroid {
    double x = -1, y = -1;
    int count = 0;
};
template <typename Match>
Centroid CentroidOf(const RecordedPicture& picture, Match match)
{
    Centroid c{0, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!match(picture.Pixel(x, y)))
                continue;
            c.x += x;
            c.y += y;
            ++c.count;
        }
    }
    if (c.count == 0)
        return Centroid{};
    c.x /= c.count;
    c.y /= c.count;
    return c;
}

}  // namespace lumivol
