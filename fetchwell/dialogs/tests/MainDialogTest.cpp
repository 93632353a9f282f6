// The main dialog: what it shows and keeps with no settings, the column-width clamps,
// the station choice, the date presets, the log buttons, About and Close, and the
// program icon on the dialog and in About.

#include "DialogFixture.h"
#include "ShownOptions.h"

#include "common/app/RegistryHelpers.h"
#include "fetchwell/dialogs/AboutDlg.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "platform/widgets/ReportList.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>

using common::WriteRegistryString;

namespace fetchwell {

namespace {

using MainDialogTest = DialogFixture;

// The fixture removes the settings store and gives no local addresses, so what shows here comes
// from the defaults alone.
TEST_F(MainDialogTest, NothingStoredOpensWithTheDefaults)
{
    openMain();
    EXPECT_EQ(status(), QString("Invalid retrieval IP address. Please select new one."));
    // Without a valid retrieval address the OK command stays disabled, while the rest of the
    // dialog can be used.
    EXPECT_FALSE(dialog->isControlEnabled(IDOK));
    // The modality control is hidden and still carries a value, so code that reads it gets "ALL".
    EXPECT_FALSE(dialog->isControlVisible(IDC_MODALITY));
    EXPECT_EQ(dialog->controlText(IDC_MODALITY), QString("ALL"));
    EXPECT_FALSE(dialog->isChecked(IDC_FIXED_RANGE));
    EXPECT_EQ(dialog->controlText(IDC_DATE_RANGE), QString("Today"));
    EXPECT_EQ(dialog->comboCount(IDC_DATE_RANGE), 7);
    // The preset combo and the date pickers exclude each other: with the fixed range unchecked,
    // the pickers are enabled and the combo is not.
    EXPECT_FALSE(dialog->isControlEnabled(IDC_DATE_RANGE));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_FROM_DATE));
    EXPECT_EQ(dialog->windowTitle(), QString("DICOM Query/Retrieve Module"));
    const QImage carried = QImage::fromData(FetchwellProgramIcon(), "PNG");
    ASSERT_FALSE(carried.isNull());
    ASSERT_FALSE(dialog->windowIcon().isNull());
    // QImage equality takes the pixel format into account, so the window's icon is converted to
    // the format of the carried one first.
    EXPECT_EQ(dialog->windowIcon().pixmap(carried.size()).toImage().convertToFormat(carried.format()), carried);

    platform::ReportList* list = dialog->reportList(IDC_RESULT_LIST);
    const char* titles[] = {"ID", "Accession #", "Last Name", "First Name", "Modality", "Study Date", "Study ID"};
    const int widths[] = {80, 80, 120, 80, 80, 80, 120};
    ASSERT_EQ(list->columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(list->columnTitle(c), QString(titles[c]));
        EXPECT_EQ(list->columnWidth(c), widths[c]);
        // The sort arrow (up: ascending) on the sort column only.
        EXPECT_EQ(list->hasHeaderImage(c), c == 0) << c;
    }
    // The arrow is 7 pixels wide and 4 high. Its top row has the shadow colour at the middle, x =
    // 3, and the face colour at the corner. An arrow pointing down would have its full row there,
    // and the two pixels would be equal.
    const QImage arrow = list->headerImage(0).toImage();
    EXPECT_EQ(arrow.size(), QSize(7, 4));
    const QRgb face = arrow.pixel(0, 0);
    const QRgb shadow = arrow.pixel(3, 0);  // pointing up: the point at the top...
    EXPECT_NE(face, shadow);
    EXPECT_EQ(arrow.pixel(2, 0), face);
    EXPECT_EQ(arrow.pixel(0, 3), shadow);  // ...and the full row at the bottom
    EXPECT_EQ(arrow.pixel(6, 3), shadow);

    const ShownOptions shown = ShowOptions(*dialog);
    EXPECT_EQ(shown.port, QString("104"));
    EXPECT_EQ(shown.localAe, QString("CALLING_AE"));
    EXPECT_EQ(shown.rootFolder, home + "/ImageRoot");
}

// Widths are limited to 10 to 200 when the dialog opens, not when they are stored: a column
// dragged to 300 is stored as 300 and shown as 200 the next time.
TEST_F(MainDialogTest, StoredColumnWidthsAreClampedAndDraggedWidthsStored)
{
    struct Case {
        int stored;
        int shown;
    };
    // Below the range gives 10 and above it 200, but a negative width gives the upper limit, not
    // the lower. A width inside the range stays as it is.
    const Case cases[] = {{5, 10}, {500, 200}, {-5, 200}, {150, 150}};
    for (const Case& c : cases) {
        // The stored names count columns from 1 and the list from 0, so "ColumnWidth 4" is column
        // 3.
        ASSERT_TRUE(platform::applicationProfile().writeInt("Settings", "ColumnWidth 4", c.stored));
        openMain();
        EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->columnWidth(3), c.shown) << c.stored;
        dialog.reset();
    }
    openMain();
    dialog->reportList(IDC_RESULT_LIST)->horizontalHeader()->resizeSection(3, 300);
    // Destroying the dialog is what writes the widths, so the store is read after it.
    dialog.reset();
    EXPECT_EQ(platform::applicationProfile().getInt("Settings", "ColumnWidth 4", 0), 300);
    openMain();
    EXPECT_EQ(dialog->reportList(IDC_RESULT_LIST)->columnWidth(3), 200);
}

TEST_F(MainDialogTest, TheStationComboFollowsCurrentScp)
{
    // Stations are separated by bars and their fields by commas, in the order name, address, AE
    // title, port.
    ASSERT_TRUE(WriteRegistryString("|Main,10.0.0.5,ARCHIVE,104|Lab,10.0.0.9,LABSCP,11112|Third,10.0.0.3,T3,105|",
                                    "Software\\Norvane\\Halden", "SCPList"));
    struct Case {
        const char* currentScp;
        const char* shown;
    };
    // The stored name must match exactly, case included: "lab" does not find "Lab". A name that is
    // not in the list, or an empty one, shows the first station.
    const Case cases[] = {{"Lab", "Lab"}, {"lab", "Main"}, {"Gone", "Main"}, {"", "Main"}};
    for (const Case& c : cases) {
        platform::applicationProfile().writeString("Settings", "CurrentSCP", c.currentScp);
        openMain();
        EXPECT_EQ(dialog->controlText(IDC_STATION), QString(c.shown)) << c.currentScp;
        dialog.reset();
        // Opening and closing leaves the stored name as it was.
        EXPECT_EQ(platform::applicationProfile().getString("Settings", "CurrentSCP", "?"), QString(c.currentScp));
    }
    openMain();
    auto* combo = static_cast<QComboBox*>(dialog->control(IDC_STATION));
    combo->setCurrentIndex(2);
    // Emitted by hand: setCurrentIndex does not emit activated, which Qt keeps for a choice by the
    // user, and the dialog stores the station on that choice.
    emit combo->activated(2);
    EXPECT_EQ(platform::applicationProfile().getString("Settings", "CurrentSCP", ""), QString("Third"));
}

// The range is stored as an index into the presets, counted from 0: index 3 is "One week" and sets
// the from date 7 days back, index 6 sets it 28 days back. The to date is today.
TEST_F(MainDialogTest, FixedRangeAppliesThePreset)
{
    platform::applicationProfile().writeInt("Settings", "FixRange", 1);
    platform::applicationProfile().writeInt("Settings", "SelectedRange", 3);
    openMain();
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(dialog->isChecked(IDC_FIXED_RANGE));
    EXPECT_EQ(dialog->controlText(IDC_DATE_RANGE), QString("One week"));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_DATE_RANGE));
    EXPECT_FALSE(dialog->isControlEnabled(IDC_FROM_DATE));
    EXPECT_EQ(dialog->pickerDate(IDC_FROM_DATE), today.addDays(-7));
    EXPECT_EQ(dialog->pickerDate(IDC_TO_DATE), today);

    auto* range = static_cast<QComboBox*>(dialog->control(IDC_DATE_RANGE));
    range->setCurrentIndex(6);
    // As with the station combo, the signal of a user's choice has to be sent by the test.
    emit range->activated(6);
    EXPECT_EQ(dialog->pickerDate(IDC_FROM_DATE), today.addDays(-28));

    // Unchecked: the pickers are the user's again and keep their dates.
    QTest::mouseClick(dialog->control(IDC_FIXED_RANGE), Qt::LeftButton, {}, QPoint(4, 6));
    // The click lands near the left edge, on the box itself; the centre of a wide check box can
    // lie beyond the part that reacts to the mouse.
    EXPECT_FALSE(dialog->isChecked(IDC_FIXED_RANGE));
    EXPECT_TRUE(dialog->isControlEnabled(IDC_FROM_DATE));
    EXPECT_FALSE(dialog->isControlEnabled(IDC_DATE_RANGE));
    EXPECT_EQ(dialog->pickerDate(IDC_FROM_DATE), today.addDays(-28));
    dialog.reset();
    EXPECT_EQ(platform::applicationProfile().getInt("Settings", "FixRange", -1), 0);
    // The preset is kept although the fixed range is off, so checking the box again later can
    // return to it.
    EXPECT_EQ(platform::applicationProfile().getInt("Settings", "SelectedRange", -1), 6);
}

TEST_F(MainDialogTest, LogButtons)
{
    openMain();
    {
        // The inner block closes the file before the buttons are used, so the line is on disk when
        // its size is checked.
        QFile log(logPath());
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write("line\r\n");
    }
    dialog->sendCommand(IDC_VIEW_LOG);
    EXPECT_EQ(desktop.opened, QStringList({logPath()}));

    // The answer is planned before the command, because the box is asked and answered while
    // sendCommand runs.
    boxes.planAnswer(platform::kIdNo);
    dialog->sendCommand(IDC_CLEAR_LOG);
    // One box after both commands also shows that viewing the log asked nothing.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QString("Do you want to clear the log?"));
    EXPECT_EQ(boxes.boxes()[0].caption, QString("NorvaneLog"));
    // The second button, No, is the default, so a hasty Enter does not clear the log.
    EXPECT_EQ(boxes.boxes()[0].flags, unsigned(platform::kMbYesNo | platform::kMbIconQuestion | platform::kMbDefButton2));
    EXPECT_GT(QFileInfo(logPath()).size(), 0);
    boxes.planAnswer(platform::kIdYes);
    dialog->sendCommand(IDC_CLEAR_LOG);
    // Yes empties the file and leaves it in place, so that later lines still have a log to go to.
    EXPECT_EQ(QFileInfo(logPath()).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(logPath()));
}

TEST_F(MainDialogTest, AboutThroughF1AndTheContextMenu)
{
    openMain();
    QString title, version;
    // Reads the dialog and then presses OK. Without that its modal loop would go on and the key
    // press that opened it would not return.
    auto readAbout = [&](CAboutDlg& about) {
        title = about.windowTitle();
        version = about.controlText(IDC_VERSION);
        about.sendCommand(IDOK);
    };
    // Set up before the key press: the dialog opens and closes within keyClick, so title and
    // version are filled in when it returns.
    onNextModal<CAboutDlg>(readAbout);
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(title, QString("About Fetchwell"));
    EXPECT_EQ(version, QString("%1.%2.%3.%4")
                           .arg(NORVANE_VERSION_MAJOR)
                           .arg(NORVANE_VERSION_MINOR)
                           .arg(NORVANE_VERSION_PATCH)
                           .arg(NORVANE_VERSION_TWEAK));
    // A second About dialog, built but not run, so its controls can be examined without a modal
    // loop.
    CAboutDlg about;
    EXPECT_TRUE(about.findChildren<QWidget*>().size() >= 3);
    bool titleShown = false;
    for (const QLabel* label : about.findChildren<QLabel*>())
        titleShown = titleShown || label->text() == "Norvane DICOM Query/Retrive Module";
    EXPECT_TRUE(titleShown);
    // The program icon, whole, in its place at the left.
    const auto* icon = qobject_cast<const QLabel*>(about.control(IDC_ABOUT_ICON));
    ASSERT_NE(icon, nullptr);
    const QPixmap shown = icon->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The pixmap lies wholly inside its label, so nothing of the icon is cut off.
    EXPECT_TRUE(QRect(QPoint(), icon->size()).contains(QRect(QPoint(), shown.size())));
    EXPECT_GE(std::min(shown.width(), shown.height()), 16);
    const QImage carried = QImage::fromData(FetchwellProgramIcon(), "PNG");
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // The expected picture is the carried icon, scaled the same way to the size shown. Both sides
    // have one format, as images of different formats do not compare equal.
    EXPECT_EQ(shown.toImage().convertToFormat(format),
              carried.convertToFormat(format).scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The context menu's only item, with the text of string 20047.
    title.clear();
    QString itemText;
    // The open menu blocks in its own event loop, so the timer is set beforehand and fires inside
    // it. It reads the item's text and chooses it with Return, which closes the menu and leads on
    // to About.
    QTimer::singleShot(50, [&itemText] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        itemText = menu->actions()[0]->text();
        menu->setActiveAction(menu->actions()[0]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    onNextModal<CAboutDlg>(readAbout);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns once the menu and the About dialog it opened are both closed, so both
    // texts can be checked right after. The title was cleared above, so the one from F1 cannot
    // pass for this one.
    QApplication::sendEvent(dialog.get(), &event);
    EXPECT_EQ(itemText, QString("&About Fetchwell..."));
    EXPECT_EQ(title, QString("About Fetchwell"));
}

TEST_F(MainDialogTest, CloseWhenIdleEndsWithoutAQuestion)
{
    openMain();
    // No dialog result checked here is -1, so a finished signal that did not come would show.
    int result = -1;
    QObject::connect(dialog.get(), &QDialog::finished, [&result](int r) { result = r; });
    dialog->sendCommand(IDCANCEL);
    EXPECT_EQ(result, int(IDCANCEL));
    EXPECT_EQ(boxes.count(), 0);
    // The dialog has finished but still exists, so its status line can be read.
    EXPECT_EQ(status(), QString("Closing application."));

    // The close box and Esc are the same command.
    for (const bool escape : {false, true}) {
        // A finished dialog is replaced by a new one for each way of closing. The earlier
        // connection went with the old dialog, so the signal is connected again.
        dialog.reset();
        openMain();
        result = -1;
        QObject::connect(dialog.get(), &QDialog::finished, [&result](int r) { result = r; });
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(result, int(IDCANCEL)) << escape;
        EXPECT_EQ(status(), QString("Closing application.")) << escape;
    }
}

// A stored local AE title that the calling title, the move destination and the
// receiver would each encode otherwise: the default is used, and the log says why.
TEST_F(MainDialogTest, AStoredLocalAeTitleThatCannotBeUsedIsReplacedByTheDefaultAndLogged)
{
    // The two bytes are one character in UTF-8, outside ASCII, at the end of an otherwise valid
    // title.
    platform::applicationProfile().writeString("Settings", "LocalAE", QString::fromUtf8("FETCHWELL\xc3\x86"));
    openMain();
    EXPECT_EQ(ShowOptions(*dialog).localAe, QString("CALLING_AE"));
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The message is checked in two parts, around the character that is not ASCII, so the test
    // does not depend on how the log encodes it.
    EXPECT_TRUE(text.contains("The stored local AE title \"FETCHWELL")) << text.toStdString();
    EXPECT_TRUE(text.contains("\" is not a valid AE title; \"CALLING_AE\" is used instead.")) << text.toStdString();
}

TEST_F(MainDialogTest, ALocalAddressThatIsPresentGivesNoStatus)
{
    // The stored address is the second of the two, so the test would notice a dialog that simply
    // took the first. The source set in SetUp reads this list when it is asked, so it is filled
    // before the dialog opens.
    addresses = {"192.168.1.20", "10.0.0.7"};
    platform::applicationProfile().writeString("Settings", "LocalIPAddress", "10.0.0.7");
    openMain();
    // An empty status here is the counterpart of the message about an invalid address that the
    // defaults give.
    EXPECT_EQ(status(), QString());
    const ShownOptions shown = ShowOptions(*dialog);
    EXPECT_EQ(shown.addresses, addresses);
    EXPECT_EQ(shown.address, QString("10.0.0.7"));
}

}  // namespace

}  // namespace fetchwell
