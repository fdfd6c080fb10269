// The 3D collection with 8 implants (drill guides shown), 2 nerve canals and a jaw scan of
// about 500,000 triangles named "Anatomy":
// - CheckCollisions (silent, no repaint) against the same pairs through VTK's OBB trees
//   built once and kept (vtkOBBTree::IntersectWithOBBTree with the exact triangle test of
//   vtkCollisionDetectionFilter's first-contact mode; the filter itself rebuilds both
//   trees at every update of a kept instance): each drill guide against the jaw, each
//   model against each nerve tube, each pair of models and each pair of drill guides.
// - Saving the collection into a key-path document and loading it into a fresh collection
//   (the implants' and the jaw's meshes embedded), against writing and reading the same
//   meshes (the jaw, the implant models and the nerve tubes) with vtkXMLPolyDataWriter and
//   vtkXMLPolyDataReader through memory.
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OBBTreePairs.h"
#include "SyntheticJaw.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCylinderSource.h>
#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangle.h>
#include <vtkTriangleFilter.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);

QString ModelFile(const QString &folder)
{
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
    const QString path = folder + QStringLiteral("/implant.stl");
    xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput());
    return path;
}

struct Scene {
    Scene()
    {
        const QString model = ModelFile(folder.path());
        jaw = dynamic_cast<TImplant *>(items.AddObject(kImplantObject, kMeshObject));
        jaw->SetName(QStringLiteral("Anatomy"));
        jaw->TakeSurfaceMesh(MakeSyntheticJaw(1000)); // 1000 rings: about 500k triangles
        TSleeveInfo sleeve;
        sleeve.name = "S";
        sleeve.outerDiameter = 4;
        sleeve.innerDiameter = 2.2f;
        sleeve.sleeveLength = 5;
        for (int k = 0; k < 8; ++k) {
            auto *implant = dynamic_cast<TImplant *>(items.AddObject(kImplantObject, 0));
            implant->SetModelFile(model);
            // Along the arch; every other drill guide in the jaw wall, neighbours close.
            const double t = -0.6 * kPi + 1.2 * kPi * (k + 0.5) / 8;
            const double off = k % 2 == 0 ? 6.0 : 9.5;
            const double origin[3] = {(30 + off) * std::sin(t), (25 + off) * std::cos(t), -4};
            const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
            implant->InitVtkHandle(origin, axis, reference);
            implant->SetSleeveInfo(sleeve, true);
            implant->SetSleeveVisible(1);
            implant->FinishCreation();
            implants.push_back(implant);
        }
        // Two canals under the arch, each crossing two implants.
        for (int side = 0; side < 2; ++side) {
            auto *nerve = dynamic_cast<TNerve *>(items.AddObject(kNerveObject, 22 + side));
            for (int i = 0; i < 12; ++i) {
                const double t = (side == 0 ? -0.6 : 0.05) * kPi + 0.55 * kPi * i / 11;
                nerve->AddPoint({36 * std::sin(t), 31 * std::cos(t), -8});
            }
            nerve->SetRadius(1.2);
            nerve->UpdateCurve();
            nerve->FinishCreation();
            nerves.push_back(nerve);
        }
    }
    QTemporaryDir folder;
    TItem3DCollection items;
    TImplant *jaw = nullptr;
    std::vector<TImplant *> implants;
    std::vector<TNerve *> nerves;
};

Scene &TheScene()
{
    static Scene scene;
    return scene;
}

void CheckCollisions_Collection(benchmark::State &state)
{
    Scene &scene = TheScene();
    scene.items.CheckCollisions(nullptr, 1, 1); // builds and keeps the trees
    for (auto _ : state)
        scene.items.CheckCollisions(nullptr, 1, 1);
    int flagged = 0;
    for (TImplant *implant : scene.implants)
        flagged += implant->GetCollisionFlags() != TItem3D::kNoCollision;
    state.counters["flagged"] = flagged;
}

struct TreeOf {
    vtkSmartPointer<vtkOBBTree> tree;
    vtkPolyData *mesh;
    vtkMatrix4x4 *pose;
};

TreeOf MakeTree(TPolyObjectVTK *body)
{
    TreeOf t{vtkSmartPointer<vtkOBBTree>::New(), body->GetPolyData(), body->GetActor()->GetMatrix()};
    t.tree->SetDataSet(t.mesh);
    t.tree->SetTolerance(0);
    t.tree->BuildLocator();
    return t;
}

void CheckCollisions_vtkOBBTreePairs(benchmark::State &state)
{
    Scene &scene = TheScene();
    TreeOf jaw = MakeTree(scene.jaw->GetRepresentation());
    std::vector<TreeOf> models, guides, nerves;
    for (TImplant *implant : scene.implants) {
        models.push_back(MakeTree(implant->GetModel()));
        guides.push_back(MakeTree(implant->GetDrillGuideVTK()));
    }
    for (TNerve *nerve : scene.nerves)
        nerves.push_back(MakeTree(nerve->GetVtkHandle()));
    struct Pair {
        TreeOf *a;
        TreeOf *b;
        vtkSmartPointer<vtkMatrix4x4> bToA;
    };
    std::vector<Pair> pairs;
    auto add = [&](TreeOf &a, TreeOf &b) {
        Pair pair{&a, &b, vtkSmartPointer<vtkMatrix4x4>::New()};
        vtkNew<vtkMatrix4x4> inverse;
        vtkMatrix4x4::Invert(a.pose, inverse);
        vtkMatrix4x4::Multiply4x4(inverse, b.pose, pair.bToA);
        pairs.push_back(pair);
    };
    for (std::size_t i = 0; i < models.size(); ++i) {
        add(jaw, guides[i]);
        for (TreeOf &nerve : nerves)
            add(nerve, models[i]);
        for (std::size_t j = i + 1; j < models.size(); ++j) {
            add(models[i], models[j]);
            add(guides[i], guides[j]);
        }
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (Pair &pair : pairs) {
            LeafPairs leaves{pair.a->mesh, pair.b->mesh, pair.bToA};
            pair.a->tree->IntersectWithOBBTree(pair.b->tree, pair.bToA, TestLeafPair, &leaves);
            hits += leaves.hit;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["pairs"] = double(pairs.size());
    state.counters["hits"] = hits;
}

void SaveLoad_Collection(benchmark::State &state)
{
    Scene &scene = TheScene();
    for (auto _ : state) {
        CXml document;
        scene.items.SaveToXml(document, QStringLiteral("COLLECTION_3D::"));
        TItem3DCollection loaded;
        loaded.LoadFromXml(document, QStringLiteral("COLLECTION_3D::"));
        benchmark::DoNotOptimize(loaded.GetCount());
        state.PauseTiming(); // the copies the load wrote go again, outside the timing
        for (int i = 0; i < loaded.GetCount(); ++i)
            if (auto *implant = dynamic_cast<TImplant *>(loaded.GetItem(i)))
                QFile::remove(implant->GetModelFileName());
        state.ResumeTiming();
    }
}

void SaveLoad_vtkXMLPolyData(benchmark::State &state)
{
    Scene &scene = TheScene();
    std::vector<vtkPolyData *> meshes{scene.jaw->GetRepresentation()->GetPolyData()};
    for (TImplant *implant : scene.implants)
        meshes.push_back(implant->GetModel()->GetPolyData());
    for (TNerve *nerve : scene.nerves)
        meshes.push_back(nerve->GetVtkHandle()->GetPolyData());
    for (auto _ : state) {
        for (vtkPolyData *mesh : meshes) {
            vtkNew<vtkXMLPolyDataWriter> writer;
            writer->SetInputData(mesh);
            writer->WriteToOutputStringOn();
            writer->Write();
            vtkNew<vtkXMLPolyDataReader> reader;
            reader->ReadFromInputStringOn();
            reader->SetInputString(writer->GetOutputString());
            reader->Update();
            benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfCells());
        }
    }
}

} // namespace

BENCHMARK(CheckCollisions_Collection)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCollisions_vtkOBBTreePairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveLoad_Collection)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLoad_vtkXMLPolyData)->Unit(benchmark::kMillisecond);

// Implants own widgets (their step buttons): a widget application, offscreen when no display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // No dialog may wait for a user here.
    ScopedModalResponder answers([](QDialog &dialog) { dialog.accept(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
