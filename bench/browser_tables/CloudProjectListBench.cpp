// A cloud project-list reply of 2,000 projects with 10 files each, from its text to the
// studies table in cloud mode: the client's record reader, the cloud study list and the
// table's refill. Beside it, the plain peer: jsoncpp parsing the same reply and a
// QStandardItemModel filled with the same rows and columns. Runs on Qt's offscreen platform.
#include "browser/OrvanOpen.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/TStudiesTable.h"
#include "cloud/Records.h"
#include "cloud/RecordReaders.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardItemModel>

#include "bench/support/ProjectListReply.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

QString Member(const Json::Value &value, const char *key)
{
    return QString::fromStdString(value.get(key, "").asString());
}

// A studies table in cloud mode over an empty local database: the cloud list alone.
struct CloudStudiesTable {
    CloudStudiesTable() : settings(folder.path() + "/OrvanOpen.ini", QSettings::IniFormat), table(&database, &settings)
    {
        database.Open(folder.path() + "/");
        table.resize(1200, 900);
        table.setCloudMode(true);
    }
    QTemporaryDir folder;
    TStudyDatabase database;
    QSettings settings;
    TStudiesTable table;
};

void ProjectListToStudiesTable(benchmark::State &state)
{
    const std::string text = ProjectListReplyText();
    CloudStudiesTable cloud;
    TStudiesTable &table = cloud.table;
    for (auto _ : state) {
        std::vector<ruz::Project> projects;
        ruz::readProjectList(ParseReplyJson(text), projects);
        table.setCloudStudies(StudiesFromProjects(projects));
        table.fillFromDatabase();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = table.rowCount();
}
BENCHMARK(ProjectListToStudiesTable)->Unit(benchmark::kMillisecond)->Iterations(5);

// Apart, to show what dominates: the reader with the study list, and the table's refill.
void ProjectListReadOnly(benchmark::State &state)
{
    const std::string text = ProjectListReplyText();
    for (auto _ : state) {
        std::vector<ruz::Project> projects;
        ruz::readProjectList(ParseReplyJson(text), projects);
        benchmark::DoNotOptimize(StudiesFromProjects(projects).size());
    }
}
BENCHMARK(ProjectListReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void StudiesTableRefillOnly(benchmark::State &state)
{
    std::vector<ruz::Project> projects;
    ruz::readProjectList(ParseReplyJson(ProjectListReplyText()), projects);
    const QList<TStudy> studies = StudiesFromProjects(projects);
    CloudStudiesTable cloud;
    TStudiesTable &table = cloud.table;
    for (auto _ : state) {
        table.setCloudStudies(studies);
        table.fillFromDatabase();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(StudiesTableRefillOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: the same reply parsed by jsoncpp alone, the same eight columns as plain items.
void JsoncppToStandardItemModel(benchmark::State &state)
{
    const std::string text = ProjectListReplyText();
    QStandardItemModel model;
    for (auto _ : state) {
        const Json::Value list = ParseReplyJson(text);
        model.clear();
        model.setColumnCount(8);
        for (const Json::Value &project : list) {
            const Json::Value &patient = project["patientData"];
            const Json::Value &extra = patient["extra"];
            QList<QStandardItem *> row;
            row << new QStandardItem(Member(project, "name"))
                << new QStandardItem(Member(patient, "firstName") + QLatin1Char(' ') + Member(patient, "lastName"))
                << new QStandardItem(Member(extra, "patientID")) << new QStandardItem(Member(patient, "dateOfBirth"))
                << new QStandardItem(Member(project, "changeDate")) << new QStandardItem(Member(extra, "description"))
                << new QStandardItem(Member(extra, "doctorName")) << new QStandardItem(Member(project["owner"], "name"));
            model.appendRow(row);
        }
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(JsoncppToStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
