// The collision filter of the scene objects against VTK 9.1's vtkCollisionDetectionFilter
// on the same two meshes of about 200,000 triangles each (two fine spheres that overlap by
// a third of their radius) and the same matrices, in first-contact and all-contacts modes.
// Our filter gets the two OBB trees built beforehand. VTK's filter takes no trees: it
// builds its own, and builds them again at every run after a change (touching its matrix
// instead of the filter costs it more). Each iteration marks the filter modified and
// updates it once.
#include "OrvanView/ImageAnalysis/vtkCollisionDetectionFilter2.h"

#include <benchmark/benchmark.h>

#include <vtkCollisionDetectionFilter.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

namespace {

struct Scene {
    vtkSmartPointer<vtkPolyData> meshes[2];
    vtkSmartPointer<vtkOBBTree> trees[2];
    vtkNew<vtkTransform> poses[2];

    Scene()
    {
        for (int i = 0; i < 2; ++i) {
            vtkNew<vtkSphereSource> sphere;
            sphere->SetRadius(10.0);
            sphere->SetThetaResolution(317);
            sphere->SetPhiResolution(317);
            vtkNew<vtkTriangleFilter> triangles;
            triangles->SetInputConnection(sphere->GetOutputPort());
            triangles->Update();
            meshes[i] = triangles->GetOutput();
            trees[i] = vtkSmartPointer<vtkOBBTree>::New();
            trees[i]->SetDataSet(meshes[i]);
            trees[i]->AutomaticOn();
            trees[i]->SetNumberOfCellsPerNode(2);
            trees[i]->BuildLocator();
        }
        poses[0]->RotateZ(10);
        poses[1]->Translate(16.7, 1.0, 0.5);
        poses[1]->RotateX(30);
    }
};

Scene &TheScene()
{
    static Scene scene;
    return scene;
}

void Ours(benchmark::State &state)
{
    Scene &scene = TheScene();
    vtkNew<vtkCollisionDetectionFilter2> filter;
    filter->SetCollisionMode(int(state.range(0)));
    filter->SetInputData(0, scene.meshes[0]);
    filter->SetInputData(1, scene.meshes[1]);
    filter->SetMatrix(0, scene.poses[0]->GetMatrix());
    filter->SetMatrix(1, scene.poses[1]->GetMatrix());
    filter->SetTrees(scene.trees[0], scene.trees[1]);
    for (auto _ : state) {
        filter->Modified();
        filter->Update();
        benchmark::DoNotOptimize(filter->GetContactCells(0)->GetNumberOfTuples());
    }
    state.counters["contacts"] = double(filter->GetContactCells(0)->GetNumberOfTuples());
}

void Vtk(benchmark::State &state)
{
    Scene &scene = TheScene();
    vtkNew<vtkCollisionDetectionFilter> filter;
    filter->SetCollisionMode(int(state.range(0)));
    filter->SetInputData(0, scene.meshes[0]);
    filter->SetInputData(1, scene.meshes[1]);
    filter->SetMatrix(0, scene.poses[0]->GetMatrix());
    filter->SetMatrix(1, scene.poses[1]->GetMatrix());
    filter->Update(); // builds its trees
    for (auto _ : state) {
        filter->Modified();
        filter->Update();
        benchmark::DoNotOptimize(filter->GetContactCells(0)->GetNumberOfTuples());
    }
    state.counters["contacts"] = double(filter->GetContactCells(0)->GetNumberOfTuples());
}

// Mode 1 first contact, mode 0 all contacts.
BENCHMARK(Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Vtk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
