// The query form's date range and the result list's columns.

#include "fetchwell/dialogs/FetchwellDlg.h"

#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/settings/DateRange.h"
#include "fetchwell/settings/OptionsRules.h"
#include "platform/widgets/ReportList.h"


namespace fetchwell {

namespace {

// The position in this table is the column's index everywhere: in the stored widths, in sortColumn
// and in the texts of a row. Reordering it alone would put titles over the wrong data.
const unsigned kColumnTitles[kResultColumns] = {IDS_COLUMN_ID,         IDS_COLUMN_ACCESSION, IDS_COLUMN_LAST_NAME,
                                                IDS_COLUMN_FIRST_NAME, IDS_COLUMN_MODALITY,  IDS_COLUMN_STUDY_DATE,
                                                IDS_COLUMN_STUDY_ID};

// The sort arrow: a 7 x 4 triangle in the button shadow colour on the button face,
// pointing down (a full row at the top) or up.
QPixmap SortArrow(bool down, const QPalette& palette)
{
    QImage image(7, 4, QImage::Format_RGB32);
    image.fill(palette.color(QPalette::Button));
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    for (int row = 0; row < 4; ++row) {
        const int y = down ? row : 3 - row;
        // Each row loses one pixel at either side: row 0 covers x 0 to 6, row 1 covers 1 to 5, and
        // row 3 only x 3. For an arrow pointing up the same rows are drawn from the bottom, so row
        // 0 lands on y 3.
        for (int x = row; x < 7 - row; ++x)
            image.setPixel(x, y, shadow);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

void CFetchwellDlg::InitResultColumns()
{
    platform::ReportList* list = reportList(IDC_RESULT_LIST);
    for (int c = 0; c < kResultColumns; ++c)
        list->insertColumn(c, LoadFetchwellString(kColumnTitles[c]), m_settings.columnWidths[size_t(c)]);
    // The arrow comes after the columns, since SetSortHeaderImage goes through the columns the
    // list already has.
    SetSortHeaderImage();
}

void CFetchwellDlg::SetSortHeaderImage()
{
    platform::ReportList* list = reportList(IDC_RESULT_LIST);
    // Every other column gets a null pixmap, which removes the arrow from the column sorted
    // before.
    for (int c = 0; c < list->columnCount(); ++c)
        list->setHeaderImage(c, c == m_settings.sortColumn ? SortArrow(m_settings.sortDirection != 0, palette())
                                                           : QPixmap());
}

void CFetchwellDlg::ClearResults()
{
    reportList(IDC_RESULT_LIST)->deleteAllItems();
    enableControl(IDOK, false);
    SetStatus(QString());
}

void CFetchwellDlg::ApplyDateRange(int preset)
{
    // The preset is worked out from the present moment at each call, so a stored choice moves
    // along with the calendar.
    const DateRange range = ApplyPreset(preset, QDateTime::currentDateTime());
    setPickerDate(IDC_FROM_DATE, range.from.date());
    setPickerDate(IDC_TO_DATE, range.to.date());
}

// Brings the range controls in line with the settings. A fixRange of 1 enables the preset combo
// and 0 enables the two pickers; with another value both stay disabled and the box is unchecked.
void CFetchwellDlg::EnableDatePickers()
{
    const bool fixed = m_settings.fixRange == 1;
    // Only a fixed range overwrites the dates. When it is switched off, the pickers keep the last
    // preset's dates as a starting point for editing.
    if (fixed)
        ApplyDateRange(m_settings.selectedRange);
    setComboSelection(IDC_DATE_RANGE, m_settings.selectedRange);
    enableControl(IDC_DATE_RANGE, fixed);
    enableControl(IDC_FROM_DATE, m_settings.fixRange == 0);
    enableControl(IDC_TO_DATE, m_settings.fixRange == 0);
    setCheck(IDC_FIXED_RANGE, fixed);
}

void CFetchwellDlg::OnCbnSelchangeDateRange()
{
    m_settings.selectedRange = comboSelection(IDC_DATE_RANGE);
    ApplyDateRange(m_settings.selectedRange);
}

void CFetchwellDlg::OnBnClickedFixedRange()
{
    // The setting is changed first, because EnableDatePickers reads it and not the check box.
    m_settings.fixRange = isChecked(IDC_FIXED_RANGE) ? 1 : 0;
    EnableDatePickers();
}

void CFetchwellDlg::SetDatePickerFormat(const QString& dateFormat)
{
    const QString format = PickerFormat(dateFormat);
    setPickerFormat(IDC_FROM_DATE, format);
    setPickerFormat(IDC_TO_DATE, format);
}

}  // namespace fetchwell
