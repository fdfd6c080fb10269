// Sections and contact tests of scene objects against their VTK peers, on a synthetic jaw
// of 500,000 triangles (a horseshoe tube) and a cylinder implant of 64 sides.
//
// Section: one new axial slice per iteration, the object's cut (the parallel cutter and the move back to
// world coordinates) against vtkCutter followed by vtkStripper on the same mesh.
// Contact: the mesh-tree intersection test against vtkCollisionDetectionFilter (first
// contact, vtkOBBTree), for an implant that enters the jaw and one that stands 0.5 units
// off it (no contact: both trees are walked wherever the boxes meet). "Cold" includes
// building the trees; "Warm" reuses them (the object keeps its mesh trees, a kept
// filter its OBB trees); CollidesWith is the objects' zone test, on the same kept mesh trees.
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "SyntheticJaw.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCollisionDetectionFilter.h>
#include <vtkCutter.h>
#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStripper.h>
#include <vtkTrivialProducer.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {

// 1000 rings of 250 points along a horseshoe arch: about 500,000 triangles.
vtkSmartPointer<vtkPolyData> MakeJaw()
{
    return MakeSyntheticJaw(1000);
}

class MeshObject : public TPolyObjectVTK
{
public:
    explicit MeshObject(vtkPolyData *mesh)
    {
        producer->SetOutput(mesh);
        SetInputConnection(producer);
    }
    vtkNew<vtkTrivialProducer> producer;
};

class ImplantObject : public TPolyObjectVTK
{
public:
    ImplantObject()
    {
        cylinder->SetRadius(2.0);
        cylinder->SetHeight(10.0);
        cylinder->SetResolution(64);
        triangles->SetInputConnection(cylinder->GetOutputPort());
        SetInputConnection(triangles);
        m_localAxis[0] = 0; // the cylinder stands along its y axis
        m_localAxis[1] = 1;
        m_localAxis[2] = 0;
    }
    vtkNew<vtkCylinderSource> cylinder;
    vtkNew<vtkTriangleFilter> triangles;
};

struct Scene {
    Scene() : jaw(MakeJaw()), jawObject(jaw) { jawObject.GetPolyData(); }
    vtkSmartPointer<vtkPolyData> jaw;
    MeshObject jawObject;
};

Scene &TheScene()
{
    static Scene scene;
    return scene;
}

// Implant upright at the front of the arch: entering the jaw (range 1) or 0.5 units in
// front of its outer wall (range 0).
void PlaceImplant(ImplantObject &implant, bool entering)
{
    const double position[3] = {0, entering ? 31.0 : 25 + 6 + 2.5, 0};
    implant.SetPosition(position);
    const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    implant.SetAxes(axis, reference);
}

void Section_Object(benchmark::State &state)
{
    TPolyObjectVTK &jaw = TheScene().jawObject;
    const double normal[3] = {0, 0, 1};
    double z = -11;
    for (auto _ : state) {
        const double origin[3] = {0, 0, z};
        benchmark::DoNotOptimize(jaw.GetCut(origin, normal, 0.0));
        z = z > 11 ? -11 : z + 0.1;
    }
}

void Section_vtkCutterStripper(benchmark::State &state)
{
    vtkPolyData *mesh = TheScene().jaw;
    vtkNew<vtkPlane> plane;
    plane->SetNormal(0, 0, 1);
    vtkNew<vtkCutter> cutter;
    cutter->SetCutFunction(plane);
    cutter->SetInputData(mesh);
    vtkNew<vtkStripper> stripper;
    stripper->SetInputConnection(cutter->GetOutputPort());
    double z = -11;
    for (auto _ : state) {
        plane->SetOrigin(0, 0, z);
        stripper->Update();
        benchmark::DoNotOptimize(stripper->GetOutput());
        z = z > 11 ? -11 : z + 0.1;
    }
}

void Contact_IntersectsMesh_Cold(benchmark::State &state)
{
    TPolyObjectVTK &jaw = TheScene().jawObject;
    ImplantObject implant;
    PlaceImplant(implant, state.range(0) != 0);
    for (auto _ : state) {
        jaw.DropMeshTree();
        implant.DropMeshTree();
        benchmark::DoNotOptimize(jaw.IntersectsMesh(&implant));
    }
}

void Contact_IntersectsMesh_Warm(benchmark::State &state)
{
    TPolyObjectVTK &jaw = TheScene().jawObject;
    ImplantObject implant;
    PlaceImplant(implant, state.range(0) != 0);
    jaw.IntersectsMesh(&implant);
    for (auto _ : state)
        benchmark::DoNotOptimize(jaw.IntersectsMesh(&implant));
}

void Contact_vtkCollisionDetectionFilter(benchmark::State &state, bool keepFilter)
{
    TPolyObjectVTK &jaw = TheScene().jawObject;
    ImplantObject implant;
    PlaceImplant(implant, state.range(0) != 0);
    auto make = [&] {
        auto filter = vtkSmartPointer<vtkCollisionDetectionFilter>::New();
        filter->SetCollisionModeToFirstContact();
        filter->SetInputData(0, jaw.GetPolyData());
        filter->SetInputData(1, implant.GetPolyData());
        filter->SetMatrix(0, jaw.GetActor()->GetMatrix());
        filter->SetMatrix(1, implant.GetActor()->GetMatrix());
        return filter;
    };
    auto kept = make();
    kept->Update();
    for (auto _ : state) {
        auto filter = keepFilter ? kept : make();
        filter->Modified();
        filter->Update();
        benchmark::DoNotOptimize(filter->GetNumberOfContacts());
    }
}

void Contact_vtkCollisionDetectionFilter_Cold(benchmark::State &state)
{
    Contact_vtkCollisionDetectionFilter(state, false);
}

void Contact_vtkCollisionDetectionFilter_Warm(benchmark::State &state)
{
    Contact_vtkCollisionDetectionFilter(state, true);
}

// The OBB-tree test of the objects (VTK's filter over the objects' kept trees).
void Contact_CollidesWith_Warm(benchmark::State &state)
{
    TPolyObjectVTK &jaw = TheScene().jawObject;
    ImplantObject implant;
    PlaceImplant(implant, state.range(0) != 0);
    jaw.CollidesWith(&implant);
    for (auto _ : state)
        benchmark::DoNotOptimize(jaw.CollidesWith(&implant));
}

BENCHMARK(Section_Object)->Unit(benchmark::kMillisecond);
BENCHMARK(Section_vtkCutterStripper)->Unit(benchmark::kMillisecond);
BENCHMARK(Contact_IntersectsMesh_Cold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Contact_vtkCollisionDetectionFilter_Cold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Contact_IntersectsMesh_Warm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Contact_vtkCollisionDetectionFilter_Warm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Contact_CollidesWith_Warm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
