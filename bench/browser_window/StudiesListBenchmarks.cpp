// The studies list's selection and the project sort on lists of the sizes a large practice
// reaches: how long a search with a sort takes, and where the parallel project sort pays.
#include "browser/window/ProjectCollection.h"
#include "browser/window/StudyListing.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

namespace {

QList<TStudy> MakeStudies(int count)
{
    QList<TStudy> studies;
    for (int i = 0; i < count; ++i) {
        TStudy study;
        study.study_instance_UID = QString::number(i);
        study.patient_name = QStringLiteral("Patient %1 %2").arg((i * 7919) % count).arg(i % 3 ? "Smith" : "Jones");
        study.patient_dob = QStringLiteral("19%1%2").arg(50 + i % 50).arg(QStringLiteral("0101"));
        study.study_description = QStringLiteral("implant plan %1").arg(i % 11);
        study.study_ref_phy_name = QStringLiteral("Dr. %1").arg(i % 17);
        studies.append(study);
    }
    return studies;
}

void BM_SearchAndSortStudies(benchmark::State &state)
{
    const QList<TStudy> studies = MakeStudies(int(state.range(0)));
    for (auto _ : state) {
        QList<TStudy> shown = SelectStudies(studies, {}, false, FilterAll, QStringLiteral("smi"), SortNameAsc);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchAndSortStudies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortProjectsByDate(benchmark::State &state)
{
    QList<TProject> projects;
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < state.range(0); ++i) {
        TProject project;
        project.name = QString::number(i);
        project.date = base.addSecs((qint64(i) * 7919) % 100000);
        projects.append(project);
    }
    for (auto _ : state) {
        QList<TProject> sorted =
            SortedCopy(projects, [](const TProject &a, const TProject &b) { return a.date < b.date; });
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 4999 sorts sequentially, 5000 in parallel.
BENCHMARK(BM_SortProjectsByDate)->Arg(4999)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
