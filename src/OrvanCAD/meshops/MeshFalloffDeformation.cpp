#include "OrvanCAD/meshops/MeshFalloffDeformation.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"
#include "OrvanCAD/meshops/xLaplacianDeformation.h"

#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

namespace {

// A handle vertex and the index of the first source point whose nearest vertex it is.
struct Handle {
    vtkIdType vertex;
    vtkIdType source;
};

// One handle per distinct nearest vertex, in source order, paired with its first source point.
std::vector<Handle> PairHandles(const std::vector<vtkIdType> &nearest)
{
    std::vector<Handle> handles;
    std::unordered_map<vtkIdType, bool> seen;
    for (size_t k = 0; k < nearest.size(); ++k) {
        if (nearest[k] < 0 || !seen.emplace(nearest[k], true).second)
            continue;
        handles.push_back({nearest[k], static_cast<vtkIdType>(k)});
    }
    return handles;
}

// The mesh as the deformation needs it: float points, triangles, ids that fit int32.
bool Deformable(vtkPolyData *mesh)
{
    return xPolyData::HasPolys(mesh) && xPolyData::GetPointsPointer(mesh) && mesh->GetNumberOfPoints() < INT_MAX;
}

// The region solved into a new mesh; the handles set exactly onto their targets; the result
// replaces the mesh's points and triangles. False (mesh untouched) when the solver refuses.
bool SolveRegion(vtkPolyData *mesh, const std::vector<Handle> &handles, vtkPoints *targets,
                 std::vector<int> constrained, std::vector<int> free, std::vector<double> weights)
{
    xLaplacianDeformation deformation(mesh);
    vtkNew<vtkPolyData> deformed;
    if (!deformation.Deform(deformed, std::move(constrained), std::move(free), std::move(weights),
                            static_cast<int>(handles.size()), targets))
        return false;
    vtkPoints *points = deformed->GetPoints();
    if (!points || points->GetNumberOfPoints() != mesh->GetNumberOfPoints() || !deformed->GetPolys())
        return false;
    for (size_t h = 0; h < handles.size(); ++h) {
        double target[3];
        targets->GetPoint(static_cast<vtkIdType>(h), target);
        points->SetPoint(handles[h].vertex, target);
    }
    mesh->SetPoints(points);
    mesh->SetPolys(deformed->GetPolys());
    mesh->Modified();
    return true;
}

void ParallelFill(std::vector<float> &values, const std::function<float(vtkIdType)> &value)
{
    vtkSMPTools::For(0, static_cast<vtkIdType>(values.size()), [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType i = first; i < last; ++i)
            values[static_cast<size_t>(i)] = value(i);
    });
}

} // namespace

std::vector<float> ComputeFrontDistances(vtkPolyData *mesh, const std::vector<long long> &handles, float limit)
{
    const float *xyz = xPolyData::GetPointsPointer(mesh);
    if (!xyz || !xPolyData::HasPolys(mesh))
        return {};
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<float> distance(static_cast<size_t>(n));
    ParallelFill(distance, [](vtkIdType) { return -1.0f; });
    xPointCellLinks links;
    links.Build(mesh);
    std::vector<std::vector<vtkIdType>> rings;
    xResizeToPointCount(rings, mesh);
    ComputePointRings(rings, mesh, &links, 1);

    std::vector<vtkIdType> queue;
    for (long long h : handles) {
        if (h >= 0 && h < n && distance[static_cast<size_t>(h)] == -1.0f) {
            distance[static_cast<size_t>(h)] = 0.0f;
            queue.push_back(h);
        }
    }
    for (size_t next = 0; next < queue.size(); ++next) {
        for (vtkIdType q : rings[static_cast<size_t>(queue[next])]) {
            if (distance[static_cast<size_t>(q)] != -1.0f)
                continue;
            float best = std::numeric_limits<float>::max();
            const float *pq = xyz + 3 * q;
            for (vtkIdType j : rings[static_cast<size_t>(q)]) {
                const float dj = distance[static_cast<size_t>(j)];
                if (dj == -1.0f)
                    continue;
                const float *pj = xyz + 3 * j;
                const float dx = pj[0] - pq[0], dy = pj[1] - pq[1], dz = pj[2] - pq[2];
                best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz) + dj);
            }
            if (best <= limit) {
                distance[static_cast<size_t>(q)] = best;
                queue.push_back(q);
            }
        }
    }
    ParallelFill(distance, [&](vtkIdType i) {
        const float d = distance[static_cast<size_t>(i)];
        return d == -1.0f ? limit : d;
    });
    return distance;
}

float FalloffRelaxWeight(float d, float innerRadius, float falloffShape)
{
    float falloff = 0.0f;
    if (d <= innerRadius) {
        const float t = std::clamp(d, 0.0f, std::max(innerRadius, 0.0f));
        const float x = innerRadius > 0.0f ? 2.0f * (1.0f - t / innerRadius) - 1.0f : 1.0f;
        const float k = falloffShape;
        float s = (x - x * k) / (k - 2.0f * k * std::fabs(x) + 1.0f);
        // Shapes outside (-1, 1) can make the denominator vanish: fall back to the linear falloff.
        if (!std::isfinite(s))
            s = x;
        falloff = 0.5f * std::clamp(s, -1.0f, 1.0f) + 0.5f;
    }
    return 1.0f - falloff;
}

void DeformMeshToTargets(vtkPolyData *mesh, vtkPoints *sourcePoints, vtkPoints *targetPoints, float innerRadius,
                         float blendWidth, int smoothIterations, int relaxIterations, float falloffShape)
{
    if (!Deformable(mesh) || !sourcePoints || !targetPoints || sourcePoints->GetNumberOfPoints() < 1 ||
        sourcePoints->GetNumberOfPoints() != targetPoints->GetNumberOfPoints())
        return;
    const float outerRadius = innerRadius + blendWidth;
    const float limit = 2.0f * AverageEdgeLength(mesh, false) + innerRadius + blendWidth;
    std::vector<vtkIdType> nearest;
    FindClosestVertexIdsVector(mesh, sourcePoints, nearest);
    const std::vector<Handle> handles = PairHandles(nearest);
    if (handles.empty())
        return;
    std::vector<long long> handleIds;
    for (const Handle &h : handles)
        handleIds.push_back(h.vertex);
    const std::vector<float> distance = ComputeFrontDistances(mesh, handleIds, limit);
    const auto n = static_cast<size_t>(mesh->GetNumberOfPoints());
    std::vector<char> isHandle(n, 0);
    for (const Handle &h : handles)
        isHandle[static_cast<size_t>(h.vertex)] = 1;

    std::vector<int> constrained, free;
    std::vector<double> weights;
    vtkNew<vtkPoints> targets;
    targets->SetDataTypeToFloat();
    for (const Handle &h : handles) {
        constrained.push_back(static_cast<int>(h.vertex));
        weights.push_back(0.5);
        targets->InsertNextPoint(targetPoints->GetPoint(h.source));
    }
    for (size_t j = 0; j < n; ++j) {
        const float d = distance[j];
        if (isHandle[j])
            continue;
        if (d <= innerRadius) {
            free.push_back(static_cast<int>(j)); // also a vertex coinciding with a handle
        } else if (d <= outerRadius) {
            constrained.push_back(static_cast<int>(j));
            weights.push_back(0.5 * static_cast<double>((d - innerRadius) / blendWidth));
        }
    }
    if (!SolveRegion(mesh, handles, targets, std::move(constrained), std::move(free), std::move(weights)))
        return;

    std::vector<float> mask(n);
    if (smoothIterations > 0) {
        const float c = 1.5f * blendWidth;
        ParallelFill(mask, [&](vtkIdType i) {
            const float d = distance[static_cast<size_t>(i)];
            if (isHandle[static_cast<size_t>(i)] || d == 0.0f)
                return 1.0f;
            const float e = std::fabs(d - outerRadius);
            if (!(c > 0.0f) || e > c)
                return 1.0f;
            const float sigma = c / 3.0f;
            return 1.0f - std::exp(-e * e / (2.0f * sigma * sigma));
        });
        SmoothPointsWeighted(mesh, mask.data(), static_cast<std::uint32_t>(smoothIterations), 1);
    }
    if (relaxIterations > 0) {
        ParallelFill(mask, [&](vtkIdType i) {
            return isHandle[static_cast<size_t>(i)]
                       ? 1.0f
                       : FalloffRelaxWeight(distance[static_cast<size_t>(i)], innerRadius, falloffShape);
        });
        SmoothPointsWeighted(mesh, mask.data(), static_cast<std::uint32_t>(relaxIterations), 1);
    }
}

void DeformBoundaryToCurve(vtkPolyData *mesh, vtkPoints *targetCurve, float innerRadius, float blendWidth,
                           const float direction[3], int smoothIterations, int relaxIterations, float falloffShape)
{
    if (!Deformable(mesh) || !targetCurve || targetCurve->GetNumberOfPoints() < 1 || !direction)
        return;
    const std::vector<std::vector<vtkIdType>> loops = FindBoundaryVertexLoops(mesh);
    const std::vector<vtkIdType> *longest = nullptr;
    double longestLength = -1.0;
    for (const auto &loop : loops) {
        double length = 0.0;
        for (size_t k = 1; k < loop.size(); ++k) {
            double a[3], b[3];
            mesh->GetPoint(loop[k - 1], a);
            mesh->GetPoint(loop[k], b);
            length += std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
        }
        if (loop.size() >= 2 && length > longestLength) {
            longestLength = length;
            longest = &loop;
        }
    }
    if (!longest)
        return;
    vtkNew<vtkPoints> loopPoints;
    loopPoints->SetDataTypeToFloat();
    const size_t count = longest->size() > 2 && longest->front() == longest->back() ? longest->size() - 1
                                                                                    : longest->size();
    for (size_t k = 0; k < count; ++k)
        loopPoints->InsertNextPoint(mesh->GetPoint((*longest)[k]));
    // The caller's curve stays as it is.
    vtkNew<vtkPoints> curve;
    curve->SetDataTypeToFloat();
    for (vtkIdType k = 0; k < targetCurve->GetNumberOfPoints(); ++k)
        curve->InsertNextPoint(targetCurve->GetPoint(k));
    xPolyData::OrientPolylinesAboutCentre({curve.GetPointer(), loopPoints.GetPointer()}, nullptr, direction, false,
                                          true, false);
    xPolyData::MatchClosedPolylineSampling(loopPoints, curve, false, direction, nullptr);
    DeformMeshToTargets(mesh, loopPoints, curve, innerRadius, blendWidth, smoothIterations, relaxIterations,
                        falloffShape);
}

void DeformCurvesToCurves(vtkPolyData *mesh, const std::vector<vtkPolyData *> &sourceCurves,
                          const std::vector<vtkPolyData *> &targetCurves, const float radii[3], const float weights[2],
                          vtkFloatArray *mask)
{
    if (!Deformable(mesh) || sourceCurves.empty() || sourceCurves.size() != targetCurves.size() || !radii || !weights)
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    if (mask && (mask->GetNumberOfComponents() != 1 || mask->GetNumberOfTuples() < n))
        return;
    const auto concatenate = [](const std::vector<vtkPolyData *> &curves, vtkPoints *all) {
        all->SetDataTypeToFloat();
        for (vtkPolyData *curve : curves) {
            for (vtkIdType k = 0; curve && k < curve->GetNumberOfPoints(); ++k)
                all->InsertNextPoint(curve->GetPoint(k));
        }
    };
    vtkNew<vtkPoints> sources, allTargets;
    concatenate(sourceCurves, sources);
    concatenate(targetCurves, allTargets);
    if (sources->GetNumberOfPoints() == 0)
        return;
    std::vector<vtkIdType> nearest;
    FindClosestVertexIdsVector(mesh, sources, nearest);
    std::vector<Handle> handles = PairHandles(nearest);
    if (mask) {
        handles.erase(std::remove_if(handles.begin(), handles.end(),
                                     [&](const Handle &h) { return !(mask->GetValue(h.vertex) > 0.0f); }),
                      handles.end());
    }
    if (handles.empty())
        return;
    for (const Handle &h : handles) {
        if (h.source >= allTargets->GetNumberOfPoints())
            return; // a handle without its target: nothing moves
    }
    std::vector<long long> handleIds;
    for (const Handle &h : handles)
        handleIds.push_back(h.vertex);
    const std::vector<float> distance = ComputeFrontDistances(mesh, handleIds, radii[0]);
    std::vector<char> isHandle(static_cast<size_t>(n), 0);
    for (const Handle &h : handles)
        isHandle[static_cast<size_t>(h.vertex)] = 1;

    std::vector<int> constrained, free;
    std::vector<double> constraintWeights;
    vtkNew<vtkPoints> targets;
    targets->SetDataTypeToFloat();
    for (const Handle &h : handles) {
        constrained.push_back(static_cast<int>(h.vertex));
        constraintWeights.push_back(weights[0]);
        targets->InsertNextPoint(allTargets->GetPoint(h.source));
    }
    for (vtkIdType j = 0; j < n; ++j) {
        if (isHandle[static_cast<size_t>(j)])
            continue;
        const float value = mask ? mask->GetValue(j) : 1.0f;
        if (!(value > 0.0f))
            continue;
        const float d = distance[static_cast<size_t>(j)];
        if (d <= radii[1] && value >= 0.5f) {
            free.push_back(static_cast<int>(j));
        } else if (d <= radii[1] || d <= radii[2]) {
            constrained.push_back(static_cast<int>(j));
            constraintWeights.push_back(weights[1]);
        }
    }
    SolveRegion(mesh, handles, targets, std::move(constrained), std::move(free), std::move(constraintWeights));
}
