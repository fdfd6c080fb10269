// Reloading the studies table of a database of 2,000 studies and 5,000 projects: the
// browser window's reload (table fill, then each study's status from its projects) and,
// apart, the table fill alone and the projects collection alone, to show what dominates.
// Runs on Qt's offscreen platform in a temporary home folder.
#include "browser/TOrvanViewImpl.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/ProjectCollection.h"
#include "browser/window/TStudiesTable.h"
#include "common/CXml.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStudies = 2000;
constexpr int kProjects = 5000;

QString g_database;

void SeedDatabase(const QString &folder)
{
    TStudyDatabase database;
    database.Open(folder);
    for (int i = 0; i < kStudies; ++i) {
        TRowValues values;
        AddFieldValue("study_instance_UID", QString("S%1").arg(i), values);
        AddFieldValue("patient_name", QString("Patient %1").arg((i * 7919) % kStudies), values);
        AddFieldValue("patient_id_num", QString::number(100000 + i), values);
        AddFieldValue("patient_dob", "19800102", values);
        AddFieldValue("study_description", i % 3 ? QString() : QString("notes %1").arg(i), values);
        AddFieldValue("study_ref_phy_name", "Dr. Who", values);
        database.AddStudyRow(values);
    }
    database.Save(folder);
    // 5,000 projects spread over the studies (2 or 3 each), each a small project document.
    CXml document;
    document.SetString("DESCRIPTION", QString("plan"));
    for (int p = 0; p < kProjects; ++p) {
        const QString projects = folder + QString("Storage/S%1/Projects/").arg(p % kStudies);
        QDir().mkpath(projects);
        document.SaveToFile(projects + QString("plan%1.pr").arg(p));
    }
}

std::unique_ptr<TOrvanViewImpl> window;

TOrvanViewImpl &Window()
{
    if (!window) {
        window = std::make_unique<TOrvanViewImpl>();
        SetBrowserWindow(window.get());
        window->finishStartup();
        window->resize(1920, 1080);
        window->show(); // rows in view build their forms as in a real session
        QCoreApplication::processEvents();
    }
    return *window;
}

void ReloadStudiesTable(benchmark::State &state)
{
    TOrvanViewImpl &window = Window();
    for (auto _ : state) {
        window.reloadStudiesTable();
        QCoreApplication::processEvents();
    }
    int built = 0;
    for (int row = 0; row < window.studiesTable->rowCount(); ++row)
        if (auto *item = qobject_cast<TStudiesTableItem *>(window.studiesTable->cellWidget(row, 1)))
            built += item->isFormBuilt() ? 1 : 0;
    state.counters["rows"] = window.studiesTable->rowCount();
    state.counters["built"] = built;
}
BENCHMARK(ReloadStudiesTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void FillStudiesTableOnly(benchmark::State &state)
{
    TOrvanViewImpl &window = Window();
    for (auto _ : state) {
        window.studiesTable->fillFromDatabase();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(FillStudiesTableOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void StudyRowWidgetsOnly(benchmark::State &state)
{
    TStudy study;
    study.study_instance_UID = "S1";
    study.patient_name = "Patient";
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            TStudiesTableItem row;
            row.setStudy(study);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(StudyRowWidgetsOnly)->Unit(benchmark::kMillisecond);

// The table's own cost of holding 2,000 cell widgets (plain widgets, no rows).
void PlainCellWidgets(benchmark::State &state)
{
    for (auto _ : state) {
        QTableWidget table(kStudies, 2);
        table.verticalHeader()->setDefaultSectionSize(100);
        for (int i = 0; i < kStudies; ++i)
            table.setCellWidget(i, 1, new QWidget);
        table.clearContents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(PlainCellWidgets)->Unit(benchmark::kMillisecond)->Iterations(3);

void CollectAllProjects(benchmark::State &state)
{
    TProjectCollectionContext context;
    context.databaseFolder = g_database;
    for (auto _ : state) {
        int count = 0;
        for (int i = 0; i < kStudies; ++i)
            count += CollectProjects(context, QString("S%1").arg(i)).size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(CollectAllProjects)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString userData = GetUserDataFolder();
    QDir().mkpath(userData);
    g_database = userData + "../Praxolite50-DB/";
    QSettings options(userData + "options.ini", QSettings::IniFormat);
    options.setValue("MainSettings/AskedForResolutionAdjust", 1);
    options.sync();
    SeedDatabase(g_database);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetBrowserWindow(nullptr);
    window.reset(); // before the application goes
    return 0;
}
