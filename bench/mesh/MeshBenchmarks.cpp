// Normals, connected regions and splitting on a mesh of about one million triangles
// (a wavy grid plus 1000 small particles), each beside the nearest VTK filter on the
// same mesh.
#include "OrvanCAD/mesh/xPolyData.h"

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkPolyDataNormals.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

vtkSmartPointer<xPolyData> BuildMesh()
{
    const int grid = 705; // 2 * 704 * 704 = 991232 triangles
    std::vector<float> xyz;
    std::vector<vtkIdType> tris;
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i)
            xyz.insert(xyz.end(), {0.1f * i, 0.1f * j, 0.5f * std::sin(0.05f * i) * std::cos(0.07f * j)});
    for (int j = 0; j + 1 < grid; ++j)
        for (int i = 0; i + 1 < grid; ++i) {
            const vtkIdType a = j * grid + i, b = a + 1, c = a + grid, d = c + 1;
            tris.insert(tris.end(), {a, b, d, a, d, c});
        }
    const float tet[12] = {0, 0, 0, 0.05f, 0, 0, 0, 0.05f, 0, 0, 0, 0.05f};
    const vtkIdType faces[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    for (int p = 0; p < 1000; ++p) {
        const vtkIdType base = static_cast<vtkIdType>(xyz.size() / 3);
        for (int k = 0; k < 4; ++k)
            xyz.insert(xyz.end(),
                       {tet[3 * k] + 0.07f * (p % 100), tet[3 * k + 1] + 0.7f * (p / 100), tet[3 * k + 2] + 5});
        for (vtkIdType f : faces)
            tris.push_back(base + f);
    }
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(xyz.size() / 3));
    std::memcpy(points->GetVoidPointer(0), xyz.data(), xyz.size() * sizeof(float));
    mesh->SetPoints(points);
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(tris.size() / 3));
    std::memcpy(xTriangleCells(cells).Data(), tris.data(), tris.size() * sizeof(vtkIdType));
    mesh->SetPolys(cells);
    return mesh;
}

xPolyData *Mesh()
{
    static vtkSmartPointer<xPolyData> mesh = BuildMesh();
    return mesh;
}

void BM_Normals_MeshLibrary(benchmark::State &state)
{
    for (auto _ : state)
        xPolyData::ComputeNormalsFast(Mesh(), false);
    state.counters["triangles"] = static_cast<double>(Mesh()->GetNumberOfPolys());
}

void BM_Normals_vtkPolyDataNormals(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkPolyDataNormals> normals;
        normals->SetInputData(Mesh());
        normals->SplittingOff();
        normals->ConsistencyOff();
        normals->ComputeCellNormalsOn();
        normals->Update();
        benchmark::DoNotOptimize(normals->GetOutput());
    }
}

void BM_Regions_MeshLibrary(benchmark::State &state)
{
    std::vector<vtkIdType> ids(static_cast<size_t>(Mesh()->GetNumberOfPolys()));
    for (auto _ : state) {
        std::vector<std::pair<int, float>> records;
        xPolyData::LabelConnectedRegions(Mesh(), ids.data(), &records, nullptr);
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_Regions_vtkPolyDataConnectivityFilter(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkPolyDataConnectivityFilter> connectivity;
        connectivity->SetInputData(Mesh());
        connectivity->SetExtractionModeToAllRegions();
        connectivity->ColorRegionsOn();
        connectivity->Update();
        benchmark::DoNotOptimize(connectivity->GetNumberOfExtractedRegions());
    }
}

void BM_Split_MeshLibrary(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<vtkSmartPointer<xPolyData>> parts;
        xPolyData::SplitConnectedRegionsToList(Mesh(), parts, false);
        benchmark::DoNotOptimize(parts.data());
        state.counters["regions"] = static_cast<double>(parts.size());
    }
}

} // namespace

BENCHMARK(BM_Normals_MeshLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normals_vtkPolyDataNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regions_MeshLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regions_vtkPolyDataConnectivityFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split_MeshLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
