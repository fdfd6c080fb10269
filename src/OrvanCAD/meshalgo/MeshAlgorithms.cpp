#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/core/xLambdaProgress.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"
#include "OrvanCAD/vtk/xCellArrayView.h"
#include "OrvanCAD/vtk/xTransform.h"

#include <vtkAppendPolyData.h>
#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCubeSource.h>
#include <vtkCleanPolyData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {
namespace mesh_algorithms_detail {

bool HasPolysLocal(vtkPolyData *m)
{
    return m && m->GetNumberOfPoints() > 0 && m->GetNumberOfPolys() > 0;
}
bool HasLinesLocal(vtkPolyData *m)
{
    return m && m->GetNumberOfPoints() > 0 && m->GetNumberOfLines() > 0;
}

const float *FloatPoints(vtkPolyData *m)
{
    if (!m || !m->GetPoints() || m->GetPoints()->GetDataType() != VTK_FLOAT)
        return nullptr;
    return static_cast<const float *>(m->GetPoints()->GetVoidPointer(0));
}

float Distance(const float *a, const float *b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

uint64_t EdgeKey(vtkIdType a, vtkIdType b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b);
}

struct CoordKey {
    float x, y, z;
    bool operator==(const CoordKey &o) const { return x == o.x && y == o.y && z == o.z; }
};

} // namespace mesh_algorithms_detail
} // namespace

using namespace mesh_algorithms_detail;

void CopyPolyData(vtkPolyData *source, vtkPolyData *target, bool linesMode, bool copyAttributes)
{
    if (!source || !target || source == target)
        return;
    target->SetVerts(vtkNew<vtkCellArray>());
    target->SetLines(vtkNew<vtkCellArray>());
    target->SetPolys(vtkNew<vtkCellArray>());
    target->SetStrips(vtkNew<vtkCellArray>());
    target->DeleteCells();
    target->GetPointData()->Initialize();
    target->GetCellData()->Initialize();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    if (source->GetPoints() && source->GetNumberOfPoints() > 0)
        points->DeepCopy(source->GetPoints());
    if (points->GetDataType() != VTK_FLOAT) {
        vtkNew<vtkPoints> f;
        f->SetDataTypeToFloat();
        f->SetNumberOfPoints(points->GetNumberOfPoints());
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
            f->SetPoint(i, points->GetPoint(i));
        target->SetPoints(f);
    } else {
        target->SetPoints(points);
    }
    vtkNew<vtkCellArray> cells;
    vtkCellArray *from = linesMode ? source->GetLines() : source->GetPolys();
    if (from)
        cells->DeepCopy(from);
    if (linesMode)
        target->SetLines(cells);
    else
        target->SetPolys(cells);
    if (copyAttributes) {
        target->GetPointData()->DeepCopy(source->GetPointData());
        target->GetCellData()->DeepCopy(source->GetCellData());
    }
    target->Modified();
}

void CopyMesh(vtkPointSet *source, vtkPolyData *target, bool linesMode, bool copyAttributes)
{
    auto *poly = vtkPolyData::SafeDownCast(source);
    if (!poly || !target || poly == target)
        return;
    CopyPolyData(poly, target, linesMode, copyAttributes);
}

void CopyLines(vtkPolyData *source, vtkPolyData *target)
{
    if (source && target && source != target)
        CopyPolyData(source, target, true, false);
}

namespace {
namespace mesh_algorithms_detail {
// Runs work under the modal busy dialog with the caption, or directly.
void RunMaybeWithProgress(const std::function<void()> &work, bool showProgress, const QString &caption)
{
    if (showProgress)
        xProgressBar::RunModal(std::make_unique<xLambdaProgress>(work), caption, false, true);
    else
        work();
}
} // namespace mesh_algorithms_detail
} // namespace

void CleanPolyData(vtkPolyData *source, vtkPolyData *target, bool linesMode, bool copyAttributes, bool showProgress,
                   const QString &caption)
{
    if (!source)
        return;
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputData(source);
    clean->PointMergingOn();
    clean->ToleranceIsAbsoluteOff();
    clean->SetTolerance(1e-6);
    RunMaybeWithProgress([&] { clean->Update(); }, showProgress, caption);
    vtkSmartPointer<vtkPolyData> out = clean->GetOutput();
    clean->SetInputData(nullptr); // lets an in-place target be rewritten safely
    if (target && target != out)
        CopyPolyData(out, target, linesMode, copyAttributes);
}

void StaticCleanPolyData(vtkPolyData *source, vtkPolyData *target, bool linesMode, bool copyAttributes,
                         bool showProgress, const QString &caption)
{
    if (!source)
        return;
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    clean->SetInputData(source);
    clean->ToleranceIsAbsoluteOff();
    clean->SetTolerance(1e-6);
    RunMaybeWithProgress([&] { clean->Update(); }, showProgress, caption);
    vtkSmartPointer<vtkPolyData> out = clean->GetOutput();
    clean->SetInputData(nullptr);
    if (target && target != out)
        CopyPolyData(out, target, linesMode, copyAttributes);
}

void CleanMesh(vtkPointSet *source, vtkPolyData *target, bool linesMode, bool copyAttributes, bool showProgress,
               const QString &caption)
{
    CleanPolyData(vtkPolyData::SafeDownCast(source), target, linesMode, copyAttributes, showProgress, caption);
}

void AppendMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, bool linesMode, bool noClean,
                  bool copyAttributes, bool staticClean)
{
    meshes.erase(std::remove_if(meshes.begin(), meshes.end(),
                                [&](vtkPolyData *m) { return linesMode ? !HasLinesLocal(m) : !HasPolysLocal(m); }),
                 meshes.end());
    if (meshes.empty() || !target)
        return;
    if (meshes.size() == 1) {
        CopyPolyData(meshes[0], target, linesMode, copyAttributes);
        return;
    }
    vtkNew<vtkAppendPolyData> append;
    for (vtkPolyData *m : meshes)
        append->AddInputData(m);
    append->Update();
    vtkSmartPointer<vtkPolyData> result = append->GetOutput();
    if (!noClean) {
        if (staticClean) {
            vtkNew<orvan::vtkStaticCleanPolyData> clean;
            clean->SetInputData(result);
            clean->SetTolerance(0.0);
            clean->SetAbsoluteTolerance(0.0);
            clean->ToleranceIsAbsoluteOn();
            clean->Update();
            result = clean->GetOutput();
        } else {
            vtkNew<vtkCleanPolyData> clean;
            clean->SetInputData(result);
            clean->PointMergingOn();
            clean->SetTolerance(1e-6);
            clean->Update();
            result = clean->GetOutput();
        }
    }
    vtkNew<vtkPolyData> copy; // the inputs may include the target
    copy->ShallowCopy(result);
    CopyPolyData(copy, target, linesMode, copyAttributes);
}

void TransformMesh(vtkPolyData *mesh, vtkTransform *transform, bool inverse)
{
    if (!mesh || !transform || !mesh->GetPoints() || mesh->GetNumberOfPoints() == 0)
        return;
    vtkPoints *pts = mesh->GetPoints();
    if (inverse)
        transform->Inverse();
    transform->Update();
    double m[16];
    vtkMatrix4x4::DeepCopy(m, transform->GetMatrix());
    if (inverse)
        transform->Inverse();
    if (pts->GetDataType() == VTK_FLOAT) {
        xTransform::MapPointsInPlace(static_cast<float *>(pts->GetVoidPointer(0)), pts->GetNumberOfPoints(), m);
    } else {
        for (vtkIdType i = 0; i < pts->GetNumberOfPoints(); ++i) {
            double p[3], q[3];
            pts->GetPoint(i, p);
            for (int r = 0; r < 3; ++r)
                q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
            pts->SetPoint(i, q);
        }
    }
    pts->Modified();
}

void MakeBoxMesh(vtkPolyData *mesh, const double bounds[6])
{
    if (!mesh)
        return;
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    CopyPolyData(triangles->GetOutput(), mesh, false, false);
}

void MakeBoxMesh(vtkPolyData *mesh, const float bounds[6])
{
    const double widened[6] = {bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]};
    MakeBoxMesh(mesh, widened);
}

void SetPolylineFromPoints(vtkPolyData *mesh, bool closed)
{
    if (!mesh || mesh->GetNumberOfPoints() <= 1)
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> conn(static_cast<size_t>(n + (closed ? 1 : 0)));
    for (vtkIdType i = 0; i < n; ++i)
        conn[static_cast<size_t>(i)] = i;
    if (closed)
        conn.back() = 0;
    const vtkIdType size = static_cast<vtkIdType>(conn.size());
    mesh->SetLines(xNewCellArray({0, size}, std::move(conn)));
}

float AverageEdgeLength(vtkPolyData *mesh, bool uniqueEdges)
{
    if (!HasPolysLocal(mesh))
        return 0.0f;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = FloatPoints(mesh);
    if (!tris.IsValid() || !pts)
        return 0.0f;
    const vtkIdType n = tris.GetNumberOfTriangles();
    if (!uniqueEdges) {
        const double sum = parallel_reduce::BlockedSum(
            n, 0.0,
            [&](vtkIdType b, vtkIdType e) {
                double s = 0.0;
                for (vtkIdType c = b; c < e; ++c) {
                    const vtkIdType *t = tris[c];
                    const float *p0 = pts + 3 * t[0], *p1 = pts + 3 * t[1], *p2 = pts + 3 * t[2];
                    s += (Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p0)) / 3.0f;
                }
                return s;
            },
            [](double &a, double b) { a += b; });
        return static_cast<float>(sum / static_cast<double>(n));
    }
    FlatHashMap<uint64_t, char> edges;
    edges.reserve(static_cast<size_t>(3 * n / 2 + 1));
    double sum = 0.0;
    for (vtkIdType c = 0; c < n; ++c) {
        const vtkIdType *t = tris[c];
        for (int k = 0; k < 3; ++k) {
            const vtkIdType a = t[k], b = t[(k + 1) % 3];
            if (edges.emplace(EdgeKey(a, b), 1).second)
                sum += Distance(pts + 3 * a, pts + 3 * b);
        }
    }
    return edges.size() ? static_cast<float>(sum / static_cast<double>(edges.size())) : 0.0f;
}

double ComputeSurfaceArea(vtkPolyData *mesh)
{
    if (!HasPolysLocal(mesh))
        return 0.0;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = FloatPoints(mesh);
    if (!tris.IsValid() || !pts)
        return 0.0;
    return parallel_reduce::BlockedSum(
        tris.GetNumberOfTriangles(), 0.0,
        [&](vtkIdType b, vtkIdType e) {
            double s = 0.0;
            for (vtkIdType c = b; c < e; ++c) {
                const vtkIdType *t = tris[c];
                const float *p0 = pts + 3 * t[0], *p1 = pts + 3 * t[1], *p2 = pts + 3 * t[2];
                const double u[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
                const double v[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1], double(p2[2]) - p0[2]};
                const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2],
                             z = u[0] * v[1] - u[1] * v[0];
                s += 0.5 * std::sqrt(x * x + y * y + z * z);
            }
            return s;
        },
        [](double &a, double b) { a += b; });
}

vtkIdType FindClosestSegment(vtkPolyData *segments, const float *point, float *distance)
{
    if (!HasLinesLocal(segments) || !point)
        return -1;
    const float *pts = FloatPoints(segments);
    xCellArrayView lines(segments->GetLines());
    if (!pts || !lines.IsValid())
        return -1;
    auto best = parallel_reduce::ParallelArgMin(lines.GetNumberOfCells(), [&](vtkIdType c) {
        if (lines.GetCellSize(c) < 2)
            return std::numeric_limits<float>::quiet_NaN();
        const vtkIdType *ids = lines.GetCellIds(c);
        return 0.5f * (Distance(pts + 3 * ids[0], point) + Distance(pts + 3 * ids[1], point));
    });
    if (best.Index >= 0 && distance)
        *distance = best.Value;
    return best.Index;
}

void ExtractBoundaryLoops(vtkPolyData *mesh, vtkPolyData *output)
{
    if (!output || !HasPolysLocal(mesh))
        return;
    xCellArrayView polys(mesh->GetPolys());
    FlatHashMap<uint64_t, int> counts;
    counts.reserve(static_cast<size_t>(polys.GetNumberOfCells() * 2));
    for (vtkIdType c = 0; c < polys.GetNumberOfCells(); ++c) {
        const vtkIdType n = polys.GetCellSize(c);
        const vtkIdType *ids = polys.GetCellIds(c);
        for (vtkIdType k = 0; k < n; ++k)
            ++counts[EdgeKey(ids[k], ids[(k + 1) % n])];
    }
    // directed boundary edges, chained from their start points
    std::vector<std::pair<vtkIdType, vtkIdType>> edges;
    for (vtkIdType c = 0; c < polys.GetNumberOfCells(); ++c) {
        const vtkIdType n = polys.GetCellSize(c);
        const vtkIdType *ids = polys.GetCellIds(c);
        for (vtkIdType k = 0; k < n; ++k)
            if (counts[EdgeKey(ids[k], ids[(k + 1) % n])] == 1)
                edges.emplace_back(ids[k], ids[(k + 1) % n]);
    }
    std::vector<std::pair<vtkIdType, vtkIdType>> sorted = std::move(edges);
    std::sort(sorted.begin(), sorted.end());
    std::vector<char> used(sorted.size(), 0);
    auto findFrom = [&](vtkIdType a) -> vtkIdType {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(a, vtkIdType(-1)));
        for (; it != sorted.end() && it->first == a; ++it)
            if (!used[static_cast<size_t>(it - sorted.begin())])
                return static_cast<vtkIdType>(it - sorted.begin());
        return -1;
    };
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    std::vector<vtkIdType> offsets{0}, conn;
    FlatHashMap<vtkIdType, vtkIdType> newIds;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (used[i])
            continue;
        vtkIdType e = static_cast<vtkIdType>(i);
        const vtkIdType start = sorted[i].first;
        std::vector<vtkIdType> loop{start};
        while (e >= 0) {
            used[static_cast<size_t>(e)] = 1;
            const vtkIdType next = sorted[static_cast<size_t>(e)].second;
            loop.push_back(next);
            if (next == start)
                break;
            e = findFrom(next);
        }
        for (vtkIdType id : loop) {
            auto inserted = newIds.emplace(id, points->GetNumberOfPoints());
            if (inserted.second)
                points->InsertNextPoint(mesh->GetPoint(id));
            conn.push_back(inserted.first->second);
        }
        offsets.push_back(static_cast<vtkIdType>(conn.size()));
    }
    vtkNew<vtkPolyData> result;
    result->SetPoints(points);
    result->SetLines(xNewCellArray(std::move(offsets), std::move(conn)));
    CopyPolyData(result, output, true, false);
}

void UnionMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, bool showProgress, const QString &caption)
{
    if (meshes.empty() || !target)
        return;
    vtkNew<vtkPolyData> running;
    CopyPolyData(meshes[0], running, false, false);
    for (size_t i = 1; i < meshes.size(); ++i) {
        vtkNew<vtkBooleanOperationPolyDataFilter> boolean;
        boolean->SetOperationToUnion();
        boolean->SetInputData(0, running);
        boolean->SetInputData(1, meshes[i]);
        RunMaybeWithProgress([&] { boolean->Update(); }, showProgress, caption);
        vtkNew<vtkTriangleFilter> tri;
        tri->SetInputData(boolean->GetOutput());
        tri->Update();
        vtkNew<vtkPolyData> next;
        if (tri->GetOutput()->GetNumberOfPolys() > 0) {
            CopyPolyData(tri->GetOutput(), next, false, false);
        } else {
            // the boolean finds no intersection curve (disjoint meshes) and answers
            // nothing: the union is then both meshes side by side, never an empty mesh
            std::vector<vtkPolyData *> pair{running.GetPointer(), meshes[i]};
            AppendMeshes(pair, next, false, true, false, false);
        }
        running->ShallowCopy(next);
    }
    CopyPolyData(running, target, false, false);
}

void MergeCoincidentPoints(vtkPolyData *mesh)
{
    if (!HasPolysLocal(mesh))
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = FloatPoints(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkIdType nPts = mesh->GetNumberOfPoints();
    FlatHashMap<CoordKey, vtkIdType> unique;
    unique.reserve(static_cast<size_t>(nPts));
    std::vector<vtkIdType> map(static_cast<size_t>(nPts));
    std::vector<float> coords;
    coords.reserve(static_cast<size_t>(3 * nPts));
    for (vtkIdType i = 0; i < nPts; ++i) {
        CoordKey key{pts[3 * i] + 0.0f, pts[3 * i + 1] + 0.0f, pts[3 * i + 2] + 0.0f}; // -0 becomes +0
        auto r = unique.emplace(key, static_cast<vtkIdType>(coords.size() / 3));
        if (r.second)
            coords.insert(coords.end(), pts + 3 * i, pts + 3 * i + 3);
        map[static_cast<size_t>(i)] = r.first->second;
    }
    std::vector<vtkIdType> conn;
    conn.reserve(static_cast<size_t>(3 * tris.GetNumberOfTriangles()));
    for (vtkIdType c = 0; c < tris.GetNumberOfTriangles(); ++c) {
        const vtkIdType a = map[static_cast<size_t>(tris[c][0])], b = map[static_cast<size_t>(tris[c][1])],
                        d = map[static_cast<size_t>(tris[c][2])];
        if (a != b && b != d && a != d)
            conn.insert(conn.end(), {a, b, d});
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(coords.size() / 3));
    if (!coords.empty())
        std::memcpy(points->GetVoidPointer(0), coords.data(), coords.size() * sizeof(float));
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(conn.size() / 3));
    xTriangleCells out(cells);
    if (!conn.empty())
        std::memcpy(out.Data(), conn.data(), conn.size() * sizeof(vtkIdType));
    mesh->GetPointData()->Initialize();
    mesh->GetCellData()->Initialize();
    mesh->DeleteCells();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    mesh->Modified();
}

void xResizeToPointCount(std::vector<std::vector<vtkIdType>> &lists, vtkPolyData *mesh)
{
    lists.resize(mesh ? static_cast<size_t>(mesh->GetNumberOfPoints()) : 0);
}

void GetVertexNeighbors(vtkPolyData *mesh, const xPointCellLinks *links, vtkIdType vertex, std::vector<vtkIdType> &list)
{
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    list.reserve(50);
    const int n = links->GetNumberOfCells(vertex);
    const int *cells = links->GetCells(vertex);
    for (int i = 0; i < n; ++i) {
        const vtkIdType *t = tris[cells[i]];
        for (int k = 0; k < 3; ++k)
            if (t[k] != vertex && std::find(list.begin(), list.end(), t[k]) == list.end())
                list.push_back(t[k]);
    }
}

void ComputePointRings(std::vector<std::vector<vtkIdType>> &lists, vtkPolyData *mesh, const xPointCellLinks *links,
                       int rings)
{
    if (!HasPolysLocal(mesh) || !links || links->GetNumberOfPoints() != mesh->GetNumberOfPoints())
        return;
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    lists.resize(static_cast<size_t>(mesh->GetNumberOfPoints()));
    const size_t reserve = static_cast<size_t>(std::lround(std::max(rings, 1) * 50.0));
    vtkSMPTools::For(0, mesh->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType p = b; p < e; ++p) {
            std::vector<vtkIdType> &list = lists[static_cast<size_t>(p)];
            list.clear();
            list.reserve(reserve);
            size_t ringStart = 0;
            std::vector<vtkIdType> frontier{p};
            for (int r = 0; r < rings; ++r) {
                ringStart = list.size();
                for (vtkIdType v : frontier) {
                    const int n = links->GetNumberOfCells(v);
                    const int *cells = links->GetCells(v);
                    for (int i = 0; i < n; ++i) {
                        const vtkIdType *t = tris[cells[i]];
                        for (int k = 0; k < 3; ++k)
                            if (t[k] != p && std::find(list.begin(), list.end(), t[k]) == list.end())
                                list.push_back(t[k]);
                    }
                }
                frontier.assign(list.begin() + static_cast<std::ptrdiff_t>(ringStart), list.end());
                if (frontier.empty())
                    break;
            }
        }
    });
}

void GetTriangleNeighbors(vtkPolyData *mesh, const xPointCellLinks *links, vtkIdType triangle,
                          std::vector<vtkIdType> &list)
{
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    const vtkIdType *t = tris[triangle];
    for (int k = 0; k < 3; ++k) {
        const int n = links->GetNumberOfCells(t[k]);
        const int *cells = links->GetCells(t[k]);
        for (int i = 0; i < n; ++i)
            if (cells[i] != triangle && std::find(list.begin(), list.end(), cells[i]) == list.end())
                list.push_back(cells[i]);
    }
}

float PolylineTangent(const float previous[3], const float current[3], const float next[3], float tangent[3])
{
    for (int k = 0; k < 3; ++k)
        tangent[k] = (current[k] - previous[k]) + (next[k] - current[k]);
    const float len = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
    if (len != 0.0f)
        for (int k = 0; k < 3; ++k)
            tangent[k] /= len;
    return len;
}
