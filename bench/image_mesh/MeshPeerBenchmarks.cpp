// The library's mesh beside established peers: building a Mesh of about 500k triangles
// against building an OpenMesh TriMesh from the same arrays, and seeded distances on a
// mesh of about 500k vertices against Boost Graph's Dijkstra from a super-source joined
// to the seeds. Each runs three times and reports the median: the first run of a fresh
// process pays for growing the heap.
#include "OrvanView/ImageMesh/SeededDistances.h"
#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <benchmark/benchmark.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <map>
#include <memory>
#include <vector>

namespace {

vtkPolyData *Scan(int resolution)
{
    static std::map<int, vtkSmartPointer<vtkPolyData>> cache;
    auto &pd = cache[resolution];
    if (!pd) {
        vtkNew<vtkSphereSource> s;
        s->SetRadius(20);
        s->SetThetaResolution(resolution);
        s->SetPhiResolution(resolution);
        s->SetOutputPointsPrecision(0);
        s->Update();
        pd = vtkSmartPointer<vtkPolyData>::New();
        pd->SetPoints(s->GetOutput()->GetPoints());
        pd->SetPolys(s->GetOutput()->GetPolys());
    }
    return pd;
}

void BM_MeshBuild500k_Ours(benchmark::State &state)
{
    vtkPolyData *pd = Scan(502);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared<Mesh>(pd));
    state.counters["triangles"] = static_cast<double>(pd->GetNumberOfPolys());
}

void BM_MeshBuild500k_OpenMesh(benchmark::State &state)
{
    using TriMesh = OpenMesh::TriMesh_ArrayKernelT<>;
    vtkPolyData *pd = Scan(502);
    for (auto _ : state) {
        TriMesh mesh;
        std::vector<TriMesh::VertexHandle> v;
        v.reserve(static_cast<size_t>(pd->GetNumberOfPoints()));
        for (vtkIdType i = 0; i < pd->GetNumberOfPoints(); ++i) {
            const double *p = pd->GetPoint(i);
            v.push_back(mesh.add_vertex(
                TriMesh::Point(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]))));
        }
        vtkIdType npts;
        const vtkIdType *ids;
        for (pd->GetPolys()->InitTraversal(); pd->GetPolys()->GetNextCell(npts, ids);)
            mesh.add_face(v[static_cast<size_t>(ids[0])], v[static_cast<size_t>(ids[1])],
                          v[static_cast<size_t>(ids[2])]);
        mesh.request_face_normals();
        mesh.request_vertex_normals();
        mesh.update_normals();
        benchmark::DoNotOptimize(mesh.n_faces());
    }
}

std::vector<bool> Seeds(size_t n)
{
    std::vector<bool> seeds(n, false);
    for (size_t i = 0; i < n; i += 50000)
        seeds[i] = true;
    return seeds;
}

void BM_SeededDistances500k_Ours(benchmark::State &state)
{
    auto mesh = std::make_shared<Mesh>(Scan(710));
    const auto seeds = Seeds(mesh->vertices.size());
    mesh->GetVertexNeighbours();
    for (auto _ : state)
        benchmark::DoNotOptimize(SeededDistances(mesh, seeds, -1));
    state.counters["vertices"] = static_cast<double>(mesh->vertices.size());
}

void BM_SeededDistances500k_BoostDijkstra(benchmark::State &state)
{
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, float>>;
    auto mesh = std::make_shared<Mesh>(Scan(710));
    const auto seeds = Seeds(mesh->vertices.size());
    const auto neighbours = mesh->GetVertexNeighbours();
    const size_t n = mesh->vertices.size();
    Graph g(n + 1); // vertex n: the super-source
    for (size_t u = 0; u < n; ++u)
        for (int e : neighbours[u])
            if (static_cast<size_t>(e) > u)
                boost::add_edge(
                    u, static_cast<size_t>(e),
                    Distance3f(mesh->vertices[u]->position, mesh->vertices[static_cast<size_t>(e)]->position), g);
    for (size_t s = 0; s < n; ++s)
        if (seeds[s])
            boost::add_edge(n, s, 0.0f, g);
    std::vector<float> d(n + 1);
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(g, n, boost::distance_map(d.data()));
        benchmark::DoNotOptimize(d.data());
    }
}

} // namespace

BENCHMARK(BM_MeshBuild500k_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MeshBuild500k_OpenMesh)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SeededDistances500k_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SeededDistances500k_BoostDijkstra)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
