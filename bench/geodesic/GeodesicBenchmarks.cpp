// Building and linking the geodesic mesh of a 500 000-triangle sphere, beside building
// OpenMesh's triangle mesh from the same arrays.
#include "OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <array>
#include <vector>

namespace {

struct Arrays {
    std::vector<float> Points;
    std::vector<std::array<uint32_t, 3>> Triangles;
};

// About 500 000 triangles.
const Arrays &Sphere()
{
    static const Arrays arrays = [] {
        vtkNew<vtkSphereSource> source;
        source->SetThetaResolution(710);
        source->SetPhiResolution(354);
        source->SetOutputPointsPrecision(0);
        source->Update();
        vtkPolyData *pd = source->GetOutput();
        Arrays a;
        for (vtkIdType i = 0; i < pd->GetNumberOfPoints(); ++i) {
            double p[3];
            pd->GetPoint(i, p);
            a.Points.insert(a.Points.end(), {float(p[0]), float(p[1]), float(p[2])});
        }
        vtkIdType n;
        const vtkIdType *ids;
        for (pd->GetPolys()->InitTraversal(); pd->GetPolys()->GetNextCell(n, ids);)
            if (n == 3)
                a.Triangles.push_back({uint32_t(ids[0]), uint32_t(ids[1]), uint32_t(ids[2])});
        return a;
    }();
    return arrays;
}

void BM_GeodesicMeshBuildAndLink(benchmark::State &state)
{
    const Arrays &a = Sphere();
    for (auto _ : state) {
        GW::GW_GeodesicMesh mesh;
        const auto nv = static_cast<uint32_t>(a.Points.size() / 3);
        mesh.ResizeVertices(nv);
        for (uint32_t i = 0; i < nv; ++i) {
            GW::GW_Vertex *v = mesh.CreateVertex();
            v->Position = GW::GW_Vector3D(a.Points[3 * i], a.Points[3 * i + 1], a.Points[3 * i + 2]);
            v->SetID(i);
            mesh.SetVertex(i, v);
        }
        mesh.ResizeFaces(static_cast<uint32_t>(a.Triangles.size()));
        for (uint32_t j = 0; j < a.Triangles.size(); ++j) {
            GW::GW_Face *f = mesh.CreateFace();
            for (int k = 0; k < 3; ++k)
                f->SetVertex(mesh.GetVertex(a.Triangles[j][k]), k);
            f->SetID(j);
            mesh.SetFace(j, f);
        }
        mesh.LinkFaceNeighbours();
        benchmark::DoNotOptimize(mesh.GetFace(0)->GetFaceNeighbour(0));
    }
    state.counters["triangles"] = static_cast<double>(a.Triangles.size());
}
BENCHMARK(BM_GeodesicMeshBuildAndLink)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenMeshBuild(benchmark::State &state)
{
    using Mesh = OpenMesh::TriMesh_ArrayKernelT<>;
    const Arrays &a = Sphere();
    for (auto _ : state) {
        Mesh mesh;
        const size_t nv = a.Points.size() / 3;
        std::vector<Mesh::VertexHandle> handles(nv);
        for (size_t i = 0; i < nv; ++i)
            handles[i] = mesh.add_vertex(Mesh::Point(a.Points[3 * i], a.Points[3 * i + 1], a.Points[3 * i + 2]));
        for (const auto &t : a.Triangles)
            mesh.add_face(handles[t[0]], handles[t[1]], handles[t[2]]);
        benchmark::DoNotOptimize(mesh.n_faces());
    }
    state.counters["triangles"] = static_cast<double>(a.Triangles.size());
}
BENCHMARK(BM_OpenMeshBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
