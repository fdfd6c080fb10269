#include "OrvanCAD/geodesic/crest/Crest.h"

#include "OrvanCAD/geodesic/crest/SvdSolve.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>

CrestLineSet::CrestLineSet(int64_t points, int64_t segments, int64_t lines)
    : PointCount(std::max<int64_t>(points, 0)),
      SegmentCount(std::max<int64_t>(segments, 0)),
      LineCount(std::max<int64_t>(lines, 0)),
      Positions(static_cast<size_t>(3 * PointCount)),
      PointLines(static_cast<size_t>(PointCount)),
      LineMeasures(static_cast<size_t>(3 * LineCount)),
      Segments(static_cast<size_t>(3 * SegmentCount))
{
}

CrestCurvatureFields::CrestCurvatureFields(int n)
    : VertexCount(std::max(n, 0)),
      MaximumCurvature(static_cast<size_t>(VertexCount)),
      MinimumCurvature(static_cast<size_t>(VertexCount)),
      MaximumDerivative(static_cast<size_t>(VertexCount)),
      MinimumDerivative(static_cast<size_t>(VertexCount)),
      MaximumDirection(3 * static_cast<size_t>(VertexCount)),
      MinimumDirection(3 * static_cast<size_t>(VertexCount)),
      Normal(3 * static_cast<size_t>(VertexCount))
{
}

void CrestCurvatureFields::Release()
{
    for (auto *array : {&MaximumCurvature, &MinimumCurvature, &MaximumDerivative, &MinimumDerivative,
                        &MaximumDirection, &MinimumDirection, &Normal})
        std::vector<double>().swap(*array);
    VertexCount = 0;
    ravines.reset();
    ridges.reset();
}

Crest::Crest() = default;

Crest::~Crest()
{
    Release();
}

void Crest::Release()
{
    std::vector<std::vector<int>>().swap(OneRings);
    std::vector<int>().swap(NeighbourIds);
    std::vector<size_t>().swap(NeighbourOffsets);
    for (auto *array : {&MaxDerivative, &MinDerivative, &MaxCurvature, &MinCurvature})
        std::vector<double>().swap(*array);
    for (auto *array : {&Positions, &MaxDirection, &MinDirection, &Normals})
        std::vector<Point3d>().swap(*array);
    std::vector<int>().swap(Triangles);
    std::vector<int>().swap(VisitMarks);
    VertexCount = TriangleCount = 0;
}

void Crest::Allocate(int vertexCount, int triangleCount)
{
    Release();
    VertexCount = std::max(vertexCount, 0);
    TriangleCount = std::max(triangleCount, 0);
    const auto n = static_cast<size_t>(VertexCount);
    Positions.resize(n);
    Normals.resize(n);
    MaxDirection.resize(n);
    MinDirection.resize(n);
    MaxDerivative.assign(n, 0.0);
    MinDerivative.assign(n, 0.0);
    MaxCurvature.assign(n, 0.0);
    MinCurvature.assign(n, 0.0);
    Triangles.assign(3 * static_cast<size_t>(TriangleCount), -1);
    OneRings.resize(n);
    NeighbourOffsets.assign(n + 1, 0);
    VisitMarks.assign(n, -1);
}

void Crest::SetVertex(int i, double x, double y, double z)
{
    Positions[i] = Point3d(x, y, z);
    Normals[i] = MaxDirection[i] = MinDirection[i] = Point3d();
    MaxCurvature[i] = MinCurvature[i] = MaxDerivative[i] = MinDerivative[i] = 0.0;
    OneRings[static_cast<size_t>(i)].clear();
}

void Crest::SetNormal(int i, double x, double y, double z)
{
    Normals[i] = Point3d(x, y, z);
}

void Crest::AddTriangle(int t, int a, int b, int c)
{
    Triangles[3 * t] = a;
    Triangles[3 * t + 1] = b;
    Triangles[3 * t + 2] = c;
    const auto insert = [this](int owner, int id) {
        if (id == owner)
            return;
        auto &ring = OneRings[static_cast<size_t>(owner)];
        const auto at = std::lower_bound(ring.begin(), ring.end(), id);
        if (at == ring.end() || *at != id)
            ring.insert(at, id);
    };
    insert(a, b), insert(a, c), insert(b, a), insert(b, c), insert(c, a), insert(c, b);
}

namespace {

// The mesh as the curvature estimation accepts it: float points, float three-component point
// normals, triangles only with ids inside the point range.
bool AcceptableMesh(vtkPolyData *mesh, vtkFloatArray *&points, vtkFloatArray *&normals)
{
    if (!mesh || !mesh->GetPoints())
        return false;
    points = vtkFloatArray::SafeDownCast(mesh->GetPoints()->GetData());
    normals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
    const vtkIdType n = mesh->GetNumberOfPoints();
    if (!points || !normals || normals->GetNumberOfComponents() != 3 || normals->GetNumberOfTuples() < n)
        return false;
    if (n > 0x7fffffff || mesh->GetNumberOfPolys() > 0x7fffffff / 3 || mesh->GetNumberOfPolys() == 0)
        return false;
    vtkCellArray *polys = mesh->GetPolys();
    const vtkIdType cells = polys->GetNumberOfCells();
    for (vtkIdType c = 0; c < cells; ++c) {
        vtkIdType size = 0;
        const vtkIdType *ids = nullptr;
        polys->GetCellAtId(c, size, ids);
        if (size != 3)
            return false;
        for (int k = 0; k < 3; ++k) {
            if (ids[k] < 0 || ids[k] >= n)
                return false;
        }
    }
    return true;
}

} // namespace

std::vector<int> Crest::GetNeighbourhood(int i) const
{
    if (i < 0 || i >= VertexCount)
        return {};
    if (NeighbourOffsets[static_cast<size_t>(i) + 1] < NeighbourOffsets[static_cast<size_t>(i)])
        return {};
    return std::vector<int>(NeighbourIds.begin() + static_cast<std::ptrdiff_t>(NeighbourOffsets[static_cast<size_t>(i)]),
                            NeighbourIds.begin() + static_cast<std::ptrdiff_t>(NeighbourOffsets[static_cast<size_t>(i) + 1]));
}

bool Crest::Compute(vtkPolyData *mesh, CrestCurvatureFields *fields, bool extractLines)
{
    if (!fields)
        return false;
    vtkFloatArray *points = nullptr, *normals = nullptr;
    if (!AcceptableMesh(mesh, points, normals) || fields->VertexCount != mesh->GetNumberOfPoints()) {
        // Callers that do not look at the answer find zero fields and no lines, never stale data.
        for (auto *array : {&fields->MaximumCurvature, &fields->MinimumCurvature, &fields->MaximumDerivative,
                            &fields->MinimumDerivative, &fields->MaximumDirection, &fields->MinimumDirection,
                            &fields->Normal})
            std::fill(array->begin(), array->end(), 0.0);
        if (extractLines) {
            fields->ravines = std::make_unique<CrestLineSet>(0, 0, 0);
            fields->ridges = std::make_unique<CrestLineSet>(0, 0, 0);
        }
        return false;
    }
    const int n = static_cast<int>(mesh->GetNumberOfPoints());
    const int t = static_cast<int>(mesh->GetNumberOfPolys());
    Depth = 3;
    Allocate(n, t);
    const float *xyz = points->GetPointer(0);
    const float *nxyz = normals->GetPointer(0);
    vtkSMPTools::For(0, n, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            SetVertex(i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
            SetNormal(i, nxyz[3 * i], nxyz[3 * i + 1], nxyz[3 * i + 2]);
        }
    });
    vtkCellArray *polys = mesh->GetPolys();
    for (int c = 0; c < t; ++c) {
        vtkIdType size = 0;
        const vtkIdType *ids = nullptr;
        polys->GetCellAtId(c, size, ids);
        AddTriangle(c, static_cast<int>(ids[0]), static_cast<int>(ids[1]), static_cast<int>(ids[2]));
    }
    ComputeCurvatures(fields, extractLines);
    return true;
}

bool ComputeCrestLines(Crest *crest, vtkPolyData *surface, CrestSurfaceData *data, bool extractLines)
{
    return crest && crest->Compute(surface, data, extractLines);
}

void Crest::CollectNeighbourhood(int depth, int maxDepth, int v, int root)
{
    if (depth >= maxDepth)
        return;
    if (v != root) {
        if (VisitMarks[v] != root && PointTool::Dot(Normals[root], Normals[v]) > 0.0) {
            NeighbourIds.push_back(v);
        }
    } else if (VisitMarks[root] == root) {
        return; // a walk that comes back to the root stops there
    }
    VisitMarks[v] = root;
    for (int w : OneRings[static_cast<size_t>(v)])
        CollectNeighbourhood(depth + 1, maxDepth, w, root);
}

void Crest::ComputeCurvatures(CrestCurvatureFields *fields, bool extractLines)
{
    std::fill(VisitMarks.begin(), VisitMarks.end(), -1);
    NeighbourIds.clear();
    NeighbourIds.reserve(20 * static_cast<size_t>(VertexCount));
    for (int i = 0; i < VertexCount; ++i) {
        const size_t start = NeighbourIds.size();
        NeighbourOffsets[static_cast<size_t>(i)] = start;
        CollectNeighbourhood(0, Depth, i, i);
        if (NeighbourIds.size() == start) {
            const auto &ring = OneRings[static_cast<size_t>(i)];
            NeighbourIds.insert(NeighbourIds.end(), ring.begin(), ring.end());
        }
    }
    NeighbourOffsets[static_cast<size_t>(VertexCount)] = NeighbourIds.size();
    vtkSMPTools::For(0, VertexCount, [this](int first, int last) { FitVertices(first, last); });

    if (!fields || fields->VertexCount != VertexCount)
        return;
    for (int i = 0; i < VertexCount; ++i) {
        fields->MaximumCurvature[i] = MaxCurvature[i];
        fields->MinimumCurvature[i] = MinCurvature[i];
        fields->MaximumDerivative[i] = MaxDerivative[i];
        fields->MinimumDerivative[i] = MinDerivative[i];
        const Point3d *vectors[3] = {&MaxDirection[i], &MinDirection[i], &Normals[i]};
        std::vector<double> *targets[3] = {&fields->MaximumDirection, &fields->MinimumDirection, &fields->Normal};
        for (int k = 0; k < 3; ++k) {
            (*targets[k])[3 * i] = vectors[k]->x;
            (*targets[k])[3 * i + 1] = vectors[k]->y;
            (*targets[k])[3 * i + 2] = vectors[k]->z;
        }
    }
    if (extractLines)
        ExtractCrestLines(fields);
}

namespace {

// A 1-based matrix whose rows can grow, reused for every vertex of a task.
class FitMatrix
{
public:
    FitMatrix(int rows, int columns) : Columns(columns) { Resize(rows); }
    void Resize(int rows)
    {
        const size_t needed = (static_cast<size_t>(rows) + 1) * (static_cast<size_t>(Columns) + 1);
        if (Storage.size() < needed)
            Storage.resize(needed);
        std::fill(Storage.begin(), Storage.begin() + static_cast<std::ptrdiff_t>(needed), 0.0);
        Rows.resize(static_cast<size_t>(rows) + 1);
        for (int r = 0; r <= rows; ++r)
            Rows[static_cast<size_t>(r)] = Storage.data() + static_cast<size_t>(r) * (static_cast<size_t>(Columns) + 1);
    }
    double **Get() { return Rows.data(); }

private:
    int Columns;
    std::vector<double> Storage;
    std::vector<double *> Rows;
};

// A normal this close to perpendicular gives no usable slope.
constexpr double PerpendicularNormal = 1e-12;

} // namespace

void Crest::FitVertices(int first, int last)
{
    constexpr int Unknowns = 7;
    SvdSolve svd;
    Eigens eigens;
    FitMatrix design(Unknowns, Unknowns), V(Unknowns, Unknowns), W(2, 2), Q(2, 2);
    std::vector<double> rhs, w(Unknowns + 1), x(Unknowns + 1), lambda(3);
    Point3d e1, e2, r;
    for (int i = first; i < last; ++i) {
        const Point3d &n = Normals[i];
        const Point3d &p = Positions[i];
        PointTool::TangentFrame(n, e1, e2);
        const size_t begin = NeighbourOffsets[static_cast<size_t>(i)], end = NeighbourOffsets[static_cast<size_t>(i) + 1];
        const int m = 3 * static_cast<int>(end - begin);
        // Zero rows leave the least-squares solution unchanged; padding keeps rows >= columns.
        const int rows = std::max(m, Unknowns);
        design.Resize(rows);
        rhs.assign(static_cast<size_t>(rows) + 1, 0.0);
        double **A = design.Get();
        for (size_t index = begin; index < end; ++index) {
            const int k = static_cast<int>(index - begin);
            const int j = NeighbourIds[index];
            PointTool::Difference(r, p, Positions[j]);
            const double u = PointTool::Dot(r, e1), v = PointTool::Dot(r, e2), h = PointTool::Dot(r, n);
            const double gamma = PointTool::Dot(Normals[j], n);
            double *row = A[3 * k + 1];
            row[1] = 0.5 * u * u, row[2] = u * v, row[3] = 0.5 * v * v;
            row[4] = u * u * u, row[5] = u * u * v, row[6] = u * v * v, row[7] = v * v * v;
            rhs[3 * k + 1] = h;
            if (!(std::fabs(gamma) > PerpendicularNormal))
                continue; // only the one-ring fallback can hold such a neighbour
            row = A[3 * k + 2];
            row[1] = u, row[2] = v, row[4] = 3 * u * u, row[5] = 2 * u * v, row[6] = v * v;
            rhs[3 * k + 2] = -PointTool::Dot(Normals[j], e1) / gamma;
            row = A[3 * k + 3];
            row[2] = u, row[3] = v, row[5] = u * u, row[6] = 2 * u * v, row[7] = 3 * v * v;
            rhs[3 * k + 3] = -PointTool::Dot(Normals[j], e2) / gamma;
        }
        std::fill(x.begin(), x.end(), 0.0);
        if (m > 0) {
            svd.svdcmp(A, rows, Unknowns, w.data(), V.Get());
            double wMax = 0.0;
            for (int c = 1; c <= Unknowns; ++c)
                wMax = std::max(wMax, w[c]);
            for (int c = 1; c <= Unknowns; ++c) {
                if (w[c] < 1e-6 * wMax)
                    w[c] = 0.0;
            }
            svd.BackSubstitute(A, w.data(), V.Get(), rows, Unknowns, rhs.data(), x.data());
        }
        double **Wm = W.Get();
        Wm[1][1] = x[1], Wm[1][2] = x[2], Wm[2][1] = x[2], Wm[2][2] = x[3];
        double **Qm = Q.Get();
        int rotations = 0;
        eigens.jacobi(Wm, 2, lambda.data(), Qm, &rotations);
        const int maxColumn = lambda[2] > lambda[1] ? 2 : 1;
        const int minColumn = 3 - maxColumn;
        const auto directional = [&](int column, Point3d &direction) {
            const double q1 = Qm[1][column], q2 = Qm[2][column];
            direction = Point3d(q1 * e1.x + q2 * e2.x, q1 * e1.y + q2 * e2.y, q1 * e1.z + q2 * e2.z);
            PointTool::Normalize(direction);
            return 6.0 * (x[4] * q1 * q1 * q1 + x[5] * q1 * q1 * q2 + x[6] * q1 * q2 * q2 + x[7] * q2 * q2 * q2);
        };
        MaxCurvature[i] = lambda[maxColumn];
        MinCurvature[i] = lambda[minColumn];
        MaxDerivative[i] = directional(maxColumn, MaxDirection[i]);
        MinDerivative[i] = directional(minColumn, MinDirection[i]);
    }
}
