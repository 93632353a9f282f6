// Real numbers typed into the windows' fields: the user's notation and the full stop
// both read, in every locale; any other text, and a number the field cannot take, is
// refused with the message that fits and changes nothing.

#include "DialogFixture.h"

#include "lumivol/dialogs/SetupDialog.h"
#include "lumivol/dialogs/ThresholdDlg.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/presets/PresetStore.h"
#include "platform/Profile.h"

#include <QLineEdit>

#include <optional>

using namespace lumivol;

namespace {

enum class Field { Transparency, PixelSizeX, SliceThickness };

const char* NameOf(Field field)
{
    switch (field) {
    case Field::Transparency:
        return "transparency of range 1";
    case Field::PixelSizeX:
        return "first pixel size";
    case Field::SliceThickness:
        return "slice thickness";
    }
    return "";
}

class TypedNumberFields : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        loadImageLibrary();
        publishHostVolume(32, 32, 8);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
    }

    // Opens the field's window, types `text` over the field's text and presses OK.
    // The window that refuses the text may stay open: then the field's text before
    // the typing comes back.
    void typeAndConfirm(Field field, const QString& text)
    {
        platform::TemplateDialog* window = openWindowOf(field);
        ASSERT_TRUE(window);
        const int id = ControlOf(field);
        const QString before = window->controlText(id);
        auto* edit = qobject_cast<QLineEdit*>(window->control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        window->sendCommand(IDOK);
        if (platform::TemplateDialog* open = openWindowOf(field, false)) {
            EXPECT_EQ(open->controlText(id), before);
            open->sendCommand(IDCANCEL);
        }
    }

    // The value in force: the slot's transparency as stored, the voxel size of the view.
    double inForce(Field field) const
    {
        const VolumeGeometry& geometry = dialog->View().geometry;
        switch (field) {
        case Field::Transparency:
            return platform::applicationProfile().getString(PresetStore::SectionName(1), "Range1Transp", "").toDouble();
        case Field::PixelSizeX:
            return geometry.PixelSpacingX;
        case Field::SliceThickness:
            return geometry.SliceThickness;
        }
        return 0;
    }

private:
    static constexpr int IDOK = 1, IDCANCEL = 2;

    static int ControlOf(Field field)
    {
        switch (field) {
        case Field::Transparency:
            return kRangeControls[0].transparency;
        case Field::PixelSizeX:
            return IDC_SETUP_PIXEL_X;
        case Field::SliceThickness:
            return IDC_SETUP_SLICE_THICKNESS;
        }
        return 0;
    }

    // The window that holds the field; opened by its button unless `open` is false.
    platform::TemplateDialog* openWindowOf(Field field, bool open = true)
    {
        if (field == Field::Transparency) {
            if (open && !shownWindow<CThresholdDlg>())
                dialog->sendCommand(IDC_PRISMO_PARAMS);
            return shownWindow<CThresholdDlg>();
        }
        if (open && !shownWindow<CSetupDialog>())
            dialog->sendCommand(IDC_GENERAL_SETUP);
        return shownWindow<CSetupDialog>();
    }
};

TEST_F(TypedNumberFields, TheUsersNotationAndTheFullStopReadAndAnythingElseChangesNothing)
{
    const QString number = "Please enter a number.";
    const QString percentage = "Please enter a number between 0 and 100.";
    struct Case {
        const char* locale;
        Field field;
        const char* typed;
        std::optional<double> read;  // none: refused with `refusal`
        QString refusal;
    };
    const std::nullopt_t refused = std::nullopt;
    const Case cases[] = {
        {"de_DE.UTF-8", Field::Transparency, "60,5", 60.5, {}},
        {"de_DE.UTF-8", Field::Transparency, "40.25", 40.25, {}},
        {"de_DE.UTF-8", Field::Transparency, "60%", refused, number},
        {"de_DE.UTF-8", Field::Transparency, "100,5", refused, percentage},
        {"de_DE.UTF-8", Field::PixelSizeX, "0,125", 0.125, {}},
        {"de_DE.UTF-8", Field::PixelSizeX, "0.375", 0.375, {}},
        {"de_DE.UTF-8", Field::PixelSizeX, "1e3", refused, number},
        {"de_DE.UTF-8", Field::SliceThickness, "abc", refused, number},
        {"C", Field::Transparency, "33.5", 33.5, {}},
        {"C", Field::Transparency, "60,5", refused, number},
        {"C", Field::Transparency, "1e3", refused, number},
        {"C", Field::Transparency, "-5", refused, percentage},
        {"C", Field::Transparency, "100", 100.0, {}},
        {"C", Field::SliceThickness, "0,5", refused, number},
        {"C", Field::SliceThickness, "0.5", 0.5, {}},
        {"C", Field::PixelSizeX, "1e3", refused, number},
        {"en_US.UTF-8", Field::Transparency, "12.75", 12.75, {}},
        {"en_US.UTF-8", Field::Transparency, "12,5", refused, number},
        {"en_US.UTF-8", Field::Transparency, "0", 0.0, {}},
        {"en_US.UTF-8", Field::PixelSizeX, "1,000", refused, number},
        {"en_US.UTF-8", Field::SliceThickness, "0.25", 0.25, {}},
        {"en_US.UTF-8", Field::SliceThickness, "2.5E-1", refused, number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << ", " << NameOf(c.field) << ": " << c.typed);
        testsupport::UserLocaleScope locale(c.locale);
        ASSERT_TRUE(locale.active()) << c.locale << " is needed";
        boxes.clear();
        const double before = inForce(c.field);
        typeAndConfirm(c.field, QString::fromUtf8(c.typed));
        if (c.read) {
            EXPECT_EQ(boxes.count(), 0);
            EXPECT_EQ(inForce(c.field), *c.read);
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, c.refusal);
            EXPECT_EQ(inForce(c.field), before);
        }
    }
}

// The settings keep a transparency to two decimals: once applied, the field shows it
// so, in the user's notation; a text that reads as the number kept stays as typed.
TEST_F(TypedNumberFields, AnAppliedTransparencyShowsWhatIsStored)
{
    struct Case {
        const char* locale;
        const char* typed;
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "33,333", "33,33", "33.33"},
        {"de_DE.UTF-8", "12.5", "12.5", "12.50"},
        {"C", "66.6666", "66.67", "66.67"},
        {"en_US.UTF-8", "7", "7", "7.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << ": " << c.typed);
        testsupport::UserLocaleScope locale(c.locale);
        ASSERT_TRUE(locale.active()) << c.locale << " is needed";
        boxes.clear();
        // An editor of this locale: it shows every field in the user's notation.
        dialog->sendCommand(IDC_PRISMO_PARAMS);
        CThresholdDlg* editor = shownWindow<CThresholdDlg>();
        ASSERT_TRUE(editor);
        auto* edit = qobject_cast<QLineEdit*>(editor->control(kRangeControls[0].transparency));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        editor->sendCommand(IDC_APPLY);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(platform::applicationProfile().getString(PresetStore::SectionName(1), "Range1Transp", ""),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(editor->Store().Slots[1].transparency[1], QString::fromLatin1(c.stored).toDouble());
        dialog->sendCommand(IDC_PRISMO_PARAMS);  // closes it
    }
}

}  // namespace
