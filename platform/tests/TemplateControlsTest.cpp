// The controls that dialogs of the query program need, through the template dialog:
// address control, editable combo, report list, date picker, check box, and the
// notices that user edits, list clicks and F1 send.

#include "platform/widgets/EditableCombo.h"
#include "platform/widgets/IpAddressControl.h"
#include "platform/widgets/ReportList.h"
#include "platform/widgets/TemplateDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <utility>
#include <vector>

using namespace platform;

namespace {

// The underlying type is int and the enum is unscoped, so the values pass as control ids without a
// cast. Only make_pair needs one, since it would otherwise build a pair of the enum type.
enum : int { kGroup = 10, kCheck = 11, kEdit = 12, kPicker = 13, kAddress = 14, kCombo = 15, kList = 16,
             kStatus = 17 };

// Rectangles are in dialog units, not pixels. The group box encloses the controls from the check
// box to the status text, and the list lies below it. The combo's height of 78 would reach to 128,
// into the list that starts at 110: as in Windows templates, it includes the opened drop-down
// part.
DialogTemplate controlsTemplate()
{
    DialogTemplate t;
    t.caption = "Controls";
    t.size = QSize(300, 220);
    t.controls = {
        {kGroup, ControlKind::GroupBox, "Settings", QRect(2, 2, 290, 100)},
        {kCheck, ControlKind::CheckBox, "Fixed", QRect(6, 12, 60, 10)},
        {kEdit, ControlKind::Edit, "", QRect(70, 12, 40, 14), kStyleCentre},
        {kPicker, ControlKind::DateTimePicker, "", QRect(6, 30, 85, 14)},
        {kAddress, ControlKind::IpAddress, "", QRect(100, 30, 114, 14)},
        {kCombo, ControlKind::EditableCombo, "", QRect(6, 50, 115, 78)},
        {kStatus, ControlKind::Static, "", QRect(6, 70, 200, 14), kStyleCentre | kStyleStaticEdge},
        {kList, ControlKind::ReportList, "", QRect(2, 110, 290, 100)},
    };
    return t;
}

// Records each notice that the dialog's hooks receive. Comparing whole vectors checks the number
// and order of notices too, so a notice sent twice, or sent for a change made by code, fails a
// test.
class NoticeDialog : public TemplateDialog {
public:
    NoticeDialog() : TemplateDialog(controlsTemplate()) {}
    std::vector<int> edits;
    std::vector<std::pair<int, int>> clicks, doubleClicks, headerClicks;
    int helps = 0;

protected:
    void onEditChange(int id) override { edits.push_back(id); }
    void onListClick(int id, int row) override { clicks.push_back({id, row}); }
    void onListDoubleClick(int id, int row) override { doubleClicks.push_back({id, row}); }
    void onHeaderClick(int id, int column) override { headerClicks.push_back({id, column}); }
    void onHelp() override { ++helps; }
};

TEST(IpAddressControl, ReadsBlankAsEmptyAndBlankFieldsAsZero)
{
    struct Case {
        QStringList fields;
        QString text;
    };
    // Only four blank fields together mean "no address"; as soon as one is filled, the blank ones
    // count as 0, so 10, blank, blank, 7 gives 10.0.0.7. A leading zero is dropped and does not
    // mean octal: "010" is 10.
    const Case cases[] = {
        {{"", "", "", ""}, ""},
        {{"192", "168", "1", "20"}, "192.168.1.20"},
        {{"10", "", "", "7"}, "10.0.0.7"},
        {{"", "", "", "0"}, "0.0.0.0"},
        {{"010", "1", "2", "3"}, "10.1.2.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IpAddressControl::joinFields(c.fields), c.text) << c.fields.join('|').toStdString();
    // Anything but four plain numbers up to 255 gives an empty list. A sign is refused too,
    // although common number parsers accept "+1".
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1..2.3", "-1.2.3.4", "+1.2.3.4"})
        EXPECT_TRUE(IpAddressControl::splitAddress(bad).isEmpty()) << bad;
    EXPECT_EQ(IpAddressControl::splitAddress("127.0.0.1"), QStringList({"127", "0", "0", "1"}));
}

TEST(TemplateControls, AddressControlTextAndUserEdits)
{
    NoticeDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.controlText(kAddress), QString());
    dialog.setControlText(kAddress, "10.1.2.3");
    EXPECT_EQ(dialog.controlText(kAddress), QString("10.1.2.3"));
    EXPECT_TRUE(dialog.edits.empty());  // the code's change sends nothing
    // An address that does not parse empties the control instead of leaving the old one in it. The
    // typing below relies on that: it starts from blank fields.
    dialog.setControlText(kAddress, "999.1.2.3");
    EXPECT_EQ(dialog.controlText(kAddress), QString());
    // The four fields are child line edits found by object name, so renaming them in the control
    // breaks this test.
    auto* first = dialog.control(kAddress)->findChild<QLineEdit*>("field0");
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first, "172");
    EXPECT_EQ(dialog.controlText(kAddress), QString("172.0.0.0"));
    // One notice comes for each key typed, all with the id of the whole control and not of the
    // field.
    EXPECT_EQ(dialog.edits, std::vector<int>({kAddress, kAddress, kAddress}));
    // A field takes no number above 255.
    QTest::keyClicks(dialog.control(kAddress)->findChild<QLineEdit*>("field1"), "999");
    // The third 9 would make 999 and is rejected, which leaves 99. The first field keeps its 172.
    EXPECT_EQ(dialog.controlText(kAddress), QString("172.99.0.0"));
}

TEST(TemplateControls, EditableComboLosesItsSelectionWhenTyped)
{
    NoticeDialog dialog;
    dialog.show();
    for (const char* name : {"Main", "Lab", "Archive"})
        dialog.comboAddString(kCombo, name);
    // Adding entries selects none of them, so the combo does not start on its first entry.
    EXPECT_EQ(dialog.comboSelection(kCombo), -1);
    dialog.setComboSelection(kCombo, 1);
    EXPECT_EQ(dialog.comboSelection(kCombo), 1);
    EXPECT_EQ(dialog.controlText(kCombo), QString("Lab"));
    auto* combo = static_cast<QComboBox*>(dialog.control(kCombo));
    QTest::keyClicks(combo->lineEdit(), "x");
    // The selection is dropped because "Labx" is no longer the chosen entry's text; the index does
    // not stay on 1.
    EXPECT_EQ(dialog.comboSelection(kCombo), -1);
    EXPECT_EQ(dialog.controlText(kCombo), QString("Labx"));
    // A single notice, for the typed key: selecting entry 1 by code sent none.
    EXPECT_EQ(dialog.edits, std::vector<int>({kCombo}));
    // Return neither adds the text nor picks an entry.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.comboCount(kCombo), 3);
    EXPECT_EQ(dialog.comboSelection(kCombo), -1);
    // Choosing an entry from the list selects it again.
    combo->activated(2);
    // The signal is emitted by hand, which stands in for a pick from the opened list.
    EXPECT_EQ(dialog.comboSelection(kCombo), 2);
    // The prefix is compared without case: "ar" finds "Archive" at index 2.
    EXPECT_EQ(dialog.comboFindPrefix(kCombo, "ar"), 2);
    EXPECT_EQ(dialog.comboFindPrefix(kCombo, "zz"), -1);
    dialog.comboResetContent(kCombo);
    EXPECT_EQ(dialog.comboCount(kCombo), 0);
    // Resetting empties the edit line as well, which still held the text of the last choice.
    EXPECT_EQ(dialog.controlText(kCombo), QString());
    EXPECT_EQ(dialog.comboSelection(kCombo), -1);
}

TEST(TemplateControls, EditCheckPickerGroupAndStatic)
{
    NoticeDialog dialog;
    dialog.show();
    auto* edit = static_cast<QLineEdit*>(dialog.control(kEdit));
    EXPECT_EQ(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    dialog.setControlText(kEdit, "104");
    EXPECT_TRUE(dialog.edits.empty());
    QTest::keyClicks(edit, "4");
    // The text set by code before sent nothing, so the one notice belongs to the typed digit.
    EXPECT_EQ(dialog.edits, std::vector<int>({kEdit}));

    auto* check = qobject_cast<QCheckBox*>(dialog.control(kCheck));
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(dialog.isChecked(kCheck));
    dialog.setCheck(kCheck, false);
    EXPECT_FALSE(dialog.isChecked(kCheck));

    EXPECT_EQ(dialog.controlText(kGroup), QString("Settings"));
    EXPECT_EQ(static_cast<QLabel*>(dialog.control(kStatus))->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    dialog.setPickerDate(kPicker, QDate(2010, 3, 15));
    // Changes only how the date is shown. The date set before it has to survive, which the last
    // check confirms.
    dialog.setPickerFormat(kPicker, "yyyy/MM/dd");
    EXPECT_EQ(dialog.pickerFormat(kPicker), QString("yyyy/MM/dd"));
    EXPECT_EQ(static_cast<QDateTimeEdit*>(dialog.control(kPicker))->text(), QString("2010/03/15"));
    EXPECT_EQ(dialog.pickerDate(kPicker), QDate(2010, 3, 15));
}

TEST(TemplateControls, ReportListClicksByRowAndHeader)
{
    NoticeDialog dialog;
    dialog.show();
    ReportList* list = dialog.reportList(kList);
    ASSERT_NE(list, nullptr);
    list->insertColumn(0, "ID", 80);
    list->insertColumn(1, "Name", 120);
    for (int r = 0; r < 3; ++r) {
        // insertItem creates the row with its text in column 0; the other columns are filled
        // afterwards by row and column.
        list->insertItem(r, QString::number(r));
        list->setItemText(r, 1, QString("name %1").arg(r));
    }
    EXPECT_EQ(list->columnTitle(1), QString("Name"));
    EXPECT_EQ(list->columnWidth(1), 120);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(list->showGrid());

    // The centre of the second row's cell in column 1: a click there has to report the row,
    // whichever cell was hit.
    const QRect second = list->visualRect(list->model()->index(1, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // The whole row is selected.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    // Near the bottom edge of the view, below the three rows, where no item lies; such a click is
    // reported with row -1.
    const QPoint below(5, list->viewport()->height() - 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    // The double click may bring click notices of its own, so only a minimum is asked for, and the
    // first and last entries are compared.
    ASSERT_GE(dialog.clicks.size(), 2u);
    EXPECT_EQ(dialog.clicks.front(), std::make_pair(int(kList), 1));
    EXPECT_EQ(dialog.clicks.back(), std::make_pair(int(kList), -1));
    ASSERT_EQ(dialog.doubleClicks.size(), 1u);
    EXPECT_EQ(dialog.doubleClicks.front(), std::make_pair(int(kList), 1));

    QHeaderView* header = list->horizontalHeader();
    // Mouse events of a header go to its viewport. Ten pixels into the section keeps clear of the
    // border, where a press would start a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(1) + 10, header->height() / 2));
    EXPECT_EQ(dialog.headerClicks, (std::vector<std::pair<int, int>>{{kList, 1}}));

    QPixmap arrow(7, 4);
    arrow.fill(Qt::blue);
    list->setHeaderImage(1, arrow);
    EXPECT_TRUE(list->hasHeaderImage(1));
    EXPECT_FALSE(list->hasHeaderImage(0));
    // A null pixmap takes the image away again.
    list->setHeaderImage(1, QPixmap());
    EXPECT_FALSE(list->hasHeaderImage(1));

    list->setSelectedColumn(1);
    EXPECT_EQ(list->selectedColumn(), 1);
    // Marking a column gives its cells another background than their neighbours have.
    EXPECT_NE(list->item(0, 1)->background(), list->item(0, 0)->background());
    list->insertItem(3, "3");
    list->setItemText(3, 1, "new");
    // A row added after the column was marked must take on the mark as well, so the list has to
    // apply it on insertion and not only when the selection changes.
    EXPECT_EQ(list->item(3, 1)->background(), list->item(0, 1)->background());
    list->setSelectedColumn(0);
    // Moving the mark gives the old column its default brush back; without that, both columns
    // would look selected.
    EXPECT_EQ(list->item(0, 1)->background(), QBrush());

    // A user drag of a column border is a width the list reports.
    header->resizeSection(0, 300);
    // The width is now 300 instead of the 80 given at insertion, so the list must report the
    // header's present state and not a stored number.
    EXPECT_EQ(list->columnWidth(0), 300);
    list->deleteAllItems();
    EXPECT_EQ(list->itemCount(), 0);
}

TEST(TemplateControls, F1IsTheHelpKey)
{
    NoticeDialog dialog;
    dialog.show();
    // The key goes to the dialog itself, and one press must call the help hook just once.
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(dialog.helps, 1);
}

}  // namespace

namespace {

TEST(TemplateControls, CaptionsThatWouldBeCutGrow)
{
    DialogTemplate t;
    t.caption = "Captions";
    t.size = QSize(200, 60);
    // Controls 1 and 2 are 10 units wide, far too narrow for their captions, and have to grow.
    // Control 3 has room to spare and must stay as it is.
    t.controls = {
        {1, ControlKind::Static, "A long right-aligned caption", QRect(100, 4, 10, 8), kStyleRight},
        {2, ControlKind::CheckBox, "A long check box caption", QRect(4, 20, 10, 10)},
        {3, ControlKind::Static, "Fits", QRect(4, 40, 150, 8)},
    };
    TemplateDialog dialog(t);
    // Uses the same conversion and font as the dialog, so the expected pixels hold for whatever
    // font the machine provides.
    const QRect unit = dialogUnitsToPixels(QRect(100, 4, 10, 8), QFontMetrics(dialog.font()));
    const QRect right = dialog.controlRect(1);
    EXPECT_EQ(right.right(), unit.right());  // grown to the left
    EXPECT_GE(right.width(), dialog.control(1)->sizeHint().width());
    EXPECT_GE(dialog.controlRect(2).width(), dialog.control(2)->sizeHint().width());
    const QFontMetrics metrics(dialog.font());
    // The check box keeps its left edge and grows to the right, the opposite of the right-aligned
    // text.
    EXPECT_EQ(dialog.controlRect(2).left(), dialogUnitsToPixels(QRect(4, 20, 10, 10), metrics).left());
    // The whole rectangle is compared: a caption that fits may be neither widened nor shrunk to
    // its text.
    EXPECT_EQ(dialog.controlRect(3), dialogUnitsToPixels(QRect(4, 40, 150, 8), QFontMetrics(dialog.font())));
}

}  // namespace
