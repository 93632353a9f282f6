// The preset editor over the main window: its ranges kept apart when typed or
// dragged, applied and saved as a slider moves or a typed number is done, its Identify
// mode marking the slice, and its preview.

#include "DialogFixture.h"

#include "lumivol/dialogs/ThresholdDlg.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/presets/PresetStore.h"
#include "lumivol/view/WindowPlacement.h"
#include "platform/Profile.h"
#include "platform/widgets/Trackbar.h"
#include "testsupport/RecordingColorPicker.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

using namespace lumivol;

namespace lumivol {
void PrintTo(const CtRange& range, std::ostream* out)
{
    *out << range.low << ".." << range.high;
}
}  // namespace lumivol

namespace {

constexpr int kDatasetMax = 1999;  // the host volume's values run from -1000 to 1999

class PresetEditor : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        loadImageLibrary();
    }

    CThresholdDlg* openEditor()
    {
        publishHostVolume(32, 32, 32);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        dialog->sendCommand(IDC_PRISMO_PARAMS);
        return editor();
    }

    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(editor()->control(id)); }

    // Types `text` over the whole text of a CT field of range k (0 to 3) as the user
    // does, one key at a time: no key applies anything or moves anything but the field.
    void type(int id, const QString& text)
    {
        const int k = RangeOfField(id);
        const CtRange applied = appliedRange(k), saved = storedRange(k), shown = sliderRange(k);
        const int partner = id == kRangeControls[size_t(k)].low ? kRangeControls[size_t(k)].high
                                                                : kRangeControls[size_t(k)].low;
        const QString partnerText = editor()->controlText(partner);
        edit(id)->selectAll();
        for (const QChar key : text) {
            QTest::keyClicks(edit(id), QString(key));
            ASSERT_EQ(appliedRange(k), applied) << "typed up to " << edit(id)->text().toStdString();
            ASSERT_EQ(storedRange(k), saved) << "typed up to " << edit(id)->text().toStdString();
            ASSERT_EQ(sliderRange(k), shown) << "typed up to " << edit(id)->text().toStdString();
            ASSERT_EQ(editor()->controlText(partner), partnerText) << "typed up to " << edit(id)->text().toStdString();
        }
    }

    // Types a number and ends the typing with Enter.
    void enter(int id, const QString& text)
    {
        type(id, text);
        QTest::keyClick(edit(id), Qt::Key_Return);
    }

    static int RangeOfField(int id)
    {
        for (size_t k = 0; k < kRangeControls.size(); ++k)
            if (kRangeControls[k].low == id || kRangeControls[k].high == id)
                return int(k);
        return -1;
    }

    // The range k (0 to 3) as applied to the slot (what the removal tool and the marks
    // read), as stored, and as the sliders show it.
    CtRange appliedRange(int k) const
    {
        const PrismoSettings& slot = editor()->Store().Slots[size_t(editor()->Slot())];
        return {slot.low[k + 1], slot.high[k + 1]};
    }
    CtRange storedRange(int k) const { return {stored("RangeLow%1", k + 1), stored("RangeHigh%1", k + 1)}; }
    CtRange sliderRange(int k) const
    {
        return {sliderAt(kRangeControls[size_t(k)].lowSlider), sliderAt(kRangeControls[size_t(k)].highSlider)};
    }

    // A user change of a slider: it already stands at the new position when told.
    void slide(int id, int position, int code)
    {
        platform::Trackbar* slider = editor()->trackbar(id);
        slider->setPosition(position);
        slider->onScroll(code, position);
    }

    int stored(const char* key, int range) const
    {
        return platform::applicationProfile().getInt(PresetStore::SectionName(editor()->Slot()),
                                                     QString::fromLatin1(key).arg(range), -99999);
    }

    int sliderAt(int id) const { return editor()->trackbar(id)->position(); }
    CThresholdDlg* editor() const { return shownWindow<CThresholdDlg>(); }
    const RangeControls& range1 = kRangeControls[0];
};

// A series whose highest value (1999) is below the built-in presets' tops, in a fresh
// profile: the slots load within its values, so previews and slider moves raise no
// box, Reset To Defaults asks its question and nothing more, and OK closes.
TEST_F(PresetEditor, ASeriesBelowTheBuiltInTopsEditsWithoutErrorBoxes)
{
    publishHostVolume(32, 32, 32);
    openHostVolume();
    dialog->sendCommand(IDC_VIEW_VOLUME);
    dialog->sendCommand(IDC_PRISMO_PARAMS);
    ASSERT_TRUE(editor());
    for (const RangeControls& c : kRangeControls)
        EXPECT_LE(editor()->controlText(c.high).toInt(), kDatasetMax);
    editor()->sendCommand(IDC_PREVIEW);
    slide(range1.highSlider, 900, platform::Trackbar::kEndTrack);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(stored("RangeHigh%1", 1), 900);

    boxes.planAnswer(platform::kIdYes);
    editor()->sendCommand(IDC_RESET_DEFAULTS);
    EXPECT_EQ(boxes.count(), 1) << "the question only";
    EXPECT_EQ(stored("RangeHigh%1", 4), std::min<int>(BuiltInPreset(1).high[4], kDatasetMax));
    editor()->sendCommand(IDC_EDITOR_OK);
    EXPECT_FALSE(editor());
    EXPECT_EQ(boxes.count(), 1);
}

// With such a series every key typed into the Identify editor's CT field lands: no
// box comes up to swallow the next one.
TEST_F(PresetEditor, IdentifyTakesEveryKeyOfATypedNumber)
{
    publishHostVolume(32, 32, 4);
    openHostVolume();
    dialog->sendCommand(IDC_IDENTIFY);
    ASSERT_TRUE(editor());
    type(kRangeControls[3].low, "560");
    EXPECT_EQ(editor()->controlText(kRangeControls[3].low), QStringLiteral("560"));
    EXPECT_EQ(boxes.count(), 0);
}

// A typed number is applied, and pushes its partner where the two would come closer
// than 100, once the typing is done: with Enter, or as the field loses the focus. On
// the way (`type` checks it after every key) the range that the removal tool cuts with
// stays the one applied before.
TEST_F(PresetEditor, ATypedNumberMovesItsPartnerOnlyOnceTheTypingIsDone)
{
    publishHostVolume(32, 32, 4);
    openHostVolume();
    dialog->sendCommand(IDC_IDENTIFY);
    ASSERT_TRUE(editor());
    const RangeControls& range4 = kRangeControls[3];
    enter(range4.high, "1900");
    enter(range4.low, "560");
    ASSERT_EQ(appliedRange(3), (CtRange{560, 1900}));
    struct Case {
        const char* name;
        int field;
        const char* text;
        CtRange done;
    } cases[] = {
        {"the high that stands, typed again", range4.high, "1900", {560, 1900}},
        {"a low near the high pushes it", range4.low, "1899", {1899, kDatasetMax}},
        {"a high below the low pulls it", range4.high, "600", {500, 600}},
    };
    for (const Case& c : cases) {
        enter(c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(appliedRange(3), c.done) << c.name;
        EXPECT_EQ(storedRange(3), c.done) << c.name;
        EXPECT_EQ(sliderRange(3), c.done) << c.name;
        EXPECT_EQ(editor()->controlText(range4.low), QString::number(c.done.low)) << c.name;
        EXPECT_EQ(editor()->controlText(range4.high), QString::number(c.done.high)) << c.name;
    }

    QApplication::setActiveWindow(editor());
    editor()->focusControl(range4.low);
    type(range4.low, "700");
    editor()->focusControl(range4.high);
    EXPECT_EQ(appliedRange(3), (CtRange{700, 800})) << "the field lost the focus";
    EXPECT_EQ(boxes.count(), 0);
}

// On a 1600 x 1200 work area with the main window at its left there is no room beside
// it for either editor: they open where they hide none of its commands, on the screen,
// also from a stored corner over the commands or beyond the screen; closing stores the
// place, and the next opening comes back to it.
TEST_F(PresetEditor, WithoutRoomBesideTheEditorsHideNoCommandAndComeBackWhereTheyWere)
{
    platform::setScreenOverride(32, 1200, 1600);
    publishHostVolume(32, 32, 4);
    openHostVolume();
    dialog->move(0, 0);
    const QRect area = platform::workArea(dialog.get());
    platform::Profile& profile = platform::applicationProfile();
    auto storedCorner = [&] {
        return QPoint(profile.getInt("Default WindowPositions", "ThreshLeft", -1),
                      profile.getInt("Default WindowPositions", "ThreshTop", -1));
    };
    for (int button : {int(IDC_IDENTIFY), int(IDC_PRISMO_PARAMS)}) {
        if (button == IDC_PRISMO_PARAMS)
            dialog->sendCommand(IDC_VIEW_VOLUME);
        const QRect column = dialog->controlRect(IDC_OPEN_DATASET).united(dialog->controlRect(IDC_EXIT));
        const QRect commands(dialog->mapToGlobal(column.topLeft()), column.size());
        for (int stored : {-1, 0, 0x7fffffff}) {
            SCOPED_TRACE(testing::Message() << button << ", stored " << stored);
            QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Norvane/registry.reg"));
            if (stored >= 0) {
                profile.writeInt("Default WindowPositions", "ThreshLeft", stored);
                profile.writeInt("Default WindowPositions", "ThreshTop", stored);
            }
            dialog->sendCommand(button);
            ASSERT_TRUE(editor());
            const QRect frame = editor()->frameGeometry();
            ASSERT_GT(frame.width() + dialog->frameGeometry().width(), area.width()) << "no room beside";
            EXPECT_TRUE(area.contains(frame)) << frame.x() << ", " << frame.y();
            EXPECT_FALSE(frame.intersects(commands)) << frame.x() << ", " << frame.y();
            // Identify stores the place as its button closes it, the other editor on OK.
            if (button == IDC_IDENTIFY)
                dialog->sendCommand(button);
            else
                editor()->sendCommand(IDC_EDITOR_OK);
            ASSERT_FALSE(editor());
            EXPECT_EQ(storedCorner(), frame.topLeft());
            dialog->sendCommand(button);
            ASSERT_TRUE(editor());
            EXPECT_EQ(editor()->frameGeometry().topLeft(), frame.topLeft()) << "back where it was";
            dialog->sendCommand(button);  // closes it
            ASSERT_FALSE(editor());
        }
    }
}

TEST_F(PresetEditor, TypedAndDraggedRangesKeepApartAndAreSavedAsApplied)
{
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(editor()->Slot(), 1);
    EXPECT_TRUE(editor()->windowTitle().startsWith("VR Parameters for Type:  Bone/Teeth"));
    EXPECT_FALSE(editor()->isControlVisible(IDC_REMOVE_OBJECT));
    struct Step {
        const char* name;
        int control;
        const char* text;  // typed, then Apply; null: slid to `position` with code 8
        int position;
        int low, high;
    } steps[] = {
        {"low", range1.low, "200", 0, 200, -1},
        {"high", range1.high, "900", 0, 200, 900},
        {"low typed near high pushes it", range1.low, "850", 0, 850, 950},
        {"high typed near low pulls it", range1.high, "870", 0, 770, 870},
        {"low slid near high stops 50 short", range1.lowSlider, nullptr, 860, 820, 870},
        {"5000 is the dataset maximum", range1.high, "5000", 0, 820, kDatasetMax},
        {"40000 is above the maximum, not wrapped", range1.low, "40000", 0, kDatasetMax - 100, kDatasetMax},
        {"a lone minus is refused: the field gets its value back", range1.low, "-", 0, kDatasetMax - 100,
         kDatasetMax},
        {"a fraction is refused", range1.high, "1200.5", 0, kDatasetMax - 100, kDatasetMax},
        {"high slid below low stops 50 short", range1.highSlider, nullptr, -900, kDatasetMax - 100,
         kDatasetMax - 50},
    };
    for (const Step& s : steps) {
        boxes.clear();
        if (s.text) {
            type(s.control, QString::fromLatin1(s.text));
            editor()->sendCommand(IDC_APPLY);  // Apply ends the typing
            // A text that reads as a whole number is taken, and shown as taken.
            const bool whole = QString::fromLatin1(s.text) != "-" && !QString::fromLatin1(s.text).contains('.');
            ASSERT_EQ(boxes.count(), whole ? 0 : 1) << s.name;
            if (!whole) {
                EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Please enter an integer.")) << s.name;
            }
        } else {
            slide(s.control, s.position, platform::Trackbar::kEndTrack);
        }
        EXPECT_EQ(sliderAt(range1.lowSlider), s.low) << s.name;
        EXPECT_EQ(stored("RangeLow%1", 1), s.low) << s.name;
        EXPECT_EQ(editor()->controlText(range1.low), QString::number(s.low)) << s.name;
        if (s.high >= 0) {
            EXPECT_EQ(sliderAt(range1.highSlider), s.high) << s.name;
            EXPECT_EQ(stored("RangeHigh%1", 1), s.high) << s.name;
            EXPECT_EQ(editor()->controlText(range1.high), QString::number(s.high)) << s.name;
        }
    }
}

TEST_F(PresetEditor, ANumberOutsideTheDatasetKeepsOkOpenAndOkSavesThePosition)
{
    ASSERT_TRUE(openEditor());
    editor()->setControlText(range1.low, "-5000");  // not typed: nothing clamps it
    editor()->sendCommand(IDC_EDITOR_OK);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("The CT Numbers must be within the range of CT Numbers contained in the dataset"));
    EXPECT_TRUE(editor()) << "still open";
    EXPECT_NE(stored("RangeLow%1", 1), -5000);
    editor()->setControlText(range1.low, "100");
    // A transparency above 100 would drop the slot at the next load: refused, the field
    // shows the transparency in force again.
    platform::Profile& profile = platform::applicationProfile();
    const QString transparency = profile.getString(PresetStore::SectionName(1), "Range1Transp", "");
    const QString shown = editor()->controlText(range1.transparency);
    editor()->setControlText(range1.transparency, "140");
    editor()->sendCommand(IDC_EDITOR_OK);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Please enter a number between 0 and 100."));
    ASSERT_TRUE(editor()) << "still open";
    EXPECT_EQ(editor()->controlText(range1.transparency), shown);
    EXPECT_EQ(profile.getString(PresetStore::SectionName(1), "Range1Transp", ""), transparency);
    editor()->sendCommand(IDC_EDITOR_OK);
    EXPECT_FALSE(editor());
    for (const char* key : {"ThreshLeft", "ThreshTop", "ThreshRight", "ThreshBottom"})
        EXPECT_NE(profile.getInt("Default WindowPositions", key, -99999), -99999) << key;
    EXPECT_EQ(boxes.count(), 2);
}

// Enter in a CT field ends its typing and applies that number once: one box when
// Apply refuses, and the editor stays open, as it does when Apply passes.
TEST_F(PresetEditor, EnterInACtFieldAppliesOnce)
{
    ASSERT_TRUE(openEditor());
    const RangeControls& range2 = kRangeControls[1];
    editor()->setControlText(range2.high, "-5000");  // not typed: nothing clamps it
    enter(range1.low, "300");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("The CT Numbers must be within the range of CT Numbers contained in the dataset"));
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->controlText(range1.low), "300");

    editor()->setControlText(range2.high, "1000");
    enter(range1.low, "350");
    EXPECT_EQ(boxes.count(), 1);
    ASSERT_TRUE(editor()) << "Enter in a CT field is no OK";
    EXPECT_EQ(stored("RangeLow%1", 1), 350);
    EXPECT_EQ(stored("RangeHigh%1", 2), 1000);
}

// A CT text that no typing put there and that is no whole number is refused by Apply
// too: the field shows the number in force again, and nothing is saved.
TEST_F(PresetEditor, ApplyRefusesACtTextThatIsNoWholeNumber)
{
    ASSERT_TRUE(openEditor());
    const CtRange applied = appliedRange(0), saved = storedRange(0);
    editor()->setControlText(range1.high, "12ab");
    editor()->sendCommand(IDC_APPLY);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Please enter an integer."));
    EXPECT_EQ(editor()->controlText(range1.high), QString::number(applied.high));
    EXPECT_EQ(appliedRange(0), applied);
    EXPECT_EQ(storedRange(0), saved);
    editor()->sendCommand(IDC_APPLY);
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(PresetEditor, ResetAsksAndColourCancelChangesNothing)
{
    ASSERT_TRUE(openEditor());
    type(range1.low, "300");
    editor()->sendCommand(IDC_APPLY);
    boxes.planAnswer(platform::kIdNo);
    editor()->sendCommand(IDC_RESET_DEFAULTS);
    EXPECT_EQ(stored("RangeLow%1", 1), 300);
    boxes.planAnswer(platform::kIdYes);
    editor()->sendCommand(IDC_RESET_DEFAULTS);
    EXPECT_EQ(stored("RangeLow%1", 1), BuiltInPreset(1).low[1]);
    for (int slot = 0; slot < kPresetSlotCount; ++slot)
        EXPECT_EQ(platform::applicationProfile().getString(PresetStore::SectionName(slot), "Range2Slope", ""),
                  QStringLiteral("0.1"))
            << slot;

    testsupport::RecordingColorPicker picker;
    const ColorRef before = editor()->Store().CurrentColours[1];
    picker.planCancel();
    editor()->sendCommand(range1.colour);
    ASSERT_EQ(picker.requests().size(), 1u);
    EXPECT_EQ(picker.requests()[0], QColor(RedOf(before), GreenOf(before), BlueOf(before)));
    EXPECT_EQ(editor()->Store().CurrentColours[1], before);
    picker.planChoice(QColor(10, 20, 30));
    editor()->sendCommand(range1.colour);
    EXPECT_EQ(stored("Range%1Color", 1), int(RgbColor(10, 20, 30)));
    EXPECT_EQ(picker.requests()[1], QColor(RedOf(before), GreenOf(before), BlueOf(before)));
}

TEST_F(PresetEditor, IdentifyShowsRangeFourAndMarksTheSliceBlue)
{
    publishHostVolume(32, 32, 4);
    openHostVolume();
    dialog->sendCommand(IDC_IDENTIFY);
    CThresholdDlg* identify = editor();
    ASSERT_TRUE(identify);
    EXPECT_TRUE(identify->IdentifyMode());
    EXPECT_EQ(identify->Slot(), 0);
    for (int id : {range1.use, range1.low, int(IDC_EDITOR_OK), int(IDC_PREVIEW_PICTURE), kRangeControls[3].colour})
        EXPECT_FALSE(identify->isControlVisible(id)) << id;
    EXPECT_TRUE(identify->isControlVisible(kRangeControls[3].low));
    EXPECT_TRUE(identify->isControlVisible(IDC_REMOVE_OBJECT));
    EXPECT_FALSE(identify->isControlEnabled(kRangeControls[3].use));

    for (int k = 0; k < 4; ++k)
        identify->setCheck(kRangeControls[size_t(k)].use, k == 3);
    enter(kRangeControls[3].high, "1999");
    enter(kRangeControls[3].low, "-1000");  // every value of the slice
    const std::vector<uint8_t>& axial = dialog->Pictures().AxialPicture;
    const int bytes = dialog->View().BytesPerPixel;
    for (size_t i = 0; i + 2 < axial.size(); i += size_t(bytes) * 37)
        ASSERT_EQ((std::array<int, 3>{axial[i], axial[i + 1], axial[i + 2]}), (std::array<int, 3>{255, 0, 0})) << i;

    identify->sendCommand(IDC_EDITOR_CANCEL);  // through the main window's Identify button
    EXPECT_FALSE(editor());
    EXPECT_FALSE(dialog->isChecked(IDC_IDENTIFY));
    EXPECT_FALSE(dialog->View().choice.IdentifyMode);
}

// "Remove Object" in the Identify editor: a click on the slice cuts the connected
// object in range 4 out of the volume (the host's memory too); the other, touching it
// by an edge only, stays, and the projections are computed again.
TEST_F(PresetEditor, RemoveObjectCutsTheClickedObjectInRangeFour)
{
    publishHostVolume(16, 16, 8);
    auto inCube = [](int column, int row, int slice, int from, int to) {
        return column >= from && column <= to && row >= from && row <= to && slice >= 2 && slice <= 5;
    };
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 256; ++k)
            host.slice(s)[k] = int16_t(inCube(k % 16, k / 16, s, 4, 7) || inCube(k % 16, k / 16, s, 8, 10) ? 1000 : -1000);
    openHostVolume();
    // The "CC" projection shows both objects: 4 x 4 and 3 x 3 pixels off the background.
    auto objectPixels = [this] {
        const auto& cc = dialog->Pictures().Projections[kCC];
        const int16_t background = cc[size_t(dialog->View().geometry.CubeSide) + 1];
        return std::count_if(cc.begin(), cc.end(), [background](int16_t v) { return v != background; });
    };
    EXPECT_EQ(objectPixels(), 25);
    const int shown = dialog->View().geometry.CurrentSlice;
    ASSERT_TRUE(shown >= 3 && shown <= 6) << shown;
    dialog->sendCommand(IDC_IDENTIFY);
    CThresholdDlg* identify = editor();
    ASSERT_TRUE(identify);
    enter(kRangeControls[3].high, "1999");
    enter(kRangeControls[3].low, "500");

    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, overVoxel(5, 5));
    EXPECT_EQ(host.slice(shown - 1)[5 * 16 + 5], 1000) << "not checked: a click removes nothing";

    QTest::mouseClick(identify->control(IDC_REMOVE_OBJECT), Qt::LeftButton);
    ASSERT_TRUE(identify->RemoveObjectChecked());
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, overVoxel(5, 5));
    int first = 0, second = 0;
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 256; ++k)
            if (host.slice(s)[k] == 1000)
                ((k % 16) < 8 ? first : second) += 1;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3 * 3 * 4);
    EXPECT_EQ(host.slice(shown - 1)[5 * 16 + 5], -1000) << "the dataset's lowest value";
    WAIT_UNTIL(atRest(), 10000);
    EXPECT_EQ(objectPixels(), 9);
}

TEST_F(PresetEditor, ThePreviewPaintsAndRendersAtTheStepOfTheChange)
{
    ASSERT_TRUE(openEditor());
    editor()->moveControl(IDC_PREVIEW_PICTURE, QRect(editor()->controlRect(IDC_PREVIEW_PICTURE).topLeft(), QSize(203, 150)));
    editor()->sendCommand(IDC_PREVIEW);
    ASSERT_EQ(editor()->PreviewCount(), 1);
    EXPECT_EQ(editor()->LastPreviewStep(), 2);
    EXPECT_EQ(editor()->PictureRect(), QSize(148, 148));
    const QImage first = editor()->picture(IDC_PREVIEW_PICTURE)->canvas();
    int lit = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            lit += first.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 50);

    // A burst of slider events renders once, at the latest position.
    for (int position = 300; position < 800; position += 100)
        slide(range1.highSlider, position, platform::Trackbar::kThumbTrack);
    WAIT_UNTIL(editor()->PreviewCount() == 2, 5000);
    QCoreApplication::processEvents();  // whatever the burst left to do
    EXPECT_EQ(editor()->PreviewCount(), 2);
    EXPECT_EQ(editor()->LastPreviewStep(), 4);

    // Press and release on the free area: steps 4 and 2.
    const QPoint free(editor()->width() - 5, editor()->height() - 5);
    QTest::mousePress(editor()->windowHandle(), Qt::LeftButton, {}, free);
    EXPECT_EQ(editor()->PreviewCount(), 3);
    EXPECT_EQ(editor()->LastPreviewStep(), 4);
    QTest::mouseRelease(editor()->windowHandle(), Qt::LeftButton, {}, free);
    EXPECT_EQ(editor()->PreviewCount(), 4);
    EXPECT_EQ(editor()->LastPreviewStep(), 2);
    EXPECT_EQ(boxes.count(), 0);

    // Without a range in use the picture stays.
    const QImage before = editor()->picture(IDC_PREVIEW_PICTURE)->canvas();
    for (const RangeControls& c : kRangeControls)
        editor()->setCheck(c.use, false);
    editor()->sendCommand(IDC_APPLY);
    editor()->sendCommand(IDC_PREVIEW);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("No CT# ranges selected. Go to Prismo Params and select range(s)."));
    EXPECT_EQ(editor()->picture(IDC_PREVIEW_PICTURE)->canvas(), before);
}

}  // namespace

namespace {

// Opens the series in `folder` as the user does, with "Open Dataset".
void openDataset(CLumivolDlg& dialog, testsupport::RecordingFolderPicker& picker, const QString& folder)
{
    picker.planChoice(folder);
    QTest::mouseClick(dialog.control(IDC_OPEN_DATASET), Qt::LeftButton);
    ASSERT_GT(dialog.View().geometry.VolumeSlices, 0);
}

// What the editor shows of its slot: the CT numbers, sliders and transparencies, and
// the dataset's range.
QStringList ShownSlot(const CThresholdDlg& editor)
{
    QStringList shown{editor.controlText(IDC_DATASET_MIN), editor.controlText(IDC_DATASET_MAX)};
    for (const RangeControls& c : kRangeControls)
        shown << editor.controlText(c.low) << editor.controlText(c.high) << editor.controlText(c.transparency)
              << QString::number(editor.trackbar(c.lowSlider)->position())
              << QString::number(editor.trackbar(c.highSlider)->position())
              << QString::number(editor.trackbar(c.lowSlider)->minimum())
              << QString::number(editor.trackbar(c.highSlider)->maximum());
    return shown;
}

// The pixels of the editor's preview picture that are not black.
int LitPixels(CThresholdDlg& editor)
{
    const QImage& canvas = editor.picture(IDC_PREVIEW_PICTURE)->canvas();
    int lit = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            lit += (canvas.pixel(x, y) & 0xffffff) != 0;
    return lit;
}

// A dataset whose values end 700 lower opens while the editor shows a range at the
// top of the first and its preview: the editor then shows what an editor opened on
// the new dataset shows, no picture of the first among it, and Apply and Enter in a
// CT field take it without a box.
TEST_F(PresetEditor, ANewDatasetShowsWhatAFreshEditorShows)
{
    const QString wide = testsupport::sandboxDir() + "/wide", narrow = testsupport::sandboxDir() + "/narrow";
    samplect::SeriesOptions options;
    options.size = {32, 24, 6};
    for (const QString& folder : {wide, narrow})
        ASSERT_EQ(samplect::writeSampleSeries(folder, options), QString());
    QFile offset(narrow + "/_Offset.txt");
    ASSERT_TRUE(offset.open(QIODevice::WriteOnly));
    ASSERT_EQ(offset.write("-700"), 4);
    offset.close();

    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    dialog->show();
    openDataset(*dialog, picker, wide);
    const int wideMax = dialog->View().geometry.DatasetMax;
    dialog->sendCommand(IDC_VIEW_VOLUME);
    dialog->sendCommand(IDC_PRISMO_PARAMS);
    ASSERT_TRUE(editor());
    const RangeControls& range3 = kRangeControls[2];
    type(range3.high, "32767");
    editor()->sendCommand(IDC_APPLY);
    type(range3.low, QString::number(wideMax - 100));
    editor()->sendCommand(IDC_APPLY);
    ASSERT_EQ(appliedRange(2), (CtRange{wideMax - 100, wideMax}));
    editor()->sendCommand(IDC_PREVIEW);
    ASSERT_GT(LitPixels(*editor()), 0);
    ASSERT_EQ(boxes.count(), 0);

    openDataset(*dialog, picker, narrow);
    ASSERT_EQ(dialog->View().geometry.DatasetMax, wideMax - 700);
    ASSERT_TRUE(editor());
    const QStringList followed = ShownSlot(*editor());
    EXPECT_EQ(editor()->controlText(IDC_DATASET_MAX), QString::number(wideMax - 700));
    EXPECT_EQ(editor()->controlText(range3.high), QString::number(wideMax - 700));
    // The first dataset's preview is gone, and with it the engine a drag would turn.
    EXPECT_EQ(LitPixels(*editor()), 0);
    EXPECT_FALSE(editor()->PreviewEngine());
    editor()->sendCommand(IDC_EDITOR_CANCEL);
    ASSERT_FALSE(editor());
    dialog->sendCommand(IDC_PRISMO_PARAMS);
    ASSERT_TRUE(editor());
    EXPECT_EQ(followed, ShownSlot(*editor()));
    EXPECT_EQ(LitPixels(*editor()), 0);

    editor()->sendCommand(IDC_APPLY);
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
    enter(range1.low, "0");
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
    ASSERT_TRUE(editor());
    EXPECT_EQ(stored("RangeLow%1", 1), 0);
}

// A new View Type shows its slot in the open editor; the volume layout ends Identify.
TEST_F(PresetEditor, FollowsTheViewTypeAndTheLayoutEndsIdentify)
{
    ASSERT_TRUE(openEditor());
    qobject_cast<QComboBox*>(dialog->control(IDC_VIEW_TYPE))->setCurrentIndex(2);
    dialog->sendCommand(IDC_VIEW_TYPE);
    WAIT_UNTIL(editor() && editor()->Slot() == 3, 20000);
    EXPECT_TRUE(editor()->windowTitle().endsWith("Skin"));
    dialog->sendCommand(IDC_PRISMO_PARAMS);
    EXPECT_FALSE(editor()) << "a second press closes it";

    dialog->sendCommand(IDC_VIEW_AXIALS);
    dialog->sendCommand(IDC_IDENTIFY);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->IdentifyMode());
    dialog->sendCommand(IDC_VIEW_VOLUME);
    EXPECT_FALSE(editor());
    EXPECT_FALSE(dialog->View().choice.IdentifyMode);
}

}  // namespace
