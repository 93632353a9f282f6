// "General Setup": the HU offset applied to the loaded values and saved for the
// dataset's folder, and the settings of the setup window.

#include "lumivol/dialogs/SetupDialog.h"
#include "lumivol/dialogs/tests/DialogFixture.h"

#include "platform/Profile.h"
#include "testsupport/TestSupport.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumivol;

namespace {

class SetupWindow : public DialogFixture {
protected:
    // A series of 32 x 24 x 6 opened in the window; the slices' values before any change.
    // `prepare` runs on the folder before it is opened.
    void openSeries(const QString& name, const std::function<void()>& prepare = {})
    {
        folder = testsupport::sandboxDir() + "/" + name;
        samplect::SeriesOptions options;
        options.size = {32, 24, 6};
        ASSERT_EQ(samplect::writeSampleSeries(folder, options), QString());
        if (prepare)
            prepare();
        platform::applicationProfile().writeInt("Default Settings", "HUOffset", 0);
        dialog = std::make_unique<CLumivolDlg>(lumivolApp());
        dialog->show();
        picker.planChoice(folder);
        QTest::mouseClick(dialog->control(IDC_OPEN_DATASET), Qt::LeftButton);
        ASSERT_EQ(dialog->View().geometry.VolumeSlices, 6);
        loaded = currentValues();
    }

    std::vector<int16_t> currentValues() const
    {
        std::vector<int16_t> values;
        for (int s = 0; s < 6; ++s)
            values.insert(values.end(), lumivolApp().Slices[s], lumivolApp().Slices[s] + 32 * 24);
        return values;
    }

    CSetupDialog* openSetup()
    {
        dialog->sendCommand(IDC_GENERAL_SETUP);
        CSetupDialog* setup = shownWindow<CSetupDialog>();
        EXPECT_NE(setup, nullptr);
        return setup;
    }

    static void typeOffset(CSetupDialog* setup, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(setup->control(IDC_SETUP_HU_OFFSET));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void expectShiftedBy(int difference) const
    {
        const std::vector<int16_t> now = currentValues();
        for (size_t k = 0; k < now.size(); ++k)
            ASSERT_EQ(now[k], loaded[k] + difference) << k;
    }

    QString offsetFile() const { return folder + "/_Offset.txt"; }

    void reopen()
    {
        picker.planChoice(folder);
        QTest::mouseClick(dialog->control(IDC_OPEN_DATASET), Qt::LeftButton);
        ASSERT_EQ(dialog->View().geometry.VolumeSlices, 6);
    }

    void writeOffsetFile(const QByteArray& text) const
    {
        QFile file(offsetFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    QByteArray offsetFileText() const
    {
        QFile file(offsetFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QString folder;
    std::vector<int16_t> loaded;
};

}  // namespace

TEST_F(SetupWindow, AConfirmedOffsetLowersEveryValueAndIsSavedForTheFolder)
{
    openSeries("offset");
    QPointer<CSetupDialog> setup = openSetup();
    EXPECT_EQ(setup->windowTitle(), "Lumivol Setup");
    EXPECT_EQ(setup->controlText(IDC_SETUP_CT_MIN), QString::number(dialog->View().geometry.DatasetMin));
    typeOffset(setup, "-24");
    setup->sendCommand(IDC_SETUP_OK);
    expectShiftedBy(-24);
    QFile file(offsetFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("-24"));
    EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0), -24);
    EXPECT_EQ(dialog->View().geometry.HuOffset, -24);
    // The window is gone; the next press opens a fresh one with the new range.
    WAIT_UNTIL(setup.isNull(), 5000);
    EXPECT_EQ(shownWindow<CSetupDialog>(), nullptr);
    setup = openSetup();
    EXPECT_EQ(setup->controlText(IDC_SETUP_CT_MIN), QString::number(dialog->View().geometry.DatasetMin));
    EXPECT_EQ(setup->controlText(IDC_SETUP_HU_OFFSET), "-24");
}

TEST_F(SetupWindow, OnlyAChangedOffsetChangesTheValuesAndOnlyOkWritesTheFile)
{
    struct Case {
        const char* name;
        const char* typed;  // null: untouched
        int endCommand;     // OK, Cancel, or a second "General Setup"
        int shift;
        int storedOffset;
    };
    const Case cases[] = {
        {"untouched", nullptr, IDC_SETUP_OK, 0, 0},
        {"changed back", "0", IDC_SETUP_OK, 0, 0},
        {"cancelled", "-24", IDC_SETUP_CANCEL, 0, 0},
        {"second press", "12", IDC_GENERAL_SETUP, 12, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        openSeries(QString("case%1").arg(n++));
        CSetupDialog* setup = openSetup();
        if (c.typed) {
            typeOffset(setup, "7");
            typeOffset(setup, c.typed);
        }
        if (c.endCommand == IDC_GENERAL_SETUP)
            dialog->sendCommand(IDC_GENERAL_SETUP);
        else
            setup->sendCommand(c.endCommand);
        expectShiftedBy(c.shift);
        EXPECT_FALSE(QFile::exists(offsetFile())) << c.name;
        EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0), c.storedOffset) << c.name;
        EXPECT_EQ(dialog->View().geometry.HuOffset, c.shift) << c.name << ": the offset the values hold";
        EXPECT_EQ(shownWindow<CSetupDialog>(), nullptr) << c.name;
    }
}

TEST_F(SetupWindow, AnOffsetFileThatCannotBeWrittenIsReported)
{
    openSeries("blocked");
    ASSERT_TRUE(QDir().mkpath(offsetFile()));
    CSetupDialog* setup = openSetup();
    typeOffset(setup, "-24");
    setup->sendCommand(IDC_SETUP_OK);
    expectShiftedBy(-24);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("The HU offset could not be saved in " + offsetFile() + ".\n\n"));
    EXPECT_GT(boxes.boxes()[0].text.size(), ("The HU offset could not be saved in " + offsetFile() + ".\n\n").size());
    EXPECT_EQ(boxes.boxes()[0].caption, "Lumivol Error");
}

TEST_F(SetupWindow, TextThatIsNoNumberIsRefusedAndTheOldValueKept)
{
    openSeries("words");
    CSetupDialog* setup = openSetup();
    typeOffset(setup, "many");
    setup->setControlText(IDC_SETUP_PIXEL_X, "wide");
    setup->sendCommand(IDC_SETUP_OK);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter an integer.");
    EXPECT_EQ(boxes.boxes()[1].text, "Please enter a number.");
    expectShiftedBy(0);
    EXPECT_FALSE(QFile::exists(offsetFile()));
}

// A pixel size of 0 or below would make every area and distance 0 or negative: it is
// refused like text that is no number, and the size in force stays.
TEST_F(SetupWindow, PixelSizesOfZeroOrBelowAreRefusedAndTheOldSizesKept)
{
    openSeries("sizes");
    const double x = dialog->View().geometry.PixelSpacingX;
    const double thickness = dialog->View().geometry.SliceThickness;
    ASSERT_GT(x, 0.0);
    CSetupDialog* setup = openSetup();
    setup->setControlText(IDC_SETUP_PIXEL_X, "0");
    setup->setControlText(IDC_SETUP_PIXEL_Y, "0.5");
    setup->setControlText(IDC_SETUP_SLICE_THICKNESS, "-1");
    setup->sendCommand(IDC_SETUP_OK);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter a number greater than 0.");
    EXPECT_EQ(boxes.boxes()[1].text, "Please enter a number greater than 0.");
    EXPECT_EQ(dialog->View().geometry.PixelSpacingX, x);
    EXPECT_EQ(dialog->View().geometry.PixelSpacingY, 0.5);
    EXPECT_EQ(dialog->View().geometry.SliceThickness, thickness);
}

// An offset that would push loaded values out of what the store keeps is refused with
// the offsets that the dataset can take, as a bad number is: nothing is applied or
// saved. After 32767, -32768 and 0 (each confirmed with OK, or by a second press of
// "General Setup") the values are those loaded; a change to the top of the range and
// back restores every value.
TEST_F(SetupWindow, AnOffsetThatWouldPushValuesOutOfRangeIsRefusedAndNothingIsLost)
{
    openSeries("ends");
    ASSERT_EQ(std::count(loaded.begin(), loaded.end(), int16_t(32767)), 0);
    const int lowest = *std::min_element(loaded.begin(), loaded.end());
    const int highest = *std::max_element(loaded.begin(), loaded.end());
    const QString range = QString("Please enter an integer between %1 and %2.").arg(-32768 - lowest).arg(32766 - highest);
    struct Case {
        const char* typed;
        int endCommand;
        bool refused;
    };
    const Case cases[] = {
        {"32767", IDC_SETUP_OK, true},       {"-32768", IDC_SETUP_OK, true}, {"0", IDC_SETUP_OK, false},
        {"32767", IDC_GENERAL_SETUP, true}, {"-32768", IDC_GENERAL_SETUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.endCommand == IDC_SETUP_OK ? " OK" : " second press"));
        boxes.clear();
        CSetupDialog* setup = openSetup();
        typeOffset(setup, c.typed);
        if (c.endCommand == IDC_GENERAL_SETUP)
            dialog->sendCommand(IDC_GENERAL_SETUP);
        else
            setup->sendCommand(IDC_SETUP_OK);
        ASSERT_EQ(boxes.count(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(boxes.boxes()[0].text.startsWith(range)) << boxes.boxes()[0].text.toStdString();
        }
        expectShiftedBy(0);
        EXPECT_FALSE(QFile::exists(offsetFile()));
        EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0), 0);
        EXPECT_EQ(dialog->View().geometry.HuOffset, 0);
        EXPECT_EQ(shownWindow<CSetupDialog>(), nullptr);
    }

    boxes.clear();
    for (const int offset : {32766 - highest, 0}) {
        typeOffset(openSetup(), QString::number(offset));
        shownWindow<CSetupDialog>()->sendCommand(IDC_SETUP_OK);
        expectShiftedBy(offset);
        EXPECT_EQ(dialog->View().geometry.DatasetMax, highest + offset);
    }
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
}

// An offset that is no 16-bit whole number is refused whole, with the message that
// fits it: the range for a number beyond 16 bits, "an integer" for a fraction or a
// group separator ("1.000" is no thousand in German). What was typed on the way
// ("9999" on the way to "99999") applies nothing either, neither on OK nor on a second
// press of "General Setup".
TEST_F(SetupWindow, ARefusedOffsetAppliesNothing)
{
    const QString range = "Please enter an integer between -32768 and 32767.";
    const QString integer = "Please enter an integer.";
    struct Case {
        const char* locale;
        const char* typed;
        QString refusal;
    };
    const Case cases[] = {
        {"C", "99999", range},
        {"de_DE.UTF-8", "-40000", range},
        {"de_DE.UTF-8", "1.000", integer},
        {"en_US.UTF-8", "1,000", integer},
        {"de_DE.UTF-8", "-2,5", integer},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const int endCommand : {int(IDC_SETUP_OK), int(IDC_GENERAL_SETUP)}) {
            SCOPED_TRACE(testing::Message() << c.locale << " \"" << c.typed << "\" " << endCommand);
            // The sample series writes its decimal strings in the runtime's locale.
            openSeries(QString("refused%1").arg(n++));
            testsupport::UserLocaleScope locale(c.locale);
            ASSERT_TRUE(locale.active()) << c.locale << " is needed";
            boxes.clear();
            CSetupDialog* setup = openSetup();
            typeOffset(setup, c.typed);
            if (endCommand == IDC_GENERAL_SETUP)
                dialog->sendCommand(IDC_GENERAL_SETUP);
            else
                setup->sendCommand(IDC_SETUP_OK);
            if (endCommand == IDC_SETUP_OK) {
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_EQ(boxes.boxes()[0].text, c.refusal);
            }
            expectShiftedBy(0);
            EXPECT_FALSE(QFile::exists(offsetFile()));
            EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0), 0);
            EXPECT_EQ(dialog->View().geometry.HuOffset, 0);
        }
}

// A named pipe called "_Offset.txt" is no offset file: it is never opened, so a pipe
// without a writer cannot block the window, and what one holds is not applied.
TEST_F(SetupWindow, ANamedPipeIsNoOffsetFile)
{
    int writer = -1;
    openSeries("pipe", [&] {
        ASSERT_EQ(::mkfifo(QFile::encodeName(offsetFile()).constData(), 0600), 0);
        writer = ::open(QFile::encodeName(offsetFile()).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, "25\n", 3), 3);
    });
    ::close(writer);
    EXPECT_EQ(dialog->View().geometry.HuOffset, 0);
    EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0), 0);
}

// What the setup window accepts, the next opening keeps: the folder opened again shows
// the values of the session, and a change back gives the values as read.
TEST_F(SetupWindow, AReopenedFolderShowsTheValuesTheSessionShowed)
{
    openSeries("reopened");
    for (const int offset : {-5000, 0}) {
        SCOPED_TRACE(offset);
        typeOffset(openSetup(), QString::number(offset));
        shownWindow<CSetupDialog>()->sendCommand(IDC_SETUP_OK);
        expectShiftedBy(offset);
        const std::vector<int16_t> session = currentValues();
        reopen();
        EXPECT_EQ(currentValues(), session);
        EXPECT_EQ(dialog->View().geometry.HuOffset, offset);
        EXPECT_EQ(offsetFileText(), QByteArray::number(offset));
    }
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
}

// An offset from the folder's file or remembered from an earlier opening moves every
// value as the setup window's change does; one that the values cannot take whole, or a
// number outside 16 bits, is not applied, with one message. No file is changed.
TEST_F(SetupWindow, TheOffsetOfAnOpeningIsAppliedWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        const char* file;   // the folder's "_Offset.txt"; null: none
        int stored;         // "HUOffset" before the opening
        int shift;          // what the values are moved by
        const char* message;  // the start of the one message; null: none
    };
    const QString refused = "was not applied";
    const Case cases[] = {
        {"file -5000", "-5000", 0, -5000, nullptr},
        {"remembered -5000", nullptr, -5000, -5000, nullptr},
        {"file 25 with text after it", "25 calibrated\n", 0, 25, nullptr},
        {"file -32768: every value would leave the range", "-32768", 0, 0, "The HU offset -32768 in "},
        {"file 32000: the highest values would leave the range", "32000", 7, 0, "The HU offset 32000 in "},
        {"file 99999: no 16-bit number, never wrapped", "99999", 7, 0, "The HU offset 99999 in "},
        {"file -40000: no 16-bit number, never wrapped", "-40000", 7, 0, "The HU offset -40000 in "},
        {"file beyond every integer", "123456789012345678901234567890", 7, 0, "The HU offset 123456789012345678901234567890 in "},
        {"remembered 99999: no 16-bit number", nullptr, 99999, 0, "The remembered HU offset 99999 "},
        {"remembered -32768: every value would leave the range", nullptr, -32768, 0, "The remembered HU offset -32768 "},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSeries(QString("opening%1").arg(n++));
        if (c.file)
            writeOffsetFile(c.file);
        platform::applicationProfile().writeInt("Default Settings", "HUOffset", c.stored);
        boxes.clear();
        reopen();
        expectShiftedBy(c.shift);
        EXPECT_EQ(dialog->View().geometry.HuOffset, c.shift);
        if (c.file) {
            EXPECT_EQ(offsetFileText(), QByteArray(c.file));
        }
        // An offset applied from the file is remembered; one not applied changes nothing.
        EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0),
                  c.file && !c.message ? c.shift : c.stored);
        if (!c.message) {
            EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
            continue;
        }
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.boxes()[0].text;
        EXPECT_TRUE(text.startsWith(c.message) && text.contains(refused)) << text.toStdString();
        // The setup window starts from the offset in force.
        EXPECT_EQ(openSetup()->controlText(IDC_SETUP_HU_OFFSET), "0");
        shownWindow<CSetupDialog>()->sendCommand(IDC_SETUP_CANCEL);
    }
}

// Before any dataset is open there are no pixel sizes to apply: OK checks and saves the
// settings alone, and the offset typed is the one the next opening applies.
TEST_F(SetupWindow, WithoutADatasetOkSavesTheSettingsAndTheNextOpeningAppliesTheOffset)
{
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    dialog->show();
    platform::applicationProfile().writeInt("Default Settings", "HUOffset", 70000);
    CSetupDialog* setup = openSetup();
    EXPECT_EQ(setup->controlText(IDC_SETUP_HU_OFFSET), "0") << "what is stored is no offset";
    typeOffset(setup, "-24");
    setup->setCheck(IDC_SETUP_AUTO_VOL, false);
    setup->sendCommand(IDC_SETUP_OK);
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.boxes()[0].text.toStdString() : "");
    EXPECT_EQ(shownWindow<CSetupDialog>(), nullptr);
    EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "HUOffset", 0), -24);
    EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "AutoVol", 1), 0);
    EXPECT_EQ(openSetup()->controlText(IDC_SETUP_HU_OFFSET), "-24");
    shownWindow<CSetupDialog>()->sendCommand(IDC_SETUP_CANCEL);

    folder = testsupport::sandboxDir() + "/calibrated";
    samplect::SeriesOptions options;
    options.size = {32, 24, 6};
    ASSERT_EQ(samplect::writeSampleSeries(folder, options), QString());
    reopen();
    EXPECT_EQ(dialog->View().geometry.HuOffset, -24);
    EXPECT_FALSE(QFile::exists(offsetFile()));
    EXPECT_EQ(boxes.count(), 0);
}
