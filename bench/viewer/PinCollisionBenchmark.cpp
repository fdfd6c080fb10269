// The collision check of pins, then of implants, against a jaw model, one and then eight, on synthetic
// jaws of about 300,000 and 1,000,000 triangles (horseshoe tubes), against the same pairs
// through VTK's OBB trees built once and kept: vtkOBBTree::IntersectWithOBBTree with the
// exact triangle test of vtkCollisionDetectionFilter's first-contact mode (the filter
// itself rebuilds both trees at every update of a kept instance here). Pins stand along the arch with their sleeves shown, every other one with its
// sleeve in the jaw wall. The pins' side is CheckCollision (test, marks and colours; the
// reset between checks reads the colour settings and is left out). Both sides run warm: the pins' and the jaw's mesh trees, and the
// filters' OBB trees, are built before timing.
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/objects/vtk/TMeshVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "OBBTreePairs.h"
#include "SyntheticJaw.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkOBBTree.h>
#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangle.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);

QString PinModelFile()
{
    static QTemporaryDir folder;
    static QString path;
    if (path.isEmpty()) {
        vtkNew<vtkCylinderSource> cylinder;
        cylinder->SetRadius(1.0);
        cylinder->SetHeight(10.0);
        cylinder->SetResolution(32);
        vtkNew<vtkTransform> upright;
        upright->RotateX(90);
        vtkNew<vtkTransformPolyDataFilter> placed;
        placed->SetInputConnection(cylinder->GetOutputPort());
        placed->SetTransform(upright);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(placed->GetOutputPort());
        triangles->Update();
        path = folder.filePath(QStringLiteral("pin.stl"));
        xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput());
    }
    return path;
}

void SetUpJaw(TItem3D &jaw, int rings)
{
    jaw.SetObjectType(kImplantObject);
    jaw.SetObjectSubType(kMeshObject);
    jaw.SetName(QStringLiteral("Anatomy"));
    jaw.SetRepresentation(std::make_unique<TMeshVTK>(nullptr, MakeSyntheticJaw(rings)));
}

TSleeveInfo BenchSleeve(const QByteArray &name)
{
    TSleeveInfo sleeve;
    sleeve.name = name;
    sleeve.outerDiameter = 4;
    sleeve.innerDiameter = 2.2f;
    sleeve.sleeveLength = 5;
    sleeve.sleeveHeight = 0;
    return sleeve;
}

// Along the arch; every other sleeve in the wall, the others 1.5 units off it.
void ArchPlace(int k, int count, double origin[3])
{
    const double t = -0.6 * kPi + 1.2 * kPi * (k + 0.5) / count;
    const double off = k % 2 == 0 ? 6.0 : 6 + 2 + 1.5;
    origin[0] = (30 + off) * std::sin(t);
    origin[1] = (25 + off) * std::cos(t);
    origin[2] = 0;
}

struct Scene {
    explicit Scene(int rings, int pinCount)
    {
        SetUpJaw(jaw, rings);
        const TSleeveInfo sleeve = BenchSleeve(QByteArray());
        for (int k = 0; k < pinCount; ++k) {
            auto pin = std::make_unique<TPin>();
            PinInfo info;
            info.NAME = "Pin";
            info.FILENAME = PinModelFile().toStdString();
            pin->SetModelDescription(info);
            double origin[3];
            ArchPlace(k, pinCount, origin);
            const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
            pin->CreateModel(origin, axis, reference, 0, 0);
            pin->SetSleeveParameters(sleeve);
            pin->SetSleeveVisible(1);
            pins.push_back(std::move(pin));
        }
    }
    TItem3D jaw;
    std::vector<std::unique_ptr<TPin>> pins;
};

Scene &TheScene(int rings, int pinCount)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    auto &scene = scenes[{rings, pinCount}];
    if (!scene)
        scene = std::make_unique<Scene>(rings, pinCount);
    return *scene;
}

int RingsFor(int64_t triangles)
{
    return int(triangles / 500);
}

void CheckCollision_Pins(benchmark::State &state)
{
    Scene &scene = TheScene(RingsFor(state.range(0)), int(state.range(1)));
    int hits = 0;
    for (auto &pin : scene.pins)
        hits += pin->CheckCollision(&scene.jaw); // builds and keeps the trees
    for (auto _ : state) {
        hits = 0;
        for (auto &pin : scene.pins)
            hits += pin->CheckCollision(&scene.jaw);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}

// The peer over the jaw and the given parts (sleeves of pins, drill guides of implants).
void RunOBBTreePairs(benchmark::State &state, TPolyObjectVTK *jaw, const std::vector<TPolyObjectVTK *> &parts)
{
    vtkPolyData *jawMesh = jaw->GetPolyData();
    vtkNew<vtkOBBTree> jawTree;
    jawTree->SetDataSet(jawMesh);
    jawTree->SetTolerance(0);
    jawTree->BuildLocator();
    struct Pair {
        vtkSmartPointer<vtkOBBTree> tree;
        vtkPolyData *mesh;
        vtkSmartPointer<vtkMatrix4x4> bToA;
    };
    std::vector<Pair> pairs;
    for (TPolyObjectVTK *part : parts) {
        Pair pair{vtkSmartPointer<vtkOBBTree>::New(), part->GetPolyData(), vtkSmartPointer<vtkMatrix4x4>::New()};
        pair.tree->SetDataSet(pair.mesh);
        pair.tree->SetTolerance(0);
        pair.tree->BuildLocator();
        // Part frame into the jaw's frame.
        vtkNew<vtkMatrix4x4> jawInverse;
        vtkMatrix4x4::Invert(jaw->GetActor()->GetMatrix(), jawInverse);
        vtkMatrix4x4::Multiply4x4(jawInverse, part->GetActor()->GetMatrix(), pair.bToA);
        pairs.push_back(pair);
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (Pair &pair : pairs) {
            LeafPairs leaves{jawMesh, pair.mesh, pair.bToA};
            jawTree->IntersectWithOBBTree(pair.tree, pair.bToA, TestLeafPair, &leaves);
            hits += leaves.hit;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}

void CheckCollision_vtkOBBTreePairs(benchmark::State &state)
{
    Scene &scene = TheScene(RingsFor(state.range(0)), int(state.range(1)));
    std::vector<TPolyObjectVTK *> sleeves;
    for (auto &pin : scene.pins)
        sleeves.push_back(pin->GetSleeveVTK());
    RunOBBTreePairs(state, scene.jaw.GetRepresentation(), sleeves);
}

// Implants along the same arch with their drill guides shown: the implant's check of an
// "Anatomy" scan tests the drill guide against it.
struct ImplantScene {
    explicit ImplantScene(int rings, int count)
    {
        SetUpJaw(jaw, rings);
        const TSleeveInfo sleeve = BenchSleeve("S");
        for (int k = 0; k < count; ++k) {
            auto implant = std::make_unique<TImplant>();
            implant->SetModelFile(PinModelFile());
            double origin[3];
            ArchPlace(k, count, origin);
            const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
            implant->InitVtkHandle(origin, axis, reference);
            implant->SetSleeveInfo(sleeve, true);
            implant->SetSleeveVisible(1);
            implants.push_back(std::move(implant));
        }
    }
    TItem3D jaw;
    std::vector<std::unique_ptr<TImplant>> implants;
};

ImplantScene &TheImplantScene(int rings, int count)
{
    static std::map<std::pair<int, int>, std::unique_ptr<ImplantScene>> scenes;
    auto &scene = scenes[{rings, count}];
    if (!scene)
        scene = std::make_unique<ImplantScene>(rings, count);
    return *scene;
}

void CheckCollision_Implants(benchmark::State &state)
{
    ImplantScene &scene = TheImplantScene(RingsFor(state.range(0)), int(state.range(1)));
    int hits = 0;
    for (auto &implant : scene.implants)
        hits += implant->CheckCollision(&scene.jaw, false); // builds and keeps the trees
    for (auto _ : state) {
        hits = 0;
        for (auto &implant : scene.implants)
            hits += implant->CheckCollision(&scene.jaw, false);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}

void CheckCollision_vtkOBBTreePairsOfImplants(benchmark::State &state)
{
    ImplantScene &scene = TheImplantScene(RingsFor(state.range(0)), int(state.range(1)));
    std::vector<TPolyObjectVTK *> guides;
    for (auto &implant : scene.implants)
        guides.push_back(implant->GetDrillGuideVTK());
    RunOBBTreePairs(state, scene.jaw.GetRepresentation(), guides);
}

} // namespace

BENCHMARK(CheckCollision_Pins)
    ->Args({300000, 1})
    ->Args({1000000, 1})
    ->Args({300000, 8})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCollision_vtkOBBTreePairs)
    ->Args({300000, 1})
    ->Args({1000000, 1})
    ->Args({300000, 8})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(CheckCollision_Implants)
    ->Args({300000, 1})
    ->Args({1000000, 1})
    ->Args({300000, 8})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCollision_vtkOBBTreePairsOfImplants)
    ->Args({300000, 1})
    ->Args({1000000, 1})
    ->Args({300000, 8})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMicrosecond);

// Pins own widgets (their step buttons): a widget application, offscreen when no display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
