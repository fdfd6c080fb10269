// World bounds of a large transformed mesh and a project save and load of large meshes
// through the visual object record and the project's binary data.
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// A grid-like mesh with about twice as many triangles as points.
vtkSmartPointer<vtkPolyData> MakeMesh(vtkIdType pointCount, vtkIdType triangleCount)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(pointCount);
    auto *values = static_cast<float *>(points->GetVoidPointer(0));
    for (vtkIdType i = 0; i < pointCount * 3; ++i)
        values[i] = coordinate(random);
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(triangleCount + 1);
    connectivity->SetNumberOfValues(triangleCount * 3);
    for (vtkIdType t = 0; t < triangleCount; ++t) {
        offsets->SetValue(t, t * 3);
        for (int k = 0; k < 3; ++k)
            connectivity->SetValue(t * 3 + k, (t / 2 + k) % pointCount);
    }
    offsets->SetValue(triangleCount, triangleCount * 3);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

vtkSmartPointer<vtkMatrix4x4> Placement()
{
    auto transform = vtkSmartPointer<vtkTransform>::New();
    transform->Translate(3, -7, 12);
    transform->RotateWXYZ(31, 0.2, 0.9, 0.4);
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    matrix->DeepCopy(transform->GetMatrix());
    return matrix;
}

void BM_BoundsOfTransformedMesh(benchmark::State &state)
{
    xMeshLabel object(QStringLiteral("Model"), 0, 1);
    vtkSmartPointer<vtkPolyData> mesh = MakeMesh(1000000, 16);
    object.SwapMesh(mesh);
    object.SetTransformMatrix(Placement());
    double bounds[6];
    for (auto _ : state) {
        object.GetBounds(bounds);
        benchmark::DoNotOptimize(bounds);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_BoundsOfTransformedMesh)->Unit(benchmark::kMillisecond);

// Ten objects of 500k triangles each: XML and binary data written to disk, then read back.
struct Project : xSerialize {
    std::vector<std::unique_ptr<xMeshLabel>> objects;
    bool Read(const QDomElement &element, xLoadProject *context) override
    {
        if (element.tagName() == QLatin1String("MeshLabel")) {
            objects.push_back(std::make_unique<xMeshLabel>());
            return ReadChildren(objects.back().get(), element, context, true);
        }
        return ReadChildren(this, element, context, false);
    }
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override
    {
        for (auto &object : objects)
            object->Write(document, parent, context);
        return parent;
    }
};

void BM_ProjectSaveAndLoad(benchmark::State &state)
{
    QTemporaryDir folder;
    Project project;
    for (int i = 0; i < 10; ++i) {
        project.objects.push_back(std::make_unique<xMeshLabel>(QStringLiteral("Mesh"), 0, i));
        vtkSmartPointer<vtkPolyData> mesh = MakeMesh(250000, 500000);
        project.objects.back()->SwapMesh(mesh);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        xSaveProject save(folder.path(), QStringLiteral("bench"), 0);
        if (!project.WriteToProject(&save, QStringLiteral("Praxolite")))
            state.SkipWithError("project not saved");
        bytes = QFileInfo(save.DataPath()).size() + QFileInfo(save.XmlPath()).size();
        Project loaded;
        xLoadProject load(folder.path(), QStringLiteral("bench"), 0);
        loaded.ReadFromProject(&load);
        if (loaded.objects.size() != 10 || loaded.objects[9]->GetMesh()->GetNumberOfPolys() != 500000)
            state.SkipWithError("project did not load back");
    }
    state.counters["FileMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ProjectSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: VTK's XML poly-data writer and reader, raw appended data, on the same meshes.
void BM_VtkXmlPolyDataSaveAndLoad(benchmark::State &state)
{
    QTemporaryDir folder;
    std::vector<vtkSmartPointer<vtkPolyData>> meshes;
    for (int i = 0; i < 10; ++i)
        meshes.push_back(MakeMesh(250000, 500000));
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int i = 0; i < 10; ++i) {
            const QString path = folder.filePath(QStringLiteral("mesh%1.vtp").arg(i));
            auto writer = vtkSmartPointer<vtkXMLPolyDataWriter>::New();
            writer->SetInputData(meshes[static_cast<std::size_t>(i)]);
            writer->SetFileName(path.toLocal8Bit().constData());
            writer->SetDataModeToAppended();
            writer->EncodeAppendedDataOff();
            writer->SetCompressorTypeToNone();
            writer->Write();
            bytes += QFileInfo(path).size();
        }
        vtkIdType polys = 0;
        for (int i = 0; i < 10; ++i) {
            auto reader = vtkSmartPointer<vtkXMLPolyDataReader>::New();
            reader->SetFileName(folder.filePath(QStringLiteral("mesh%1.vtp").arg(i)).toLocal8Bit().constData());
            reader->Update();
            polys = reader->GetOutput()->GetNumberOfPolys();
        }
        if (polys != 500000)
            state.SkipWithError("meshes did not load back");
    }
    state.counters["FileMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_VtkXmlPolyDataSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
