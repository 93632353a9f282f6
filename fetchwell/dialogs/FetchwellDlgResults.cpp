// The result list: filling it from the last query's results, row clicks, double
// clicks and header clicks.

#include "fetchwell/dialogs/FetchwellDlg.h"

#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "platform/widgets/ReportList.h"

#include <QMetaObject>

namespace fetchwell {

void CFetchwellDlg::FillResultList()
{
    platform::ReportList* list = reportList(IDC_RESULT_LIST);
    // Painting is off while rows are removed and added one by one, and is turned on again once the
    // list is complete.
    list->setUpdatesEnabled(false);
    list->deleteAllItems();
    // Fill may carry out a waiting sort, so the state is read before it and compared afterwards.
    // The column mark and the arrow are renewed only when the sort was really done.
    const bool sortPending = m_resultList.SortPending();
    const std::vector<ResultRow>& rows = m_resultList.Fill();
    if (sortPending && !m_resultList.SortPending()) {
        list->setSelectedColumn(m_resultList.SortColumn());
        SetSortHeaderImage();
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto texts = m_resultList.RowTexts(rows[size_t(r)], m_settings.dateFormat);
        // The first column's text creates the row; the others are then set on it, which is why the
        // inner loop starts at 1.
        list->insertItem(r, texts[0]);
        for (int c = 1; c < kResultColumnCount; ++c)
            list->setItemText(r, c, texts[size_t(c)]);
    }
    list->setUpdatesEnabled(true);
    // The new rows have no selection yet, so Retrieve stays off until a row is clicked.
    enableControl(IDOK, false);
}

void CFetchwellDlg::OnNMClickResultList(int row)
{
    const std::optional<ResultRow> hit = m_resultList.RowAt(row);
    // A click that hits no row leaves nothing to retrieve.
    if (!hit) {
        enableControl(IDOK, false);
        return;
    }
    const QueryResults& results = m_resultList.Results();
    // The series is copied, so BuildRetrieveRequest takes its UID from the member and does not
    // depend on the row's position after a new sort.
    m_selectedSeries = results.series[size_t(hit->series)];
    const int study = m_resultList.FirstStudyOf(m_selectedSeries.StudyInstanceUID);
    if (study >= 0)
        m_selectedStudy = results.studies[size_t(study)];
    enableControl(IDOK, true);
    enableControl(IDCANCEL, true);
}

void CFetchwellDlg::onListClick(int id, int row)
{
    if (id == IDC_RESULT_LIST)
        OnNMClickResultList(row);
}

void CFetchwellDlg::onListDoubleClick(int id, int row)
{
    // The click before has selected the row; Retrieve runs once this handler is done.
    if (id == IDC_RESULT_LIST && row != -1)
        QMetaObject::invokeMethod(this, [this] { onCommand(IDOK); }, Qt::QueuedConnection);
}

void CFetchwellDlg::onHeaderClick(int id, int column)
{
    // HeaderClick decides whether the click changes the sorting; if not, the list is left alone.
    if (id != IDC_RESULT_LIST || !m_resultList.HeaderClick(column))
        return;
    // The settings must be updated before the arrow is drawn, because SetSortHeaderImage reads
    // them and not m_resultList. They also carry the sort order to the next start.
    m_settings.sortColumn = m_resultList.SortColumn();
    m_settings.sortDirection = m_resultList.SortDirection();
    SetSortHeaderImage();
    FillResultList();
}

}  // namespace fetchwell
