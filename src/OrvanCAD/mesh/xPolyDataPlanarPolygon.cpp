// Offset rings following a curve's height profile, and the clip of a mesh by a closed
// outline seen along a direction. Both raster the outline once (xPolygonOnPlaneFunction)
// and read the raster with one planar sample per point.
#include "OrvanCAD/mesh/SamplePlanarImage.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/mesh/xPolygonOnPlaneFunction.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkClipPolyData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>

namespace {
namespace planar_polygon_detail {

struct ImageGeometry {
    double Origin[3];
    double Spacing[3];
    int Dimensions[3];
    vtkIdType Increments[3];
    explicit ImageGeometry(vtkImageData *image)
    {
        image->GetOrigin(Origin);
        image->GetSpacing(Spacing);
        image->GetDimensions(Dimensions);
        image->GetIncrements(Increments);
    }
};

void ApplyMatrix(const double m[16], float *p)
{
    const double x = p[0], y = p[1], z = p[2];
    p[0] = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
    p[1] = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
    p[2] = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
}

void *ScalarPointer(vtkImageData *image)
{
    vtkDataArray *s = image ? image->GetPointData()->GetScalars() : nullptr;
    return s && s->GetNumberOfTuples() > 0 ? s->GetVoidPointer(0) : nullptr;
}

} // namespace planar_polygon_detail
} // namespace

using namespace planar_polygon_detail;

std::vector<vtkPoints *> xPolyData::OffsetPolylineRings(vtkPoints *curve, float distance, const float direction[3],
                                                        int count, int window, int passes, float pixelSize)
{
    std::vector<vtkPoints *> rings;
    if (!curve || curve->GetNumberOfPoints() == 0 || !direction || count < 0)
        return rings;
    float centre[3];
    ComputeCentroid(curve, centre);
    vtkNew<xPolygonOnPlaneFunction> function;
    xPolygonOnPlaneFunction::SetPolygon(function, curve, centre, direction, true, 0.0f);
    xPolygonOnPlaneFunction::BuildImage(function, distance > 0 ? distance : 1.0, pixelSize);
    const ImageGeometry geometry(function->GetImage());
    vtkNew<vtkImageGaussianSmooth> smooth;
    smooth->SetInputData(function->GetImage());
    smooth->SetDimensionality(2);
    smooth->SetStandardDeviations(2.0, 2.0, 2.0);
    smooth->SetRadiusFactors(1.5, 1.5, 1.5);
    smooth->Update();
    vtkImageData *smoothed = smooth->GetOutput();
    void *scalars = ScalarPointer(smoothed);
    if (!scalars)
        return rings;
    DispatchPlanarScalarType(smoothed->GetScalarType(), scalars, [&](auto *typed) {
        vtkTransform *t = function->GetTransform();
        t->Update();
        double M[16], Mi[16];
        vtkMatrix4x4::DeepCopy(M, t->GetMatrix());
        t->Inverse();
        t->Update();
        vtkMatrix4x4::DeepCopy(Mi, t->GetMatrix());
        const bool wasClosed = IsPolylineClosed(curve);
        if (wasClosed)
            RemoveLastPoint(curve);
        const vtkIdType n = curve->GetNumberOfPoints();
        const float spacing = n > 0 ? PolylineLength(curve, false) / static_cast<float>(n) : 0.0f;
        rings.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float f = static_cast<float>(i + 1) / static_cast<float>(count) * distance;
            vtkNew<vtkPoints> offsetLoop;
            offsetLoop->SetDataTypeToFloat();
            CopyPoints(curve, offsetLoop);
            OffsetPolylineInPlane(offsetLoop, direction, f, 10000.0f, 0.001f);
            if (IsPolylineClosed(offsetLoop))
                RemoveLastPoint(offsetLoop);
            auto *ring = vtkPoints::New();
            ring->SetDataTypeToFloat();
            if (offsetLoop->GetNumberOfPoints() > 0 && spacing > 0) {
                const int m = static_cast<int>(std::ceil(double(PolylineLength(offsetLoop, false)) / spacing));
                ResamplePolyline(offsetLoop, std::max(m, 1), ring, true);
                if (IsPolylineClosed(ring))
                    RemoveLastPoint(ring);
            }
            const vtkIdType k = ring->GetNumberOfPoints();
            std::vector<float> heights(static_cast<size_t>(k), 0.0f);
            float *xyz = k > 0 ? static_cast<float *>(ring->GetVoidPointer(0)) : nullptr;
            vtkSMPTools::For(0, k, 1, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType j = b; j < e; ++j) {
                    ApplyMatrix(M, xyz + 3 * j);
                    heights[static_cast<size_t>(j)] =
                        static_cast<float>(SamplePlanarImage(xyz + 3 * j, typed, geometry.Origin, geometry.Spacing,
                                                             geometry.Dimensions, geometry.Increments));
                }
            });
            if (window > 1)
                SmoothCyclicValues(heights.data(), k, window, passes, window / 2);
            vtkSMPTools::For(0, k, 1, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType j = b; j < e; ++j) {
                    xyz[3 * j + 2] = heights[static_cast<size_t>(j)];
                    ApplyMatrix(Mi, xyz + 3 * j);
                }
            });
            ring->Modified();
            rings.push_back(ring);
        }
        std::vector<vtkPoints *> all{curve};
        all.insert(all.end(), rings.begin(), rings.end());
        OrientPolylinesAboutCentre(all, centre, direction, false, true, false);
        if (wasClosed)
            for (vtkPoints *p : all)
                AppendFirstPoint(p);
    });
    return rings;
}

void xPolyData::ComputePlanarPolygonDistances(vtkPolyData *mesh, vtkPolyData *outline, vtkFloatArray *distances,
                                              const float direction[3], float margin, float pixelSize)
{
    if (!HasPolys(mesh) || !outline || !outline->GetPoints() || outline->GetNumberOfPoints() == 0 || !distances ||
        !direction)
        return;
    if (distances->GetNumberOfComponents() != 1)
        distances->SetNumberOfComponents(1);
    if (distances->GetNumberOfTuples() != mesh->GetNumberOfPoints())
        distances->SetNumberOfTuples(mesh->GetNumberOfPoints());
    float centre[3];
    ComputeCentroid(outline->GetPoints(), centre);
    vtkNew<xPolygonOnPlaneFunction> function;
    xPolygonOnPlaneFunction::SetPolygon(function, outline->GetPoints(), centre, direction, false, 0.0f);
    xPolygonOnPlaneFunction::BuildImage(function, margin > 0 ? margin : 1.0, pixelSize);
    vtkImageData *image = function->GetImage();
    const ImageGeometry geometry(image);
    vtkTransform *t = function->GetTransform();
    t->Update();
    double M[16];
    vtkMatrix4x4::DeepCopy(M, t->GetMatrix());
    void *scalars = ScalarPointer(image);
    if (!scalars)
        return;
    const float *pts = GetPointsPointer(mesh);
    float *out = distances->GetPointer(0);
    DispatchPlanarScalarType(image->GetScalarType(), scalars, [&](auto *typed) {
        vtkSMPTools::For(0, mesh->GetNumberOfPoints(), 1, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                float q[3] = {pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]};
                ApplyMatrix(M, q);
                out[i] = static_cast<float>(SamplePlanarImage(q, typed, geometry.Origin, geometry.Spacing,
                                                              geometry.Dimensions, geometry.Increments));
            }
        });
    });
    distances->Modified();
}

void xPolyData::ClipByPlanarPolygon(vtkPolyData *mesh, vtkPolyData *outline, vtkPolyData *result,
                                    const float direction[3], bool keepOutside, float offset, bool keepData,
                                    float pixelSize)
{
    if (!HasPolys(mesh) || !outline || outline->GetNumberOfPoints() == 0 || !result)
        return;
    vtkNew<vtkFloatArray> scalars;
    scalars->SetName("Scalars");
    scalars->SetNumberOfComponents(1);
    scalars->SetNumberOfTuples(mesh->GetNumberOfPoints());
    ComputePlanarPolygonDistances(mesh, outline, scalars, direction, offset, pixelSize);
    mesh->GetPointData()->AddArray(scalars);
    mesh->GetPointData()->SetActiveScalars("Scalars");
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputData(mesh);
    clip->SetInsideOut(!keepOutside);
    clip->SetValue(offset);
    clip->GenerateClippedOutputOff();
    clip->Update();
    CleanPolyData(clip->GetOutput(), result, false, keepData, false, QStringLiteral("Mesh Clean"));
    mesh->GetPointData()->RemoveArray("Scalars");
}
