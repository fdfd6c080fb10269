#include "OrvanCAD/volumelabel/xCrestMilling.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshedit/xToolShapes.h"
#include "OrvanCAD/milling/xMillingTool.h"
#include "OrvanCAD/milling/xSmoothVolume.h"
#include "OrvanCAD/volumelabel/xCrestSamples.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLinearTransform.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kAxis[3] = {-1.0f, 0.0f, 0.0f};
constexpr float kCone = 0.3926991f;

struct ToolFit {
    vtkTransform *transform;
    vtkCellLocator2 *locator;
    float offset, L, alpha1, alpha2;
};

void MapEntry(vtkTransform *transform, float p[3], float d[3])
{
    double pd[3] = {p[0], p[1], p[2]}, dd[3] = {d[0], d[1], d[2]};
    transform->TransformPoint(pd, pd);
    transform->TransformNormal(dd, dd);
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<float>(pd[c]);
        d[c] = static_cast<float>(dd[c]);
    }
}

// Places the tool so that it touches the path point from the side opposite to d.
void FitToolPosition(const ToolFit &fit, float p[3], float d[3])
{
    for (int c = 0; c < 3; ++c)
        p[c] += fit.offset * d[c];
    MapEntry(fit.transform, p, d);
    float cross[3];
    vtkMath::Cross(d, kAxis, cross);
    const float beta = std::atan2(std::sqrt(vtkMath::Dot(cross, cross)), vtkMath::Dot(d, kAxis));
    if (beta <= kCone)
        return;
    if (beta > fit.alpha1) {
        float axis[3];
        vtkMath::Cross(kAxis, d, axis);
        if (!(vtkMath::Dot(axis, axis) > 0)) {
            // d opposite to a: any axis across a turns it.
            axis[0] = 0, axis[1] = 0, axis[2] = 1;
        }
        vtkMath::Normalize(axis);
        vtkNew<vtkTransform> rotation;
        rotation->RotateWXYZ(static_cast<double>(fit.alpha2 * 57.29578f), axis[0], axis[1], axis[2]);
        double turned[3] = {kAxis[0], kAxis[1], kAxis[2]};
        rotation->TransformVector(turned, turned);
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<float>(turned[c]);
        vtkMath::Normalize(d);
    }
    const double origin[3] = {0, 0, 0}, far[3] = {1000.0 * d[0], 1000.0 * d[1], 1000.0 * d[2]};
    double t = 0, x[3] = {0, 0, 0};
    vtkIdType cell = -1;
    if (!fit.locator->IntersectWithSegment(origin, far, 0.0, t, x, cell, -1, 0))
        return;
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<float>(static_cast<double>(p[c]) - x[c] + 0.5 * fit.L * kAxis[c]);
        d[c] = kAxis[c];
    }
}

bool MaskUsable(vtkDataArray *mask, vtkIdType points)
{
    return mask && mask->GetNumberOfComponents() > 0 &&
           (mask->GetMaxId() + 1) / mask->GetNumberOfComponents() == points && mask->GetVoidPointer(0);
}

} // namespace

void MillAlongCrestLines(float diameter, float roundness, float offset, bool flatTool, vtkPolyData *surface,
                         vtkImageData *volume, vtkLinearTransform *transform, double capValue, float clearance,
                         vtkPolyData *extraLines, vtkDataArray *mask)
{
    if (!surface || !volume || !transform)
        return;
    const float R = (diameter + 0.05f) * 0.5f, L = R + R, r = roundness * R;
    const vtkIdType E = extraLines ? extraLines->GetNumberOfPoints() : 0;
    xPolyData::ComputeNormalsFast(surface, false);
    vtkNew<vtkTransform> map;
    map->SetMatrix(transform->GetMatrix());

    vtkNew<vtkPolyData> border;
    ExtractBoundaryLoops(surface, border);
    vtkNew<vtkStaticPointLocator2> borderLocator, extraLocator;
    const bool hasBorder = border->GetNumberOfPoints() > 0;
    if (hasBorder) {
        borderLocator->SetDataSet(border);
        borderLocator->BuildLocator();
    }
    if (E > 0) {
        extraLocator->SetDataSet(extraLines);
        extraLocator->BuildLocator();
    }

    vtkNew<vtkPolyData> tool;
    if (flatTool) {
        const float centre[3] = {0, 0, 0};
        xCreateRoundedCylinder(tool, centre, R, L, roundness, 30, 360);
    } else {
        xCreateSphereActor(tool, nullptr, R, 100);
    }
    vtkNew<vtkTransform> turn;
    const float z[3] = {0, 0, 1};
    RotateTransformFromToF(z, kAxis, turn);
    TransformMesh(tool, turn, false);
    vtkNew<vtkCellLocator2> toolLocator;
    toolLocator->SetDataSet(tool);
    toolLocator->BuildLocator();
    float alpha1 = 3.1415927f, alpha2 = 3.1415927f;
    if (flatTool) {
        const double a1 = std::atan(static_cast<double>(R) / (static_cast<double>(L) / 2 - r));
        alpha1 = static_cast<float>(a1);
        alpha2 = static_cast<float>((std::atan((static_cast<double>(R) - r) / (static_cast<double>(L) / 2)) + a1) / 2);
    }
    const ToolFit fit{map, toolLocator, offset, L, alpha1, alpha2};

    std::vector<float> pathPositions, pathDirections;
    const bool hasPolys = xPolyData::HasPolys(surface);
    if (hasPolys) {
        const vtkIdType n = surface->GetNumberOfPoints();
        const bool maskUsable = MaskUsable(mask, n);
        auto exclude = [&](const vtkIdType &v) {
            if (!maskUsable || v < 0 || v >= n)
                return false;
            return mask->GetComponent(v, 0) == 0.0;
        };
        std::unique_ptr<CrestSurfaceData> data;
        std::vector<float> positions, directions, values;
        ExtractCrestSamples(data, surface, positions, directions, values, false, exclude, 10, 20);
        const std::size_t Nc = data && data->ravines ? static_cast<std::size_t>(data->ravines->PointCount) : 0;
        const double clear2 = (static_cast<double>(clearance) + 0.1) * (static_cast<double>(clearance) + 0.1);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!(values[i] >= 2.0f))
                continue;
            float p[3] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
            float d[3] = {directions[3 * i], directions[3 * i + 1], directions[3 * i + 2]};
            if (i < Nc) {
                const double x[3] = {p[0], p[1], p[2]};
                if (hasBorder) {
                    const vtkIdType b = borderLocator->FindClosestPoint(x);
                    if (b >= 0 && vtkMath::Distance2BetweenPoints(x, border->GetPoint(b)) < clear2)
                        continue;
                }
                if (E > 0) {
                    const vtkIdType e = extraLocator->FindClosestPoint(x);
                    if (e >= 0 && std::sqrt(vtkMath::Distance2BetweenPoints(x, extraLines->GetPoint(e))) < 0.1)
                        continue;
                }
            }
            FitToolPosition(fit, p, d);
            pathPositions.insert(pathPositions.end(), p, p + 3);
            pathDirections.insert(pathDirections.end(), d, d + 3);
        }
    }
    if (E > 0) {
        vtkDataArray *normals = extraLines->GetPointData()->GetNormals();
        if (normals && normals->GetNumberOfTuples() == E && normals->GetNumberOfComponents() == 3) {
            const float shift = offset + 0.01f;
            for (vtkIdType i = 0; i < E; ++i) {
                double q[3], m[3];
                extraLines->GetPoint(i, q);
                normals->GetTuple(i, m);
                float d[3] = {static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2])};
                vtkMath::Normalize(d);
                float p[3];
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<float>(q[c]) + shift * d[c];
                MapEntry(map, p, d);
                pathPositions.insert(pathPositions.end(), p, p + 3);
                pathDirections.insert(pathDirections.end(), d, d + 3);
            }
        } else if (hasPolys && surface->GetPointData()->GetNormals()) {
            vtkNew<vtkStaticPointLocator2> surfaceLocator;
            surfaceLocator->SetDataSet(surface);
            surfaceLocator->BuildLocator();
            vtkDataArray *surfaceNormals = surface->GetPointData()->GetNormals();
            std::vector<float> sequence(static_cast<std::size_t>(3 * E));
            for (vtkIdType i = 0; i < E; ++i) {
                double q[3], m[3] = {0, 0, 0};
                extraLines->GetPoint(i, q);
                const vtkIdType v = surfaceLocator->FindClosestPoint(q);
                if (v >= 0)
                    surfaceNormals->GetTuple(v, m);
                for (int c = 0; c < 3; ++c)
                    sequence[static_cast<std::size_t>(3 * i + c)] = static_cast<float>(m[c]);
            }
            xPolyData::SmoothPointArray(sequence.data(), E, 10, 10, true, false);
            for (vtkIdType i = 0; i < E; ++i) {
                double q[3];
                extraLines->GetPoint(i, q);
                float p[3] = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
                float *d = sequence.data() + 3 * i;
                vtkMath::Normalize(d);
                FitToolPosition(fit, p, d);
                pathPositions.insert(pathPositions.end(), p, p + 3);
                pathDirections.insert(pathDirections.end(), d, d + 3);
            }
        }
    }
    const int count = static_cast<int>(std::min<std::size_t>(pathPositions.size() / 3, 0x7fffffff));
    ApplyMillingTool(R, flatTool ? L : 0.0f, r, pathPositions.data(), pathDirections.data(), count, volume, capValue);
}

void SmoothMaskedVolume(vtkImageData *volume, unsigned char *mask, const int *, int passes, int fillPasses)
{
    if (passes == 0 && fillPasses == 0)
        return;
    SmoothVolume(volume, mask, passes, fillPasses);
}
