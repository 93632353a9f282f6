// Classification and materials: opacity ramps per value, their sums, the material
// texts kept in the settings, and a preset turned into the window and materials.

#include "RenderTestSupport.h"

#include "lumivol/presets/RangeParams.h"
#include "lumivol/render/PresetToEngine.h"

#include <gtest/gtest.h>

namespace lumivol {

namespace {

// Switches every material off before setting row 0, because a new engine takes its rows from the
// stored settings and another active range would add to the opacity table. Low and high are
// fractions of the window, not CT numbers; the colour stays as loaded.
void OnlyMaterial(CPrismoClass& engine, float low, float high, float opacity)
{
    for (auto& m : engine.Materials)
        m->Active = 0;
    material& m = *engine.Materials[0];
    m.Active = 1;
    m.Low = low;
    m.High = high;
    m.Opacity = opacity;
}

TEST(PrismoClassification, OpacityRampsStayWithinTheTable)
{
    // Each case lists the table entries on both sides of an edge. A bound times 255 falls between
    // two entries: 0.1 gives 25.5, so 25 is still opaque and 26 is empty, while the point range
    // 0.5 gives 127.5 and fills both 127 and 128.
    const struct {
        const char* name;
        float low, high;
        std::vector<std::pair<int, float>> entries;  // value, opacity
    } cases[] = {
        {"low 0 starts at value 1", 0.0f, 0.1f, {{0, 0.0f}, {1, 0.8f}, {25, 0.8f}, {26, 0.0f}}},
        {"a point range", 0.5f, 0.5f, {{126, 0.0f}, {127, 0.8f}, {128, 0.8f}, {129, 0.0f}}},
        {"high at the top ends at 255", 0.9f, 1.0f, {{228, 0.0f}, {229, 0.8f}, {254, 0.8f}, {255, 0.0f}}},
        {"low at the top ramps past 255", 1.0f, 1.0f, {{254, 0.0f}, {255, 0.8f}}},
    };
    for (const auto& c : cases) {
        CPrismoClass engine;
        OnlyMaterial(engine, c.low, c.high, 0.8f);
        engine.SetClassification();
        for (const auto& [value, opacity] : c.entries)
            EXPECT_FLOAT_EQ(engine.OpacityTable[value], opacity) << c.name << ", value " << value;
    }
}

TEST(PrismoClassification, OverlappingMaterialsAddUpToOne)
{
    // Both ranges run from 0.2 to 0.6, about entries 51 to 153, so entry 100 lies in both and 200
    // in neither. The opacities 0.7 and 0.6 sum to 1.3, and the table must hold 1.
    CPrismoClass engine;
    OnlyMaterial(engine, 0.2f, 0.6f, 0.7f);
    material& second = *engine.Materials[1];
    second.Active = 1;
    second.Low = 0.2f;
    second.High = 0.6f;
    second.Opacity = 0.6f;
    engine.SetClassification();
    EXPECT_FLOAT_EQ(engine.OpacityTable[100], 1.0f);
    EXPECT_FLOAT_EQ(engine.OpacityTable[200], 0.0f);
}

// With no active material the shader cannot be built: the user is told, the tables
// VolPack holds stay in place, and no picture is made.
TEST(PrismoClassification, NoActiveMaterialIsReportedNotACrash)
{
    ImageLibraryForTests library;
    RecordingMessageBoxes boxes;
    PhantomVolume volume(16, 16, 16, 0);
    CPrismoClass engine;
    engine.Store = volume.Volume();
    engine.Crop = VolumeBox::Whole(engine.Store);
    engine.WindowLow = -1;
    engine.WindowHigh = 100;
    engine.ColourMode = true;
    // This first round runs with materials active, so that a shader is registered before they are
    // switched off; the last check depends on it.
    engine.UpdateClassification();
    ASSERT_TRUE(engine.LoadVolume());
    ASSERT_TRUE(engine.SetShading(true));
    for (auto& m : engine.Materials)
        m->Active = 0;
    engine.UpdateClassification();
    EXPECT_EQ(engine.ShadeMaterialCount, 0);
    // Exactly one text also shows that the setup steps above reported nothing.
    ASSERT_EQ(TextsOf(boxes).size(), 1);
    EXPECT_EQ(TextsOf(boxes)[0], QStringLiteral("No CT# ranges selected. Go to Prismo Params and select range(s)."));
    EXPECT_FALSE(engine.SetShading(true));
    EXPECT_TRUE(engine.RenderView()) << "the shader registered before still renders";
}

TEST(PrismoClassification, RenderingWithoutAContextSaysSo)
{
    RecordingMessageBoxes boxes;
    // LoadVolume is not called here, so the engine has no context to render with.
    CPrismoClass engine;
    EXPECT_FALSE(engine.RenderView());
    ASSERT_EQ(TextsOf(boxes).size(), 1);
    EXPECT_EQ(TextsOf(boxes)[0], QStringLiteral("VR volume context not created"));
}

TEST(Material, StoredTextRoundTripsAndFallsBackToTheBuiltInRow)
{
    // The text holds one value per line: active, red, green, blue, low, high, opacity. It must be
    // saved before the material is constructed, which is when it is read.
    SaveRangeParams(1, QStringLiteral("1\n0.500000\n0.300000\n0.300000\n0.167500\n0.335000\n1.000000"));
    SaveRangeParams(2, QStringLiteral("1\n0.25\n0.5"));  // cut short
    SaveRangeParams(3, QString());                       // none: every engine of another test stores one
    {
        material stored(1);
        EXPECT_EQ(stored.Active, 1);
        EXPECT_FLOAT_EQ(stored.Red, 0.5f);
        EXPECT_FLOAT_EQ(stored.Green, 0.3f);
        EXPECT_FLOAT_EQ(stored.Low, 0.1675f);
        EXPECT_FLOAT_EQ(stored.High, 0.335f);
        EXPECT_FLOAT_EQ(stored.Opacity, 1.0f);

        material shortText(2);
        EXPECT_EQ(shortText.Active, 1);
        EXPECT_FLOAT_EQ(shortText.Red, 0.25f);
        EXPECT_FLOAT_EQ(shortText.Green, 0.5f);
        EXPECT_FLOAT_EQ(shortText.Blue, 0.2f) << "the built-in row fills what is missing";

        material absent(3);
        EXPECT_EQ(absent.Active, 1);
        EXPECT_FLOAT_EQ(absent.Low, 0.5025f);
        EXPECT_FLOAT_EQ(absent.High, 0.67f);
        EXPECT_FLOAT_EQ(absent.Blue, 0.4f);
        // The change reaches the settings when the material goes out of scope, so the stored text
        // is read only after the block has closed.
        absent.Red = 0.125f;
    }
    // All seven values are written, the untouched built-in ones too, with six decimals.
    EXPECT_EQ(LoadRangeParams(3), QStringLiteral("1\n0.125000\n0.500000\n0.400000\n0.502500\n0.670000\n1.000000"));
}

TEST(PresetToEngine, WindowAndMaterialsFollowTheUsedRanges)
{
    // Preset ranges count from 1 and engine materials from 0, so range 1 becomes Materials[0].
    PrismoSettings preset = MakePreset({{500, 1000, RgbColor(255, 128, 0)}, {2000, 3000, RgbColor(0, 0, 255)}});
    preset.brightness[1] = 50;
    preset.transparency[1] = 100.0;
    preset.use[3] = false;
    preset.low[3] = -2000;  // unused ranges do not widen the window
    CPrismoClass engine;
    ApplyPresetToEngine(preset, engine);
    // The window is one CT number wider than the used ranges at each end, since values at the
    // window's ends are stored as 0 and CT 500 and 3000 would vanish.
    EXPECT_EQ(engine.WindowLow, 499);
    EXPECT_EQ(engine.WindowHigh, 3001);
    const material& first = *engine.Materials[0];
    // Transparency 100 gives opacity 0. Brightness 50 halves the colour: green is 128 / 255 * 0.5,
    // about 0.251.
    EXPECT_FLOAT_EQ(first.Opacity, 0.0f);
    EXPECT_FLOAT_EQ(first.Red, 0.5f);
    EXPECT_NEAR(first.Green, 0.251f, 0.001f);
    EXPECT_FLOAT_EQ(first.Blue, 0.0f);
    // The window spans 3001 - 499 = 2502, so low is (500 - 499) / 2502 and the second range's high
    // is (3000 - 499) / 2502.
    EXPECT_FLOAT_EQ(first.Low, 1.0f / 2502.0f);
    const material& second = *engine.Materials[1];
    EXPECT_FLOAT_EQ(second.Opacity, 1.0f);
    EXPECT_FLOAT_EQ(second.High, 2501.0f / 2502.0f);
    EXPECT_EQ(engine.Materials[2]->Active, 0);
    // Unclamped, -2000 would give (-2000 - 499) / 2502, about -1.
    EXPECT_FLOAT_EQ(engine.Materials[2]->Low, 0.0f) << "clamped to the window";
}

}  // namespace

}  // namespace lumivol
