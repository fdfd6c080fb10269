#include "OrvanCAD/geodesic/gw_core/GW_Core.h"
#include "OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.h"
#include "OrvanCAD/geodesic/vtkFastMarchingGeodesicDistance.h"
#include "OrvanCAD/geodesic/xGeodesicDiagnostics.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace GW;

// Collects diagnostic lines for the lifetime of the object.
struct Diagnostics {
    std::vector<std::string> Lines;
    xGeodesicDiagnosticSink Previous;
    Diagnostics()
    {
        Previous = SetGeodesicDiagnosticSink([this](const std::string &l) { Lines.push_back(l); });
    }
    ~Diagnostics() { SetGeodesicDiagnosticSink(Previous); }
};

// Fills mesh with points and triangles in the filter's order and links it.
void Fill(GW_Mesh &mesh, const std::vector<std::array<double, 3>> &points,
          const std::vector<std::array<uint32_t, 3>> &triangles)
{
    mesh.ResizeVertices(static_cast<uint32_t>(points.size()));
    for (uint32_t i = 0; i < points.size(); ++i) {
        GW_Vertex *v = mesh.CreateVertex();
        v->Position = GW_Vector3D(points[i][0], points[i][1], points[i][2]);
        v->SetID(i);
        mesh.SetVertex(i, v);
    }
    mesh.ResizeFaces(static_cast<uint32_t>(triangles.size()));
    for (uint32_t j = 0; j < triangles.size(); ++j) {
        GW_Face *f = mesh.CreateFace();
        for (int k = 0; k < 3; ++k)
            f->SetVertex(mesh.GetVertex(triangles[j][k]), k);
        f->SetID(j);
        mesh.SetFace(j, f);
    }
    mesh.LinkFaceNeighbours();
}

// A fan of `count` triangles around vertex 0, closed when `closed` (ring of count
// vertices), else open (count + 1 ring vertices). The centre's own face is `own`.
void Fan(GW_Mesh &mesh, int count, bool closed)
{
    std::vector<std::array<double, 3>> p{{0, 0, 0}};
    const int ring = closed ? count : count + 1;
    const double sweep = closed ? 2 * M_PI : M_PI;
    for (int i = 0; i < ring; ++i) {
        const double a = sweep * i / (closed ? count : count);
        p.push_back({std::cos(a), std::sin(a), 0});
    }
    std::vector<std::array<uint32_t, 3>> t;
    for (int i = 0; i < count; ++i)
        t.push_back({0, static_cast<uint32_t>(1 + i), static_cast<uint32_t>(1 + (i + 1) % ring)});
    Fill(mesh, p, t);
}

std::vector<GW_Face *> FacesAround(GW_Vertex *v)
{
    std::vector<GW_Face *> out;
    for (auto it = v->FacesBegin(); it != v->FacesEnd() && out.size() < 200; ++it)
        out.push_back(*it);
    return out;
}

std::vector<uint32_t> VerticesAround(GW_Vertex *v)
{
    std::vector<uint32_t> out;
    for (auto it = v->VerticesBegin(); it != v->VerticesEnd() && out.size() < 200; ++it)
        out.push_back((*it)->GetID());
    return out;
}

TEST(GW_CoreTest, ReferenceCountsAndResizing)
{
    Diagnostics diagnostics;
    EXPECT_FALSE(GW_SmartCounter::ReleaseReference(nullptr));
    auto *v = new GW_Vertex;
    v->AddReference();
    EXPECT_TRUE(GW_SmartCounter::ReleaseReference(v)); // count 1: destroyed

    GW_Mesh mesh;
    Fan(mesh, 6, true);
    GW_Vertex *kept = mesh.GetVertex(0);
    EXPECT_EQ(kept->GetReferenceCounter(), 7); // the mesh and six faces
    // Shrinking the faces releases exactly the dropped ones and their vertex references.
    mesh.ResizeFaces(2);
    EXPECT_EQ(kept->GetReferenceCounter(), 3);
    EXPECT_EQ(mesh.GetVertex(6)->GetReferenceCounter(), 1);
    mesh.ResizeVertices(10);
    EXPECT_EQ(mesh.GetNbrVertex(), 10u);
    EXPECT_EQ(mesh.GetVertex(9), nullptr);
    // Out-of-range access is reported and skipped.
    EXPECT_EQ(mesh.GetVertex(10), nullptr);
    mesh.SetVertex(12, new GW_Vertex); // reported; the vertex is not stored
    EXPECT_EQ(diagnostics.Lines.size(), 2u);
    EXPECT_EQ(diagnostics.Lines[0], "Error in file src/OrvanCAD/geodesic/gw_core/GW_Mesh.inl line 215.");
    EXPECT_TRUE(diagnostics.Lines.back().rfind("Error in file ", 0) == 0);
}

TEST(GW_CoreTest, SlotsAndNeighbourLinks)
{
    GW_Mesh mesh;
    // Two triangles sharing the edge (1, 2).
    Fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
    GW_Face *a = mesh.GetFace(0), *b = mesh.GetFace(1);
    EXPECT_EQ(a->GetFaceNeighbour(0), b); // opposite vertex 0
    EXPECT_EQ(b->GetFaceNeighbour(2), a); // opposite vertex 3
    EXPECT_EQ(a->GetFaceNeighbour(1), nullptr);
    EXPECT_EQ(a->GetFaceNeighbour(2), nullptr);
    EXPECT_EQ(a->ThirdVertex(mesh.GetVertex(1), mesh.GetVertex(2)), mesh.GetVertex(0));
    EXPECT_EQ(a->OppositeSlot(mesh.GetVertex(2), mesh.GetVertex(1)), 0);
    // a missing, or b not beside a: slot 0.
    EXPECT_EQ(a->OppositeSlot(mesh.GetVertex(3), mesh.GetVertex(1)), 0);
    EXPECT_EQ(a->NeighbourOpposite(mesh.GetVertex(3)), nullptr);

    // A single triangle: no neighbours, each vertex sees one face and two vertices.
    GW_Mesh single;
    Fill(single, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(single.GetFace(0)->GetFaceNeighbour(static_cast<int>(i)), nullptr);
        EXPECT_EQ(FacesAround(single.GetVertex(i)).size(), 1u);
        const auto ring = VerticesAround(single.GetVertex(i));
        EXPECT_EQ(std::set<uint32_t>(ring.begin(), ring.end()).size(), 2u);
        EXPECT_EQ(ring.size(), 2u);
    }
}

TEST(GW_CoreTest, IteratorsWalkInteriorAndBoundaryFans)
{
    struct Case {
        int faces;
        bool closed;
        uint32_t ownFace; // which face the centre calls its own
    };
    for (const Case c : {Case{6, true, 0}, Case{6, true, 3}, Case{5, false, 0}, Case{5, false, 2}, Case{5, false, 4},
                         Case{19, false, 9}}) {
        GW_Mesh mesh;
        Fan(mesh, c.faces, c.closed);
        GW_Vertex *centre = mesh.GetVertex(0);
        centre->SetFace(mesh.GetFace(c.ownFace));
        const auto faces = FacesAround(centre);
        EXPECT_EQ(faces.size(), static_cast<size_t>(c.faces)) << c.faces << c.closed << c.ownFace;
        EXPECT_EQ(std::set<GW_Face *>(faces.begin(), faces.end()).size(), faces.size());
        const auto ring = VerticesAround(centre);
        const size_t expected = c.closed ? c.faces : c.faces + 1;
        EXPECT_EQ(ring.size(), expected) << c.faces << c.closed << c.ownFace;
        EXPECT_EQ(std::set<uint32_t>(ring.begin(), ring.end()).size(), expected);
        EXPECT_EQ(std::set<uint32_t>(ring.begin(), ring.end()).count(0u), 0u);
    }
    // Equality ignores the step count; the end iterator is all null.
    GW_Mesh mesh;
    Fan(mesh, 6, true);
    auto it = mesh.GetVertex(0)->FacesBegin();
    EXPECT_EQ(it, GW_FaceIterator(*it, mesh.GetVertex(0), it.GetDirection(), 7));
    EXPECT_EQ(GW_Vertex().FacesBegin(), GW_FaceIterator());
}

TEST(GW_CoreTest, LongBoundaryRewindIsReportedAndEnds)
{
    Diagnostics diagnostics;
    GW_Mesh mesh;
    Fan(mesh, 24, false);
    GW_Vertex *centre = mesh.GetVertex(0);
    centre->SetFace(mesh.GetFace(10));
    const auto faces = FacesAround(centre);
    // Own face down to one boundary (faces 10 .. 0 or 10 .. 23), then the rewind fails.
    EXPECT_TRUE(faces.size() == 11u || faces.size() == 14u) << faces.size();
    ASSERT_EQ(diagnostics.Lines.size(), 1u);
    EXPECT_EQ(diagnostics.Lines[0].rfind("Error in file ", 0), 0u);
}

TEST(GW_CoreTest, AssignCopiesTopologyAndPickRandomVertex)
{
    GW_Mesh mesh;
    Fan(mesh, 6, true);
    mesh.GetVertex(3)->Position = GW_Vector3D(4, 5, 6);
    GW_GeodesicMesh copy;
    copy.Assign(mesh);
    ASSERT_EQ(copy.GetNbrVertex(), 7u);
    ASSERT_EQ(copy.GetNbrFace(), 6u);
    EXPECT_NE(dynamic_cast<GW_GeodesicVertex *>(copy.GetVertex(0)), nullptr);
    EXPECT_EQ(copy.GetVertex(3)->Position, GW_Vector3D(4, 5, 6));
    for (uint32_t j = 0; j < 6; ++j)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(copy.GetFace(j)->GetVertex(k)->GetID(), mesh.GetFace(j)->GetVertex(k)->GetID());
            GW_Face *n = mesh.GetFace(j)->GetFaceNeighbour(k);
            EXPECT_EQ(copy.GetFace(j)->GetFaceNeighbour(k), n ? copy.GetFace(n->GetID()) : nullptr);
        }
    EXPECT_EQ(FacesAround(copy.GetVertex(0)).size(), 6u);

    // Fewer than 10 vertices: no attempt is made.
    EXPECT_EQ(copy.PickRandomVertex(), nullptr);
    GW_GeodesicMesh big;
    Fan(big, 30, true);
    GW_Vertex *picked = big.PickRandomVertex();
    ASSERT_NE(picked, nullptr);
    EXPECT_NE(picked->GetFace(), nullptr);
    for (uint32_t i = 0; i < big.GetNbrVertex(); ++i)
        static_cast<GW_GeodesicVertex *>(big.GetVertex(i))->State = GW_GeodesicVertex::Dead;
    EXPECT_EQ(big.PickRandomVertex(true), nullptr);
    EXPECT_NE(big.PickRandomVertex(false), nullptr);
}

TEST(GW_GeodesicMeshTest, SeedsResetAndFronts)
{
    GW_GeodesicMesh mesh;
    Fan(mesh, 6, true);
    auto *a = mesh.GetGeodesicVertex(1), *b = mesh.GetGeodesicVertex(4);
    mesh.AddSeedVertex(a);
    mesh.AddSeedVertex(b);
    EXPECT_TRUE(mesh.IsMarchingBegun());
    for (auto *s : {a, b}) {
        EXPECT_EQ(s->State, GW_GeodesicVertex::Open);
        EXPECT_EQ(s->Distance, 0.0);
        EXPECT_EQ(s->Front, s);
    }
    int dead = 0;
    mesh.SetDeadCallback([](GW_GeodesicVertex &) {});
    while (!mesh.MarchStep())
        ++dead;
    EXPECT_TRUE(mesh.IsMarchingFinished());
    // The two fronts meet at the centre and at the ring vertices between the seeds.
    auto *centre = mesh.GetGeodesicVertex(0);
    EXPECT_NE(centre->Front2, nullptr);
    EXPECT_NE(centre->Front2, centre->Front);
    mesh.ResetMarching();
    EXPECT_TRUE(mesh.IsHeapEmpty());
    EXPECT_TRUE(mesh.IsMarchingFinished()); // flags stay
    for (uint32_t i = 0; i < mesh.GetNbrVertex(); ++i) {
        auto *v = mesh.GetGeodesicVertex(i);
        EXPECT_EQ(v->State, GW_GeodesicVertex::Far);
        EXPECT_EQ(v->Distance, 1e9);
        EXPECT_EQ(v->Front, nullptr);
        EXPECT_EQ(v->Front2, nullptr);
        EXPECT_EQ(v->Distance2, 1e9);
    }
}

// Exposes the array helper of the base filter.
class ArrayProbe : public vtkFastMarchingGeodesicDistance
{
public:
    static ArrayProbe *New();
    vtkFloatArray *Array(vtkPolyData *pd) { return GetOrCreateDistanceArray(pd); }
};
vtkStandardNewMacro(ArrayProbe);

TEST(vtkPolyDataGeodesicDistanceTest, SeedsNamesAndTheDistanceArray)
{
    vtkNew<ArrayProbe> f;
    f->GlobalWarningDisplayOff();
    EXPECT_EQ(f->vtkPolyDataGeodesicDistance::Compute(), 0);
    vtkNew<vtkIdList> empty;
    f->SetSeeds(empty);
    EXPECT_EQ(f->vtkPolyDataGeodesicDistance::Compute(), 0);
    const vtkMTimeType t = f->GetMTime();
    f->SetSeeds(empty);
    EXPECT_EQ(f->GetMTime(), t);
    empty->InsertNextId(3);
    EXPECT_EQ(f->vtkPolyDataGeodesicDistance::Compute(), 1);

    vtkNew<vtkPolyData> pd;
    vtkNew<vtkPoints> pts;
    pts->SetNumberOfPoints(4);
    pd->SetPoints(pts);
    EXPECT_EQ(f->Array(pd), nullptr); // no name
    vtkNew<vtkIntArray> ints;
    ints->SetName("D");
    ints->SetNumberOfTuples(4);
    pd->GetPointData()->AddArray(ints);
    f->SetFieldDataName("D");
    EXPECT_EQ(f->Array(pd), nullptr);
    f->SetFieldDataName("E");
    vtkFloatArray *e = f->Array(pd);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetNumberOfTuples(), 4);
    EXPECT_EQ(pd->GetPointData()->GetScalars(), e);
    vtkNew<vtkFloatArray> other;
    other->SetName("F");
    pd->GetPointData()->SetScalars(other);
    f->SetFieldDataName("G");
    f->Array(pd);
    EXPECT_EQ(pd->GetPointData()->GetScalars(), other); // active scalars kept
}

} // namespace
