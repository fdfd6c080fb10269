#include "OrvanCAD/meshops/MeshPointInsertion.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/planar/PlanarTriangulation.h"

#include <vtkCellData.h>
#include <vtkKdTree.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {
namespace point_insertion_detail {

struct Replacement {
    vtkIdType triangle = -1;
    std::vector<vtkIdType> ids; // three per new triangle
};

} // namespace point_insertion_detail
} // namespace

using namespace point_insertion_detail;

void InsertPointsIntoTriangles(vtkPolyData *mesh, vtkPolyData *output, const xTrianglePointAssignment &assignment,
                               vtkPoints *newPoints)
{
    if (!mesh || !output || !newPoints || assignment.empty() || !xPolyData::HasPolys(mesh) ||
        newPoints->GetNumberOfPoints() < 1)
        return;
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    const vtkIdType E = mesh->GetNumberOfPoints(), K = newPoints->GetNumberOfPoints();
    const vtkIdType T = tris.GetNumberOfTriangles();
    vtkNew<vtkPoints> combined;
    combined->SetDataTypeToFloat();
    combined->SetNumberOfPoints(E + K);
    float *xyz = static_cast<float *>(combined->GetVoidPointer(0));
    vtkSMPTools::For(0, E, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                xyz[3 * i + k] = static_cast<float>(p[k]);
        }
    });
    vtkSMPTools::For(0, K, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            newPoints->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                xyz[3 * (E + i) + k] = static_cast<float>(p[k]);
        }
    });
    std::vector<const std::pair<std::int64_t, xTrianglePointSet> *> keys;
    keys.reserve(assignment.size());
    for (const auto &entry : assignment)
        keys.push_back(&entry);
    std::vector<Replacement> records(keys.size());
    vtkSMPTools::For(0, static_cast<vtkIdType>(keys.size()), 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType r = b; r < e; ++r) {
            const std::int64_t triangle = keys[static_cast<size_t>(r)]->first;
            const xTrianglePointSet &set = keys[static_cast<size_t>(r)]->second;
            if (set.empty() || triangle < 0 || triangle >= T)
                continue;
            std::vector<vtkIdType> extra;
            extra.reserve(set.size());
            for (const auto &point : set)
                if (point.first >= 0 && point.first < K)
                    extra.push_back(E + point.first);
            if (extra.empty())
                continue;
            std::vector<vtkIdType> ids;
            try {
                ids = TriangulateInTrianglePlane(tris[triangle], xyz, extra);
            } catch (const std::runtime_error &) {
                continue; // a degenerate triangle keeps its place
            }
            if (ids.size() > 5) {
                records[static_cast<size_t>(r)].triangle = triangle;
                records[static_cast<size_t>(r)].ids = std::move(ids);
            }
        }
    });
    vtkIdType added = 0;
    for (const Replacement &rec : records)
        if (rec.triangle >= 0)
            added += static_cast<vtkIdType>(rec.ids.size() / 3) - 1;
    if (added == 0) {
        CopyPolyData(mesh, output, false, false);
        return;
    }
    auto cells = xNewTriangleCellArray(T + added);
    xTriangleCells out(cells);
    std::memcpy(out.Data(), tris.Data(), static_cast<size_t>(3 * T) * sizeof(vtkIdType));
    vtkIdType next = T;
    for (const Replacement &rec : records) {
        if (rec.triangle < 0)
            continue;
        std::copy(rec.ids.begin(), rec.ids.begin() + 3, out[rec.triangle]);
        for (size_t t = 3; t < rec.ids.size(); t += 3, ++next)
            std::copy(rec.ids.begin() + static_cast<std::ptrdiff_t>(t),
                      rec.ids.begin() + static_cast<std::ptrdiff_t>(t + 3), out[next]);
    }
    xPolyData::ResetToEmptyMesh(output);
    xPolyData::ClearAttributes(output);
    output->SetPoints(combined);
    output->SetPolys(cells);
    output->Modified();
    CleanPolyData(output, output, false, false, false, QString());
}

void SubdivideEdgesAlongCurve(vtkPoints *curve, vtkPolyData *mesh, float pieceLength)
{
    if (!curve || curve->GetNumberOfPoints() < 1 || !xPolyData::HasPolys(mesh) || !(pieceLength > 0.0f))
        return;
    vtkNew<vtkPoints> c;
    c->SetDataTypeToFloat();
    xPolyData::CopyPoints(curve, c);
    const vtkIdType n = c->GetNumberOfPoints();
    const auto pieces = [&](vtkIdType i) {
        double a[3], b[3];
        c->GetPoint(i - 1, a);
        c->GetPoint(i, b);
        const float length = static_cast<float>(
            std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2])));
        return static_cast<vtkIdType>(std::floor(length / pieceLength));
    };
    vtkIdType needed = 0;
    for (vtkIdType i = 1; i < n; ++i)
        if (pieces(i) >= 2)
            needed += pieces(i) - 1;
    if (needed == 0)
        return;
    vtkNew<xPolyData> work;
    CopyPolyData(mesh, work, false, false);
    xTriangleCells tris(work->GetPolys());
    if (!tris.IsValid())
        return;
    xPointCellLinks links;
    links.Build(work);
    vtkNew<vtkKdTree> tree;
    tree->BuildLocatorFromPoints(work->GetPoints());
    const auto closest = [&](vtkIdType i) {
        double p[3], d2 = 0.0;
        c->GetPoint(i, p);
        return tree->FindClosestPoint(p, d2);
    };
    const vtkIdType P = work->GetNumberOfPoints(), T = tris.GetNumberOfTriangles();
    std::vector<float> coords(static_cast<const float *>(work->GetPoints()->GetVoidPointer(0)),
                              static_cast<const float *>(work->GetPoints()->GetVoidPointer(0)) + 3 * P);
    std::vector<vtkIdType> conn(tris.Data(), tris.Data() + 3 * T);
    std::vector<char> split(static_cast<size_t>(T), 0);
    vtkIdType D = closest(0);
    for (vtkIdType i = 1; i < n; ++i) {
        const vtkIdType I = closest(i), U = pieces(i);
        const vtkIdType from = D;
        D = I;
        if (U < 2 || from < 0 || I < 0 || from == I)
            continue;
        // The first triangle around `from` that I also belongs to.
        vtkIdType shared = -1;
        const int *aroundFrom = links.GetCells(from), *aroundI = links.GetCells(I);
        for (int a = 0; a < links.GetNumberOfCells(from) && shared < 0; ++a)
            for (int b = 0; b < links.GetNumberOfCells(I); ++b)
                if (aroundFrom[a] == aroundI[b]) {
                    shared = aroundFrom[a];
                    break;
                }
        if (shared < 0 || split[static_cast<size_t>(shared)])
            continue; // not settled: the segment adds nothing
        split[static_cast<size_t>(shared)] = 1;
        vtkIdType *t = conn.data() + 3 * shared;
        vtkIdType Z = -1;
        for (int k = 0; k < 3; ++k)
            if (t[k] != from && t[k] != I)
                Z = t[k];
        const vtkIdType w = static_cast<vtkIdType>(coords.size() / 3);
        for (int k = 0; k < 3; ++k)
            if (t[k] == I)
                t[k] = w;
        double a[3], b[3];
        c->GetPoint(i - 1, a);
        c->GetPoint(i, b);
        for (vtkIdType l = 1; l < U; ++l) {
            for (int k = 0; k < 3; ++k)
                coords.push_back(static_cast<float>(a[k] + (b[k] - a[k]) * static_cast<double>(l) / U));
            const vtkIdType next = l == U - 1 ? I : w + l;
            conn.insert(conn.end(), {w + l - 1, Z, next});
        }
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(coords.size() / 3));
    std::memcpy(points->GetVoidPointer(0), coords.data(), coords.size() * sizeof(float));
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(conn.size() / 3));
    std::memcpy(xTriangleCells(cells).Data(), conn.data(), conn.size() * sizeof(vtkIdType));
    // The old point and cell arrays no longer match the counts: they go, and the normals
    // below are computed afresh.
    xPolyData::ResetToEmptyMesh(mesh);
    xPolyData::ClearAttributes(mesh);
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    mesh->Modified();
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(mesh);
    normals->SplittingOff();
    normals->ConsistencyOn();
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOn();
    normals->Update();
    CopyPolyData(normals->GetOutput(), mesh, false, true);
    xPolyData::SplitLargestRegion(mesh, mesh, nullptr);
}
