// Region filters: small particles, rim direction and the boolean union of all regions.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/carve/MeshBoolean.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <tbb/task_group.h>

#include <QString>

#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPoints.h>

namespace {
namespace region_filters_detail {
struct ParticleRecord {
    double First = 0.0;
    double Second = 0.0;
    int64_t Fingerprint = 0;
};
} // namespace region_filters_detail
} // namespace

double xPolyData::FilterSmallParticles(vtkPolyData *mesh, double threshold, bool useBooleanUnion, bool showProgress,
                                       const QString &text)
{
    using region_filters_detail::ParticleRecord;
    std::vector<vtkSmartPointer<xPolyData>> regions;
    SplitConnectedRegionsToList(mesh, regions, false);
    if (regions.empty())
        return 0.0;
    ResetToEmptyMesh(mesh);
    std::vector<ParticleRecord> records(regions.size());
    tbb::task_group group;
    for (size_t i = 0; i < regions.size(); ++i)
        group.run([&, i] {
            xPolyData *region = regions[i];
            const double area = ComputeSurfaceArea(region);
            ParticleRecord &r = records[i];
            r.Fingerprint = ComputeMeshHash(region);
            if (area > 10.0 * threshold) {
                r.First = r.Second = area;
            } else {
                vtkNew<vtkMassProperties> mass;
                mass->SetInputData(region);
                mass->Update();
                r.First = mass->GetVolume();
                r.Second = mass->GetSurfaceArea();
            }
        });
    group.wait();
    std::vector<xPolyData *> kept;
    double total = 0.0;
    for (auto &region : regions) {
        if (!region || !HasPolys(region))
            continue;
        const int64_t fingerprint = ComputeMeshHash(region);
        const ParticleRecord *record = nullptr;
        for (const ParticleRecord &r : records)
            if (r.Fingerprint == fingerprint) {
                record = &r;
                break;
            }
        if (!record || threshold > std::min(record->First, record->Second))
            continue;
        kept.push_back(region);
        total += record->First;
    }
    if (useBooleanUnion)
        UnionMeshes(kept, mesh, showProgress, text);
    else
        AppendMeshes(kept, mesh, false, false, false, true);
    return total;
}

void xPolyData::RemoveRegionsByRimDirection(vtkPolyData *mesh, vtkPolyData *output, const float *direction,
                                            float maxAngle)
{
    if (!mesh || !output || !direction)
        return;
    std::vector<vtkSmartPointer<xPolyData>> regions;
    SplitConnectedRegionsToList(mesh, regions, false);
    if (regions.size() < 2) {
        CopyPolyData(mesh, output, false, false);
        return;
    }
    std::vector<xPolyData *> kept;
    for (auto &region : regions) {
        vtkNew<xPolyData> loops;
        ExtractBoundaryLoops(region, loops);
        float n[3] = {0, 0, 0};
        std::vector<LineMeasure> lengths;
        GetLineLengths(loops, lengths);
        if (!lengths.empty()) {
            std::sort(lengths.begin(), lengths.end(),
                      [](const LineMeasure &a, const LineMeasure &b) { return a.second > b.second; });
            ExtractLine(loops, lengths[0].first, loops);
            float c[3];
            ComputeCentroid(loops->GetPoints(), c);
            PolylineNormal(loops->GetPoints(), c, n);
        }
        const float minus[3] = {-n[0], -n[1], -n[2]};
        const float a = std::min(AngleBetweenF(direction, minus), AngleBetweenF(direction, n));
        if (a <= maxAngle)
            kept.push_back(region);
    }
    if (kept.empty())
        CopyPolyData(mesh, output, false, false);
    else if (kept.size() == 1)
        CopyPolyData(kept[0], output, false, false);
    else
        AppendMeshes(kept, output, false, false, false, false);
}

void xPolyData::UnionOfRegions(vtkPolyData *mesh, vtkPolyData *output, bool showProgress, const QString &text)
{
    if (!HasPolys(mesh) || !output)
        return;
    std::vector<vtkSmartPointer<xPolyData>> regions;
    SplitConnectedRegionsToList(mesh, regions, false);
    std::vector<xPolyData *> list;
    for (auto &r : regions)
        list.push_back(r);
    UnionMeshes(list, output, showProgress, text);
}
