// The implant report of 20 implants and 7 pins (39 pages): writing its page pictures into a
// PDF with the report's writer against img2pdf wrapping the same pictures saved as
// uncompressed PNM files (only the writing is timed on both sides), and the peak memory of
// a whole generation beside the size of one page picture.
#include "bench/support/ProcessMemory.h"
#include "OrvanView/report/implant/ImplantReportPdfWriter.h"
#include "OrvanView/report/implant/TImplantReportAdvanced.h"
#include "OrvanView/report/implant/TImplantReportPage.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using bench_memory::StatusKilobytes;

QImage Picture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 3 + seed) & 255, (y * 2 + seed) & 255, ((x ^ y) + seed) & 255);
    }
    return image;
}

struct ReportInputs {
    ReportInputs()
    {
        CXml settings, data;
        settings.SetString("FontColor", "#204060");
        data.SetImage("CPR_IMAGE", Picture(1240, 250, 1));
        data.SetImage("PLANNING_SCHEME::IMAGE", Picture(900, 1000, 2));
        data.SetImage("PLANNING_SCHEME::IMAGE_PIN", Picture(900, 1000, 3));
        for (const char *view : {"FRONTAL", "OCCUSAL", "LEFT", "RIGHT"})
            data.SetImage(view, Picture(500, 490, 4));
        for (int i = 0; i < 20; ++i) {
            const QString p = QStringLiteral("IMPLANT_%1::").arg(i);
            data.SetString(p + QStringLiteral("NUMBER"), QString::number(11 + i));
            data.SetString(p + QStringLiteral("MODEL"), "Tapered");
            data.SetString(p + QStringLiteral("SIZE"), "phi4.1 x 10");
            data.SetInt(p + QStringLiteral("COLLISION_STATUS"), i % 7);
            for (const char *key : {"3D_VIEW", "TANGENT_VIEW", "CROSS_SECTION_0", "CROSS_SECTION_1", "CROSS_SECTION_2",
                                    "DENSITY_GRAPH_OUTSIDE"})
                data.SetImage((p + QLatin1String(key)).toLatin1().constData(), Picture(400, 400, i));
        }
        data.SetInt("IMPLANT_COUNT", 20);
        for (int i = 0; i < 7; ++i) {
            const QString p = QStringLiteral("PIN_%1::").arg(i);
            data.SetString(p + QStringLiteral("NUMBER"), QStringLiteral("P%1").arg(i));
            for (const char *key : {"3D_VIEW", "AXIAL", "CROSS_SECTION"})
                data.SetImage((p + QLatin1String(key)).toLatin1().constData(), Picture(330, 350, i));
        }
        data.SetInt("PIN_COUNT", 7);
        settingsPath = dir.filePath(QStringLiteral("settings.xml"));
        dataPath = dir.filePath(QStringLiteral("data.xml"));
        settings.SaveToFile(settingsPath);
        data.SaveToFile(dataPath);
    }
    QTemporaryDir dir;
    QString settingsPath, dataPath;
};

ReportInputs &Inputs()
{
    static ReportInputs inputs;
    return inputs;
}

// Generates the report (the save dialog is cancelled) and keeps its pages.
std::unique_ptr<TImplantReportAdvanced> GenerateReport()
{
    auto report = std::make_unique<TImplantReportAdvanced>();
    ScopedModalResponder cancel([](QDialog &dialog) { dialog.reject(); });
    report->Generate(Inputs().settingsPath, Inputs().dataPath);
    return report;
}

// The report's pages drawn again, as the writer receives them.
const std::vector<QImage> &PagePictures()
{
    static std::vector<QImage> pictures;
    if (pictures.empty()) {
        const auto report = GenerateReport();
        for (const auto &page : report->Pages()) {
            page->setDpi(ImplantReportPdfWriter::kDpi);
            page->setSizeMM(ImplantReportPdfWriter::kWidthMM, ImplantReportPdfWriter::kHeightMM);
            page->fillRect(0, 0, page->canvas()->width(), page->canvas()->height(), Qt::white);
            page->drawItems();
            pictures.push_back(page->canvas()->toImage().convertToFormat(QImage::Format_RGB32));
            page->releaseCanvas();
        }
    }
    return pictures;
}

void BM_ReportWriter(benchmark::State &state)
{
    const auto &pictures = PagePictures();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        ImplantReportPdfWriter writer(printer);
        writer.begin(path);
        for (const QImage &picture : pictures)
            writer.addPage(picture, nullptr);
        writer.end();
    }
    state.counters["pages"] = static_cast<double>(pictures.size());
    state.counters["pdf_MB"] = QFileInfo(path).size() / 1e6;
}
BENCHMARK(BM_ReportWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Img2pdf(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("img2pdf"));
    if (program.isEmpty()) {
        state.SkipWithError("img2pdf is not installed");
        return;
    }
    const auto &pictures = PagePictures();
    QTemporaryDir dir;
    QStringList arguments;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("page%1.ppm").arg(i, 3, 10, QLatin1Char('0')));
        pictures[i].save(file, "PPM");
        arguments << file;
    }
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    arguments << QStringLiteral("-o") << path;
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
    }
    state.counters["pages"] = static_cast<double>(pictures.size());
    state.counters["pdf_MB"] = QFileInfo(path).size() / 1e6;
}
BENCHMARK(BM_Img2pdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole generation; the peak resident memory it adds beside one page picture.
void BM_GenerateReport(benchmark::State &state)
{
    Inputs();
    const long before = StatusKilobytes("VmRSS");
    bench_memory::ResetPeak();
    for (auto _ : state)
        GenerateReport();
    state.counters["peak_added_MB"] = (StatusKilobytes("VmHWM") - before) / 1024.0;
    state.counters["page_picture_MB"] = 2104.0 * 1488 * 4 / (1024 * 1024);
}
BENCHMARK(BM_GenerateReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
