#pragma once
// The result list without its widget: the results of the last query, their order by
// the sort column and direction, and the rows shown. With the Modality column sorted
// there is one row per series (each with its study); with any other column one row
// per study with its first series (a study without series has no row).
//
// Sorting is stable with a case-insensitive comparison, so equal keys keep the order
// in which the results arrived; every sort starts again from that order.

#include "fetchwell/query/QueryData.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace fetchwell {

constexpr int kResultColumnCount = 7;
constexpr int kModalityColumn = 4;

struct ResultRow {
    int study = -1;
    int series = -1;
};

class ResultList {
public:
    ResultList(int sortColumn = 0, int sortDirection = 0);

    // A new result set; the next Rows() sorts first.
    void SetResults(QueryResults results);
    // Empties the results; the next fill sorts.
    void Clear();
    const QueryResults& Results() const { return m_results; }

    int SortColumn() const { return m_sortColumn; }
    int SortDirection() const { return m_sortDirection; }
    bool SortPending() const { return m_sortPending; }
    // A header click: the same column turns the direction, another column keeps it;
    // outside 0..6 nothing changes (false).
    bool HeaderClick(int column);

    // Sorts when pending, then the rows to show, in order.
    const std::vector<ResultRow>& Fill();
    const std::vector<ResultRow>& Rows() const { return m_rows; }
    // The study and series of a row of the last fill; none for a row that is not there.
    std::optional<ResultRow> RowAt(int row) const;
    // The first study (arrival order) of that Study Instance UID; -1 for none.
    int FirstStudyOf(const QString& studyUid) const;

    // The seven column texts of a row; the study date through the date format.
    std::array<QString, kResultColumnCount> RowTexts(const ResultRow& row, const QString& dateFormat) const;

private:
    void Sort();
    QString StudyKey(const CQueryData& study) const;

    QueryResults m_results;
    QHash<QString, int> m_firstStudy;   // Study Instance UID -> its first study
    QHash<QString, int> m_firstSeries;  // Study Instance UID -> the study's first series
    int m_sortColumn;
    int m_sortDirection;
    bool m_sortPending = true;
    std::vector<int> m_studyOrder;
    std::vector<int> m_seriesOrder;
    std::vector<ResultRow> m_rows;
};

// The stored study date (YYYYMMDD) as the date-format setting shows it: in the
// user's short date pattern when the setting is that pattern in lower case, else for
// "dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd" and "yyyyddmm"; any other setting, and a
// date that is not 8 characters long, show the date unchanged.
QString FormatStudyDate(const QString& date, const QString& dateFormat);

}  // namespace fetchwell
