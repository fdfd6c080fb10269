#include "OrvanCAD/volumelabel/xCrestSamples.h"

#include "OrvanCAD/geodesic/crest/Crest.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xPseudoNormals.h"
#include "OrvanCAD/meshalgo/xSmoothPointsAndNormals.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// Squared distance from c to the segment (a, b).
float SegmentDistance2(const float c[3], const float a[3], const float b[3])
{
    const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float along = vtkMath::Dot(ac, ab), length2 = vtkMath::Dot(ab, ab);
    const float e = std::fabs(1e-5f * along);
    float closest[3] = {a[0], a[1], a[2]};
    if (length2 > 0 && !(length2 > -e && length2 < e)) {
        const float t = along / length2;
        if (t > 1)
            std::copy(b, b + 3, closest);
        else if (t >= 0)
            for (int k = 0; k < 3; ++k)
                closest[k] = a[k] + t * ab[k];
    }
    const float d[3] = {c[0] - closest[0], c[1] - closest[1], c[2] - closest[2]};
    return vtkMath::Dot(d, d);
}

struct SurfaceView {
    const float *points;
    const float *normals;     // smoothed point normals
    const float *cellNormals; // three per triangle
    xTriangleCells triangles;
    const xPointCellLinks *links;
};

struct SharpEdge {
    bool found = false;
    float measure = -kFloatMax;
    vtkIdType a = -1, b = -1;
};

// The edge around w whose two triangles meet at the sharpest angle (2 pi - angle when
// their normals face apart).
SharpEdge FindSharpestEdge(const SurfaceView &s, vtkIdType w, std::vector<vtkIdType> &shared)
{
    SharpEdge best;
    const int count = s.links->GetNumberOfCells(w);
    const int *cells = s.links->GetCells(w);
    for (int c = 0; c < count; ++c) {
        const vtkIdType *q = s.triangles[cells[c]];
        for (int e = 0; e < 3; ++e) {
            const vtkIdType p0 = q[e], p1 = q[(e + 1) % 3];
            xMergeNeighborLists(p0, p1, shared, *s.links);
            if (shared.size() != 2)
                continue;
            const float *f = s.cellNormals + 3 * shared[0], *g = s.cellNormals + 3 * shared[1];
            const float cross[3] = {f[1] * g[2] - f[2] * g[1], f[2] * g[0] - f[0] * g[2], f[0] * g[1] - f[1] * g[0]};
            const float dot = vtkMath::Dot(f, g);
            float measure = std::atan2(std::sqrt(vtkMath::Dot(cross, cross)), dot);
            if (dot < 0)
                measure = static_cast<float>(6.283185307179586 - measure);
            if (measure > best.measure) {
                best = {true, measure, p0, p1};
            }
        }
    }
    return best;
}

void SnapCrestVertex(const SurfaceView &s, vtkStaticPointLocator2 *locator, const float *crest, bool edgeMode,
                     float *position, float *direction, vtkIdType &nearest)
{
    const double x[3] = {crest[0], crest[1], crest[2]};
    const vtkIdType v = locator->FindClosestPoint(x);
    nearest = v;
    if (v < 0)
        return;
    auto vertexMode = [&]() {
        std::copy(s.points + 3 * v, s.points + 3 * v + 3, position);
        std::copy(s.normals + 3 * v, s.normals + 3 * v + 3, direction);
    };
    const int count = s.links->GetNumberOfCells(v);
    if (!edgeMode || count == 0) {
        vertexMode();
        return;
    }
    const int *cells = s.links->GetCells(v);
    float best = kFloatMax;
    vtkIdType e0 = -1, e1 = -1;
    for (int c = 0; c < count; ++c) {
        const vtkIdType *p = s.triangles[cells[c]];
        for (int e = 0; e < 3; ++e) {
            const vtkIdType a = p[e], b = p[(e + 1) % 3];
            const float d2 = SegmentDistance2(crest, s.points + 3 * a, s.points + 3 * b);
            if (d2 < best) {
                best = d2;
                e0 = a;
                e1 = b;
            }
        }
    }
    if (e0 < 0) {
        vertexMode();
        return;
    }
    std::vector<vtkIdType> shared;
    const SharpEdge first = FindSharpestEdge(s, e0, shared), second = FindSharpestEdge(s, e1, shared);
    const SharpEdge &sharp = second.found && (!first.found || second.measure > first.measure) ? second : first;
    if (!sharp.found) {
        vertexMode();
        return;
    }
    const float *a = s.points + 3 * sharp.a, *b = s.points + 3 * sharp.b;
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    vtkMath::Normalize(u);
    const float ac[3] = {crest[0] - a[0], crest[1] - a[1], crest[2] - a[2]};
    const float along = vtkMath::Dot(ac, u);
    for (int k = 0; k < 3; ++k) {
        position[k] = a[k] + along * u[k];
        direction[k] = s.normals[3 * sharp.a + k] + s.normals[3 * sharp.b + k];
    }
    vtkMath::Normalize(direction);
}

bool SurfaceQualifies(vtkPolyData *surface)
{
    if (!surface || !surface->GetPoints() || surface->GetNumberOfPoints() == 0 || !xPolyData::HasPolys(surface))
        return false;
    if (surface->GetNumberOfVerts() || surface->GetNumberOfLines() || surface->GetNumberOfStrips() ||
        !xTriangleCells::IsTriangleArray(surface->GetPolys()))
        return false;
    auto *normals = vtkFloatArray::SafeDownCast(surface->GetPointData()->GetNormals());
    return normals && normals->GetNumberOfComponents() == 3 &&
           normals->GetNumberOfTuples() == surface->GetNumberOfPoints() &&
           vtkFloatArray::SafeDownCast(surface->GetPoints()->GetData());
}

} // namespace

void ExtractCrestSamples(std::unique_ptr<CrestSurfaceData> &data, vtkPolyData *surface, std::vector<float> &positions,
                         std::vector<float> &directions, std::vector<float> &values, bool edgeMode,
                         const std::function<bool(const vtkIdType &)> &exclude, int positionPasses,
                         int directionPasses)
{
    positions.clear();
    directions.clear();
    values.clear();
    data.reset();
    if (!SurfaceQualifies(surface))
        return;
    const vtkIdType n = surface->GetNumberOfPoints();
    xPointCellLinks links;
    links.Build(surface);
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(surface);
    locator->BuildLocator();

    auto *pointNormals = vtkFloatArray::SafeDownCast(surface->GetPointData()->GetNormals());
    const std::vector<float> saved(pointNormals->GetPointer(0), pointNormals->GetPointer(0) + 3 * n);
    xPolyData::ComputeNormalsWithLinks(surface, &links, false);

    data = std::make_unique<CrestSurfaceData>(static_cast<int>(n));
    {
        Crest crest;
        ComputeCrestLines(&crest, surface, data.get(), true);
    }
    // The point normals smoothed over the two-ring neighbourhoods, 20 passes.
    SmoothPointsAndNormals(surface, false, true, false, 20, 2, {});

    // Normals may have been replaced by arrays of their own; read whatever the surface holds now.
    pointNormals = vtkFloatArray::SafeDownCast(surface->GetPointData()->GetNormals());
    auto *cellNormals = vtkFloatArray::SafeDownCast(surface->GetCellData()->GetNormals());
    const CrestLineSet *ravines = data->ravines.get();
    const vtkIdType Nc = ravines ? ravines->PointCount : 0;
    auto restore = [&]() {
        if (auto *current = vtkFloatArray::SafeDownCast(surface->GetPointData()->GetNormals());
            current && current->GetNumberOfTuples() == n && current->GetNumberOfComponents() == 3) {
            std::copy(saved.begin(), saved.end(), current->GetPointer(0));
            current->Modified();
        }
    };
    if (Nc <= 0 || !pointNormals || !cellNormals ||
        static_cast<vtkIdType>(ravines->Positions.size()) < 3 * Nc ||
        static_cast<vtkIdType>(ravines->PointLines.size()) < Nc ||
        cellNormals->GetNumberOfTuples() != surface->GetNumberOfPolys()) {
        restore();
        return;
    }
    SurfaceView view{vtkFloatArray::SafeDownCast(surface->GetPoints()->GetData())->GetPointer(0),
                     pointNormals->GetPointer(0), cellNormals->GetPointer(0), xTriangleCells(surface->GetPolys()),
                     &links};

    positions.assign(static_cast<std::size_t>(3 * Nc), 0.0f);
    directions.assign(static_cast<std::size_t>(3 * Nc), 0.0f);
    std::vector<vtkIdType> nearest(static_cast<std::size_t>(Nc), -1);
    vtkSMPTools::For(0, Nc, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType j = begin; j < end; ++j)
            SnapCrestVertex(view, locator, ravines->Positions.data() + 3 * j, edgeMode, positions.data() + 3 * j,
                            directions.data() + 3 * j, nearest[static_cast<std::size_t>(j)]);
    });

    // The crest graph: neighbours of every crest vertex, repeats next to each other dropped.
    const vtkIdType edgeCount = std::min<vtkIdType>(ravines->SegmentCount,
                                                    static_cast<vtkIdType>(ravines->Segments.size()) / 3);
    std::vector<std::pair<vtkIdType, vtkIdType>> edges;
    std::unordered_map<vtkIdType, std::vector<vtkIdType>> graph;
    for (vtkIdType e = 0; e < edgeCount; ++e) {
        const vtkIdType A = ravines->Segments[3 * e], B = ravines->Segments[3 * e + 1];
        if (A < 0 || B < 0 || A >= Nc || B >= Nc)
            continue;
        edges.emplace_back(A, B);
        graph[A].push_back(B);
        graph[B].push_back(A);
    }
    for (auto &entry : graph)
        entry.second.erase(std::unique(entry.second.begin(), entry.second.end()), entry.second.end());

    auto smooth = [&](std::vector<float> &array, bool average) {
        const std::vector<float> copy = array;
        for (const auto &[vertex, list] : graph) {
            if (list.size() == 1)
                continue;
            float sum[3] = {0, 0, 0};
            for (vtkIdType k : list)
                for (int c = 0; c < 3; ++c)
                    sum[c] += copy[static_cast<std::size_t>(3 * k + c)];
            if (average)
                for (float &c : sum)
                    c /= static_cast<float>(list.size());
            else
                vtkMath::Normalize(sum);
            std::copy(sum, sum + 3, array.begin() + 3 * vertex);
        }
    };
    for (int pass = 0; pass < positionPasses; ++pass)
        smooth(positions, true);
    for (int pass = 0; pass < directionPasses; ++pass)
        smooth(directions, false);

    std::vector<vtkIdType> inserted(edges.size(), 0);
    vtkIdType total = 0;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const float *pA = positions.data() + 3 * edges[e].first, *pB = positions.data() + 3 * edges[e].second;
        const float d[3] = {pA[0] - pB[0], pA[1] - pB[1], pA[2] - pB[2]};
        const float k = std::trunc(vtkMath::Dot(d, d) / 0.005625f + 0.5f);
        // Edges far longer than the surface are not sampled beyond a million points each.
        const vtkIdType steps = k >= 2 ? static_cast<vtkIdType>(std::min(k, 1e6f)) : 0;
        inserted[e] = steps;
        total += steps > 0 ? steps - 1 : 0;
    }
    values.assign(static_cast<std::size_t>(Nc + total), 0.0f);
    for (vtkIdType j = 0; j < Nc; ++j) {
        const vtkIdType v = nearest[static_cast<std::size_t>(j)];
        const int64_t line = ravines->PointLines[static_cast<std::size_t>(j)];
        const bool excluded = exclude && v >= 0 && exclude(v);
        const bool measured = line >= 0 && 3 * line + 2 < static_cast<int64_t>(ravines->LineMeasures.size());
        values[static_cast<std::size_t>(j)] = excluded || !measured ? 0.0f : ravines->LineMeasures[3 * line + 2];
    }
    positions.reserve(static_cast<std::size_t>(3 * (Nc + total)));
    directions.reserve(static_cast<std::size_t>(3 * (Nc + total)));
    std::size_t next = static_cast<std::size_t>(Nc);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const vtkIdType k = inserted[e];
        const auto [A, B] = edges[e];
        for (vtkIdType i = 1; i < k; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(k);
            float p[3], d[3];
            for (int c = 0; c < 3; ++c) {
                const float pA = positions[3 * A + c], pB = positions[3 * B + c];
                p[c] = pA + (pB - pA) * t;
                d[c] = (1 - t) * directions[3 * A + c] + t * directions[3 * B + c];
            }
            vtkMath::Normalize(d);
            positions.insert(positions.end(), p, p + 3);
            directions.insert(directions.end(), d, d + 3);
            values[next++] = t * values[static_cast<std::size_t>(B)] + (1 - t) * values[static_cast<std::size_t>(A)];
        }
    }
    restore();
}

void ExtractCrestPoints(vtkPolyData *surface, std::vector<float> &positions, std::vector<float> &directions,
                        bool edgeMode, float threshold, int positionPasses, int directionPasses)
{
    std::unique_ptr<CrestSurfaceData> data;
    std::vector<float> samplePositions, sampleDirections, values;
    ExtractCrestSamples(data, surface, samplePositions, sampleDirections, values, edgeMode,
                        [](const vtkIdType &) { return false; }, positionPasses, directionPasses);
    positions.clear();
    directions.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] < threshold)
            continue;
        positions.insert(positions.end(), samplePositions.begin() + 3 * i, samplePositions.begin() + 3 * i + 3);
        directions.insert(directions.end(), sampleDirections.begin() + 3 * i, sampleDirections.begin() + 3 * i + 3);
    }
}
