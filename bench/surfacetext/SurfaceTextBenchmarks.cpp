// One pointer-move rebuild of a 20-character engraved text on a 300k-triangle model (the
// section curve through the pointer, then the glyphs set along it) beside the nearest VTK
// pipeline: vtkCutter for the section, vtkVectorText for the outlines and
// vtkLinearExtrusionFilter for the solid, placed at the pointer.
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/surfacetext/xSurfaceText.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vtkCutter.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>
#include <vtkVectorText.h>

#include <memory>

namespace {

const char *kText = "PATIENT_1234567890AB";

vtkSmartPointer<vtkPolyData> Model()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetRadius(20);
        sphere->SetThetaResolution(388);
        sphere->SetPhiResolution(388);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(sphere->GetOutputPort());
        triangles->Update();
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->DeepCopy(triangles->GetOutput());
        return result;
    }();
    return mesh;
}

void BM_SurfaceTextMove(benchmark::State &state)
{
    xMeshLabel label(QStringLiteral("Model"), 0, 1, Model());
    xSurfaceText text;
    text.SetText(QString::fromLatin1(kText));
    text.SetTarget(&label);
    double z = 0;
    for (auto _ : state) {
        z = z > 5 ? 0 : z + 0.25; // a new plane every move
        text.ComputeBaseCurve(std::array<double, 3>{20, 0, z}, std::array<double, 3>{0, 0, 1});
        text.BuildTextMesh(std::array<double, 3>{20, 0, z}, std::nullopt);
        benchmark::DoNotOptimize(text.GetTextMesh()->GetNumberOfCells());
    }
    state.counters["triangles"] = double(Model()->GetNumberOfCells());
    state.counters["text cells"] = double(text.GetTextMesh()->GetNumberOfCells());
}
BENCHMARK(BM_SurfaceTextMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VtkCutterVectorTextMove(benchmark::State &state)
{
    vtkSmartPointer<vtkPolyData> model = Model();
    double z = 0;
    vtkIdType cells = 0;
    for (auto _ : state) {
        z = z > 5 ? 0 : z + 0.25;
        vtkNew<vtkPlane> plane;
        plane->SetOrigin(20, 0, z);
        plane->SetNormal(0, 0, 1);
        vtkNew<vtkCutter> cutter;
        cutter->SetInputData(model);
        cutter->SetCutFunction(plane);
        cutter->Update();
        vtkNew<vtkVectorText> letters;
        letters->SetText(kText);
        vtkNew<vtkLinearExtrusionFilter> extrude;
        extrude->SetInputConnection(letters->GetOutputPort());
        extrude->SetExtrusionTypeToVectorExtrusion();
        extrude->SetVector(0, 0, 1);
        extrude->SetScaleFactor(0.75);
        extrude->CappingOn();
        vtkNew<vtkTransform> place;
        place->Translate(20, 0, z);
        place->Scale(1.5, 1.5, 1);
        vtkNew<vtkTransformPolyDataFilter> moved;
        moved->SetInputConnection(extrude->GetOutputPort());
        moved->SetTransform(place);
        moved->Update();
        cells = moved->GetOutput()->GetNumberOfCells() + cutter->GetOutput()->GetNumberOfCells();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["text cells"] = double(cells);
}
BENCHMARK(BM_VtkCutterVectorTextMove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The font is found beside the program, which needs the application object.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
