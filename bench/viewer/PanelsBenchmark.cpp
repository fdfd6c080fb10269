// The dental chart's hover move (mouse move through the scene, tinted overlays from the
// cache, repaint) against repainting the same scene after setting untinted cached
// pixmaps; and loading 500 model-library sections against reading the same keys with
// QSettings alone. Runs offscreen (QT_QPA_PLATFORM=offscreen works).
#include "OrvanView/chrome/TTeethView.h"
#include "OrvanView/panels/TModelLibrary.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

QTemporaryDir *g_folder = nullptr;

QString Folder()
{
    return g_folder->path() + QLatin1Char('/');
}

void MakeMasks()
{
    QDir(Folder()).mkpath(QStringLiteral("teeth"));
    QImage mask(28, 30, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    painter.setBrush(Qt::white);
    painter.drawEllipse(2, 2, 24, 26);
    painter.end();
    for (int quadrant = 1; quadrant <= 4; ++quadrant)
        for (int tooth = 1; tooth <= 8; ++tooth)
            mask.save(Folder() + QStringLiteral("teeth/%1%2_m.png").arg(quadrant).arg(tooth));
}

std::unique_ptr<TTeethView> Chart()
{
    auto chart = std::make_unique<TTeethView>(0, nullptr, Folder());
    const int states[] = {1, 3, 12, 6, 1, 0, 0, 3};
    for (int i = 0; i < 8; ++i)
        chart->SetToothState(chart->GetToothName(i + 1), states[i], nullptr);
    chart->UpdateTeeth();
    return chart;
}

void Render(QGraphicsScene &scene, QImage &target)
{
    QPainter painter(&target);
    scene.render(&painter, QRectF(), QRectF(-40, -20, 320, 260));
}

void Chart_HoverMove(benchmark::State &state)
{
    auto chart = Chart();
    QImage target(320, 260, QImage::Format_ARGB32_Premultiplied);
    const QPointF points[] = {QPointF(21, 191), QPointF(26, 161), QPointF(200, 20)};
    int n = 0;
    for (auto _ : state) {
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(points[n++ % 3]);
        QApplication::sendEvent(chart.get(), &move);
        Render(*chart, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void Chart_UntintedCachedRepaint(benchmark::State &state)
{
    auto chart = Chart();
    QImage target(320, 260, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPixmap> untinted;
    for (const TTeethView::ToothEntry &tooth : chart->Teeth())
        untinted.push_back(QPixmap(tooth.picturePath));
    for (auto _ : state) {
        for (std::size_t i = 0; i < untinted.size(); ++i)
            chart->Teeth()[i].pictureItem->setPixmap(untinted[i]);
        Render(*chart, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

QString LibraryFile()
{
    const QString path = Folder() + QStringLiteral("models.imp");
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < 500; ++i)
            file.write(QStringLiteral("[Model_%1]\nd1Model=3.5\nd2Model=4.1\nl1Model=2\nl2Model=6\nsupportRModel=6.2\n"
                                      "cutSizeModel=1.5\ndoubleCutModel=0\nbottomExtrusionRModel=2.2\n"
                                      "rotation_cutModel=30\n")
                           .arg(i)
                           .toLatin1());
    }
    return path;
}

void Library_Read500Sections(benchmark::State &state)
{
    const QString path = LibraryFile();
    for (auto _ : state) {
        const QVector<TModelInfo> models = TModelLibrary::ReadImplantModels(path);
        benchmark::DoNotOptimize(models.data());
    }
}

void Library_QSettingsSameKeys(benchmark::State &state)
{
    const QString path = LibraryFile();
    const char *keys[] = {"d1Model",      "d2Model",       "l1Model",        "l2Model",
                          "supportRModel", "cutSizeModel", "doubleCutModel", "bottomExtrusionRModel",
                          "rotation_cutModel"};
    for (auto _ : state) {
        QSettings file(path, QSettings::IniFormat);
        double sum = 0;
        for (const QString &section : file.childGroups()) {
            file.beginGroup(section);
            for (const char *key : keys)
                sum += file.value(QLatin1String(key), 0.0).toDouble();
            file.endGroup();
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(Chart_HoverMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(Chart_UntintedCachedRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(Library_Read500Sections)->Unit(benchmark::kMillisecond);
BENCHMARK(Library_QSettingsSameKeys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    MakeMasks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
