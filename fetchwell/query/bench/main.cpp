// Times filling the result list from a large query result: the list's sort and the
// join of every study with its first series (one row per study), and of every series
// with its study under the Modality column (one row per series), against a plain
// stable sort of the same keys, the floor of any fill.
//
//   fetchwell_result_list_bench [--studies 100000] [--rounds 5]

#include "fetchwell/query/ResultList.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace fetchwell;

namespace {

// Studies with one or two series each; the series arrive study after study, as the
// query worker collects them.
QueryResults MakeResults(int studies)
{
    QueryResults results;
    for (int i = 0; i < studies; ++i) {
        CQueryData study;
        study.StudyInstanceUID = QStringLiteral("1.2.826.0.1.3680043.10.1321.%1").arg(i);
        study.PatientID = QStringLiteral("P%1").arg((i * 7919) % studies, 8, 10, QLatin1Char('0'));
        study.LastName = QStringLiteral("Name%1").arg((i * 104729) % 5000);
        study.StudyDate = QStringLiteral("2024%1%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10,
                                                                                                   QLatin1Char('0'));
        results.studies.push_back(study);
        for (int s = 0; s < 1 + i % 2; ++s) {
            CQueryDataSeries series;
            series.StudyInstanceUID = study.StudyInstanceUID;
            series.SeriesInstanceUID = study.StudyInstanceUID + QStringLiteral(".%1").arg(s);
            series.Modality = s == 0 ? QStringLiteral("CT") : QStringLiteral("DX");
            results.series.push_back(series);
        }
    }
    return results;
}

double FillMs(const QueryResults& results, int column, size_t& rows)
{
    QElapsedTimer timer;
    timer.start();
    ResultList list(column, 0);
    list.SetResults(results);
    rows = list.Fill().size();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The floor: a stable case-insensitive sort of the same keys.
double SortMs(const QueryResults& results, int column)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<QString> keys;
    if (column == kModalityColumn) {
        for (const CQueryDataSeries& series : results.series)
            keys.push_back(series.Modality);
    } else {
        for (const CQueryData& study : results.studies)
            keys.push_back(study.PatientID);
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QString::compare(keys[size_t(a)], keys[size_t(b)], Qt::CaseInsensitive) < 0;
    });
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int studies = 100000;
    int rounds = 5;
    bench::CommandLine line;
    line.option("--studies", "N", bench::number(studies, 1), "studies in the query result");
    line.option("--rounds", "N", bench::number(rounds, 1), "rounds, the medians count");
    if (!line.read(argc, argv))
        return line.exitStatus();
    const QueryResults results = MakeResults(studies);
    std::printf("%d studies, %zu series, %d rounds\n", studies, results.series.size(), rounds);
    for (const int column : {0, kModalityColumn}) {
        std::vector<double> fills, sorts, ratios;
        size_t rows = 0;
        for (int r = 0; r < rounds; ++r) {
            fills.push_back(FillMs(results, column, rows));
            sorts.push_back(SortMs(results, column));
            ratios.push_back(fills.back() / sorts.back());
        }
        std::printf("column %d: %zu rows, fill %.1f ms, plain sort %.1f ms, median ratio %.2f\n", column, rows,
                    bench::median(fills), bench::median(sorts), bench::median(ratios));
    }
    return 0;
}
