// The result list's order and rows, and how study dates show.

#include "common/app/DateHelpers.h"
#include "fetchwell/query/ResultList.h"

#include <gtest/gtest.h>

using common::DicomDateToDisplay;
using common::GetLocaleShortDateFormat;

namespace fetchwell {

namespace {

// The date has a default because only the order and the joining of studies matter to the callers
// here; the remaining fields stay as CQueryData sets them.
CQueryData StudyOf(const char* uid, const char* id, const char* last, const char* date = "20240315")
{
    CQueryData study;
    study.StudyInstanceUID = QString::fromLatin1(uid);
    study.PatientID = QString::fromLatin1(id);
    study.LastName = QString::fromLatin1(last);
    study.StudyDate = QString::fromLatin1(date);
    return study;
}

CQueryDataSeries SeriesOf(const char* studyUid, const char* modality)
{
    CQueryDataSeries series;
    series.StudyInstanceUID = QString::fromLatin1(studyUid);
    series.Modality = QString::fromLatin1(modality);
    return series;
}

// Column 0 (or 2) of every row, then the modality.
QStringList Shown(ResultList& list)
{
    // Calls Fill on each use, so the rows reflect the latest HeaderClick, SetResults or Clear. The
    // RowAt checks below come after a call to this helper.
    QStringList shown;
    for (const ResultRow& row : list.Fill()) {
        const auto texts = list.RowTexts(row, QStringLiteral("yyyymmdd"));
        // Sorting by column 2 shows that column, so the sorted text itself is visible. Under any
        // other sort column, the modality column included, the part before the slash is column 0,
        // the patient ID.
        shown << texts[size_t(list.SortColumn() == 2 ? 2 : 0)] + QLatin1Char('/') + texts[4];
    }
    return shown;
}

TEST(ResultListTest, OneRowPerStudyWithItsFirstSeriesOrOnePerSeriesUnderModality)
{
    QueryResults results;
    results.studies = {StudyOf("1", "A", "x"), StudyOf("2", "B", "y"), StudyOf("3", "C", "z")};
    results.series = {SeriesOf("1", "CT"), SeriesOf("1", "DX"), SeriesOf("2", "CT")};  // study 3 has none
    ResultList list(0, 0);
    list.SetResults(results);
    // Study 1 shows only its first series, CT, and its DX is left out. Study 3 has no series and
    // so gets no row at all.
    EXPECT_EQ(Shown(list), QStringList({"A/CT", "B/CT"}));
    ASSERT_TRUE(list.RowAt(1));
    // The row holds an index into results.series, not a position within the study: B's only series
    // is the third entry, index 2.
    EXPECT_EQ(list.RowAt(1)->series, 2);
    EXPECT_FALSE(list.RowAt(2));
    EXPECT_FALSE(list.RowAt(-1));

    ASSERT_TRUE(list.HeaderClick(kModalityColumn));
    // By modality each series has its own row. The two CT rows tie and keep their order, A before
    // B, and DX follows.
    EXPECT_EQ(Shown(list), QStringList({"A/CT", "B/CT", "A/DX"}));
    EXPECT_EQ(list.RowAt(2)->series, 1);
    EXPECT_EQ(list.RowAt(2)->study, 0);
}

TEST(ResultListTest, AStudyUidThatArrivesTwiceJoinsItsFirstStudyAndFirstSeries)
{
    QueryResults results;
    results.studies = {StudyOf("1", "A", "x"), StudyOf("2", "B", "y"), StudyOf("1", "C", "z")};
    results.series = {SeriesOf("2", "DX"), SeriesOf("1", "CT"), SeriesOf("1", "MR")};
    ResultList list(0, 0);
    list.SetResults(results);
    // The third study repeats UID 1, so it still gets a row of its own, but with the first series
    // of that UID, CT at index 1.
    EXPECT_EQ(Shown(list), QStringList({"A/CT", "B/DX", "C/CT"}));
    EXPECT_EQ(list.FirstStudyOf("1"), 0);
    EXPECT_EQ(list.FirstStudyOf("2"), 1);
    EXPECT_EQ(list.FirstStudyOf("9"), -1);
    ASSERT_TRUE(list.HeaderClick(kModalityColumn));
    // One row per series here, and a series belongs to the first study with its UID. Both series
    // of UID 1 therefore show A, and C disappears.
    EXPECT_EQ(Shown(list), QStringList({"A/CT", "B/DX", "A/MR"}));
    list.Clear();
    EXPECT_EQ(list.FirstStudyOf("1"), -1);
}

TEST(ResultListTest, SortIsStableCaseInsensitiveAndAHeaderClickTurnsOrKeepsTheDirection)
{
    QueryResults results;
    results.studies = {StudyOf("1", "3", "smith"), StudyOf("2", "1", "Adams"), StudyOf("3", "2", "SMITH")};
    for (const char* uid : {"1", "2", "3"})
        results.series.push_back(SeriesOf(uid, "CT"));
    // Starts on column 2 with direction 0, which the first expectation shows to be ascending.
    ResultList list(2, 0);
    list.SetResults(results);
    // Compared by case, SMITH would come before smith. They count as equal, so they keep the order
    // in which they arrived.
    EXPECT_EQ(Shown(list), QStringList({"Adams/CT", "smith/CT", "SMITH/CT"}));
    list.HeaderClick(2);
    EXPECT_EQ(list.SortDirection(), 1);
    // Descending is not the ascending list read backwards: smith still precedes SMITH, because
    // equal names keep their arrival order in both directions.
    EXPECT_EQ(Shown(list), QStringList({"smith/CT", "SMITH/CT", "Adams/CT"}));
    list.HeaderClick(0);  // another column keeps the descending direction
    EXPECT_EQ(list.SortDirection(), 1);
    EXPECT_EQ(Shown(list), QStringList({"3/CT", "2/CT", "1/CT"}));
    EXPECT_FALSE(list.HeaderClick(7));
    EXPECT_FALSE(list.HeaderClick(-1));
}

TEST(ResultListTest, SortWaitsForStudiesAndAClearedListShowsNothing)
{
    ResultList list(0, 0);
    EXPECT_TRUE(list.Fill().empty());
    // Filling an empty list must not use up the pending sort, or the studies that arrive later
    // would show unsorted as B, A.
    EXPECT_TRUE(list.SortPending());
    QueryResults results;
    results.studies = {StudyOf("1", "B", "x"), StudyOf("2", "A", "y")};
    results.series = {SeriesOf("1", "CT"), SeriesOf("2", "CT")};
    list.SetResults(results);
    EXPECT_EQ(Shown(list), QStringList({"A/CT", "B/CT"}));
    EXPECT_FALSE(list.SortPending());
    list.Clear();
    EXPECT_TRUE(list.Fill().empty());
    EXPECT_TRUE(list.SortPending());
}

TEST(ResultListTest, StudyDateShowsInTheChosenFormat)
{
    struct Case {
        const char* format;
        const char* date;
        const char* shown;
    };
    // The last entries pin the fallbacks: a six-digit date and an upper-case pattern both give
    // back the stored text unchanged, and an empty date stays empty.
    const Case cases[] = {
        {"dd/mm/yyyy", "20240315", "15/03/2024"}, {"mm/dd/yyyy", "20240315", "03/15/2024"},
        {"yyyy/mm/dd", "20240315", "2024/03/15"}, {"yyyyddmm", "20240315", "20241503"},
        {"yyyymmdd", "20240315", "20240315"},     {"dd/mm/yyyy", "202403", "202403"},
        {"DD/MM/YYYY", "20240315", "20240315"},   {"dd/mm/yyyy", "", ""},
    };
    // Lower-cased so that it compares equal to the table's lower-case patterns.
    const QString localePattern = GetLocaleShortDateFormat().toLower();
    for (const Case& c : cases) {
        if (localePattern == QLatin1String(c.format))
            continue;  // the locale's own pattern wins; checked below
        EXPECT_EQ(FormatStudyDate(QString::fromLatin1(c.date), QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.shown))
            << c.format << " " << c.date;
    }
    // For the locale's own pattern the expected text comes from DicomDateToDisplay, since it
    // differs between machines and can't be written into the table.
    EXPECT_EQ(FormatStudyDate(QStringLiteral("20240315"), localePattern),
              DicomDateToDisplay(QStringLiteral("20240315")));
}

}  // namespace

}  // namespace fetchwell
