/*
 * Turns the results of a query into ordered rows, where a row is a pair of indices into the study
 * and series vectors. SetResults stores the results and builds two hashes from Study Instance UID
 * to the first study and the first series, which Fill uses to join the two levels. SetResults,
 * Clear and an accepted HeaderClick only mark the sort as pending; Fill then sorts and rebuilds
 * the rows. Since rows hold indices and not copies, Fill has to run after SetResults before rows
 * are read through RowAt or RowTexts.
 */
#include "fetchwell/query/ResultList.h"

#include "common/app/DateHelpers.h"

#include <QHash>

#include <algorithm>
#include <numeric>

using common::DicomDateToDisplay;
using common::GetLocaleShortDateFormat;

namespace fetchwell {

namespace {

std::vector<int> Identity(size_t count)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Stable: equal keys keep their arrival order.
void SortByKeys(std::vector<int>& order, const std::vector<QString>& keys, bool descending)
{
    // Descending swaps the comparison instead of reversing the sorted order, because a reversal
    // would also turn round the entries with equal keys.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = QString::compare(keys[size_t(a)], keys[size_t(b)], Qt::CaseInsensitive);
        return descending ? compared > 0 : compared < 0;
    });
}

// The first entry (arrival order) of each Study Instance UID, in one pass: filling the
// list stays linear in the number of results.
template <typename Record>
QHash<QString, int> FirstOfEachStudy(const std::vector<Record>& records)
{
    QHash<QString, int> first;
    first.reserve(qsizetype(records.size()));
    // The unsigned index is tested before it is decremented, so the loop ends at zero without
    // wrapping. For the UIDs A, B, A the inserts are A to 2, B to 1 and A to 0, which leaves A at
    // 0.
    for (size_t i = records.size(); i-- > 0;)
        first.insert(records[i].StudyInstanceUID, int(i));  // an earlier entry replaces a later one
    return first;
}

}  // namespace

ResultList::ResultList(int sortColumn, int sortDirection) : m_sortColumn(sortColumn), m_sortDirection(sortDirection)
{
}

void ResultList::SetResults(QueryResults results)
{
    m_results = std::move(results);
    m_firstStudy = FirstOfEachStudy(m_results.studies);
    m_firstSeries = FirstOfEachStudy(m_results.series);
    m_sortPending = true;
}

void ResultList::Clear()
{
    m_results = QueryResults();
    m_firstStudy.clear();
    m_firstSeries.clear();
    m_studyOrder.clear();
    m_seriesOrder.clear();
    m_rows.clear();
    m_sortPending = true;
}

bool ResultList::HeaderClick(int column)
{
    if (column < 0 || column >= kResultColumnCount)
        return false;
    if (column == m_sortColumn)
        m_sortDirection = m_sortDirection == 0 ? 1 : 0;
    else
        m_sortColumn = column;
    m_sortPending = true;
    return true;
}

QString ResultList::StudyKey(const CQueryData& study) const
{
    switch (m_sortColumn) {
    case 0:
        return study.PatientID;
    case 1:
        return study.AccessionNumber;
    case 2:
        return study.LastName;
    case 3:
        return study.FirstName;
    // The date is stored as YYYYMMDD, so comparing it as text gives date order.
    case 5:
        return study.StudyDate;
    case 6:
        return study.StudyID;
    // The same empty key for every study leaves them in arrival order. Column 4 does not come this
    // way, because Sort takes its keys from the series.
    default:
        return QString();
    }
}

void ResultList::Sort()
{
    const bool descending = m_sortDirection != 0;
    if (m_sortColumn == kModalityColumn) {
        m_seriesOrder = Identity(m_results.series.size());
        std::vector<QString> keys;
        for (const CQueryDataSeries& series : m_results.series)
            keys.push_back(series.Modality);
        SortByKeys(m_seriesOrder, keys, descending);
    } else {
        // The order of an earlier result may remain in m_studyOrder; the range check in Fill drops
        // its indices.
        if (m_results.studies.empty())
            return;  // stays pending
        m_studyOrder = Identity(m_results.studies.size());
        std::vector<QString> keys;
        for (const CQueryData& study : m_results.studies)
            keys.push_back(StudyKey(study));
        SortByKeys(m_studyOrder, keys, descending);
    }
    m_sortPending = false;
}

const std::vector<ResultRow>& ResultList::Fill()
{
    m_rows.clear();
    if (m_sortPending)
        Sort();
    if (m_sortColumn == kModalityColumn) {
        for (int series : m_seriesOrder) {
            if (size_t(series) >= m_results.series.size())
                continue;
            // A series whose study is not among the results gets no row.
            const int study = FirstStudyOf(m_results.series[size_t(series)].StudyInstanceUID);
            if (study >= 0)
                m_rows.push_back({study, series});
        }
    } else {
        for (int study : m_studyOrder) {
            if (size_t(study) >= m_results.studies.size())
                continue;
            // Two study entries with the same UID both get a row, with the same first series.
            const int series = m_firstSeries.value(m_results.studies[size_t(study)].StudyInstanceUID, -1);
            if (series >= 0)
                m_rows.push_back({study, series});
        }
    }
    return m_rows;
}

int ResultList::FirstStudyOf(const QString& studyUid) const
{
    return m_firstStudy.value(studyUid, -1);
}

std::optional<ResultRow> ResultList::RowAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[size_t(row)];
}

std::array<QString, kResultColumnCount> ResultList::RowTexts(const ResultRow& row, const QString& dateFormat) const
{
    // The indices are not checked here, so the row must come from a fill of the present results.
    // The texts stand in column order, with the modality at kModalityColumn.
    const CQueryData& study = m_results.studies[size_t(row.study)];
    const CQueryDataSeries& series = m_results.series[size_t(row.series)];
    return {study.PatientID, study.AccessionNumber, study.LastName, study.FirstName, series.Modality,
            FormatStudyDate(study.StudyDate, dateFormat), study.StudyID};
}

QString FormatStudyDate(const QString& date, const QString& dateFormat)
{
    if (date.size() != 8)
        return date;
    const QString year = date.mid(0, 4);
    const QString month = date.mid(4, 2);
    const QString day = date.mid(6, 2);
    // Tested first, so the locale's own pattern wins over an equal fixed one below. Of the fixed
    // ones, dd/mm/yyyy turns 20240302 into 02/03/2024 and yyyyddmm turns it into 20240203.
    if (dateFormat == GetLocaleShortDateFormat().toLower())
        return DicomDateToDisplay(date);
    if (dateFormat == QLatin1String("dd/mm/yyyy"))
        return day + QLatin1Char('/') + month + QLatin1Char('/') + year;
    if (dateFormat == QLatin1String("mm/dd/yyyy"))
        return month + QLatin1Char('/') + day + QLatin1Char('/') + year;
    if (dateFormat == QLatin1String("yyyy/mm/dd"))
        return year + QLatin1Char('/') + month + QLatin1Char('/') + day;
    if (dateFormat == QLatin1String("yyyyddmm"))
        return year + day + month;
    return date;
}

}  // namespace fetchwell
