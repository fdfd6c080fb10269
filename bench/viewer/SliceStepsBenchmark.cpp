// 200 wheel steps of the MPR coordinate system in turn in the axial, coronal and sagittal
// views of a 0.25 x 0.25 x 0.3 mm volume, with 8 implants and a jaw of 500,000 triangles:
// each step moves the crossing point by one voxel along the scrolled view's normal (the
// coordinate system's step rule) and every view then shows the section of every mesh
// through its plane. Ours: the objects' sections (TPolyObjectVTK::GetCut, which keeps the
// section of a plane that did not move). Peer: vtkCutter followed by vtkStripper on the
// same meshes, placed in world coordinates beforehand and kept per mesh and view, re-cut
// only when the view's plane moved (so both sides skip the views that kept their plane).
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "SyntheticJaw.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkCutter.h>
#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkStripper.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>
#include <vtkTrivialProducer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSteps = 200;
constexpr int kImplants = 8;
const double kSpacing[3] = {0.25, 0.25, 0.3};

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
    Scene()
    {
        jaw = MakeSyntheticJaw(1000);
        objects.push_back(std::make_unique<MeshObject>(jaw));
        const double pi = std::acos(-1.0);
        for (int i = 0; i < kImplants; ++i) {
            auto implant = std::make_unique<ImplantObject>();
            const double t = -0.7 * pi + 1.4 * pi * i / (kImplants - 1);
            const double position[3] = {30 * std::sin(t), 25 * std::cos(t), 4.0};
            implant->SetPosition(position);
            const double axis[3] = {0.1 * std::sin(t), 0.1 * std::cos(t), 1}, reference[3] = {1, 0, 0};
            implant->SetAxes(axis, reference);
            objects.push_back(std::move(implant));
        }
        for (auto &object : objects) {
            // The peer cuts the same triangles where the object stands.
            vtkNew<vtkTransform> place;
            place->SetMatrix(object->GetActor()->GetMatrix());
            vtkNew<vtkTransformPolyDataFilter> move;
            move->SetTransform(place);
            move->SetInputData(object->GetPolyData());
            move->Update();
            auto world = vtkSmartPointer<vtkPolyData>::New();
            world->ShallowCopy(move->GetOutput());
            worldMeshes.push_back(world);
        }
    }
    vtkSmartPointer<vtkPolyData> jaw;
    std::vector<std::unique_ptr<TPolyObjectVTK>> objects;
    std::vector<vtkSmartPointer<vtkPolyData>> worldMeshes;
};

Scene &TheScene()
{
    static Scene scene;
    return scene;
}

// The crossing point after each step: view (step mod 3) scrolls one voxel along its normal,
// forward for the first half of the run and back for the second.
struct Walk {
    std::array<double, 3> point{0, 0, 0};
    int view = 0;
    void Step(int i)
    {
        view = i % 3;
        const double sign = i < kSteps / 2 ? 1.0 : -1.0;
        // One voxel along an axis normal, in isotropic units (smallest spacing 0.25).
        point[std::size_t(view == 0 ? 2 : view == 1 ? 1 : 0)] +=
            sign * kSpacing[view == 0 ? 2 : view == 1 ? 1 : 0] / 0.25;
    }
};

const double kNormals[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};

void SliceSteps_Objects(benchmark::State &state)
{
    Scene &scene = TheScene();
    for (auto _ : state) {
        Walk walk;
        for (int i = 0; i < kSteps; ++i) {
            walk.Step(i);
            for (int v = 0; v < 3; ++v)
                for (auto &object : scene.objects)
                    benchmark::DoNotOptimize(object->GetCut(walk.point.data(), kNormals[v], 0.0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void SliceSteps_vtkCutterStripper(benchmark::State &state)
{
    Scene &scene = TheScene();
    struct Cut {
        vtkNew<vtkPlane> plane;
        vtkNew<vtkCutter> cutter;
        vtkNew<vtkStripper> stripper;
    };
    std::vector<std::unique_ptr<Cut>> cuts;
    for (int v = 0; v < 3; ++v)
        for (auto &mesh : scene.worldMeshes) {
            auto cut = std::make_unique<Cut>();
            cut->plane->SetNormal(kNormals[v][0], kNormals[v][1], kNormals[v][2]);
            cut->cutter->SetCutFunction(cut->plane);
            cut->cutter->SetInputData(mesh);
            cut->stripper->SetInputConnection(cut->cutter->GetOutputPort());
            cuts.push_back(std::move(cut));
        }
    const std::size_t meshes = scene.worldMeshes.size();
    for (auto _ : state) {
        Walk walk;
        for (int i = 0; i < kSteps; ++i) {
            walk.Step(i);
            for (int v = 0; v < 3; ++v)
                for (std::size_t m = 0; m < meshes; ++m) {
                    Cut &cut = *cuts[std::size_t(v) * meshes + m];
                    cut.plane->SetOrigin(walk.point.data()); // unchanged: the pipeline keeps its output
                    cut.stripper->Update();
                    benchmark::DoNotOptimize(cut.stripper->GetOutput());
                }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

BENCHMARK(SliceSteps_Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(SliceSteps_vtkCutterStripper)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
