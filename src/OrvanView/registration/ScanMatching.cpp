#include "OrvanView/registration/ScanMatching.h"

#include <vtkDataArray.h>
#include <vtkImageClip.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkIterativeClosestPointTransform.h>
#include <vtkLandmarkTransform.h>
#include <vtkMarchingCubes.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>

namespace scan_matching {

vtkSmartPointer<vtkMatrix4x4> MatchPoints(const std::vector<Point> &source, const std::vector<Point> &target)
{
    const std::size_t n = std::min(source.size(), target.size());
    if (n == 0)
        return nullptr;
    // Double points: the pairs are placed to a millionth of a millimetre.
    vtkNew<vtkPoints> from;
    vtkNew<vtkPoints> to;
    from->SetDataTypeToDouble();
    to->SetDataTypeToDouble();
    for (std::size_t i = 0; i < n; ++i) {
        from->InsertNextPoint(source[i].data());
        to->InsertNextPoint(target[i].data());
    }
    vtkNew<vtkLandmarkTransform> landmarks;
    landmarks->SetSourceLandmarks(from);
    landmarks->SetTargetLandmarks(to);
    landmarks->SetModeToRigidBody();
    landmarks->Update();
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    matrix->DeepCopy(landmarks->GetMatrix());
    return matrix;
}

vtkSmartPointer<vtkPolyData> VolumeSurface(vtkImageData *image, const double boxMin[3], const double boxMax[3],
                                           int level)
{
    auto empty = vtkSmartPointer<vtkPolyData>::New();
    if (!image)
        return empty;
    double spacing[3], origin[3];
    image->GetSpacing(spacing);
    image->GetOrigin(origin);
    int whole[6];
    image->GetExtent(whole);
    // The box first (no copy: only its extent is asked for downstream), then the
    // resampling at twice the image's own spacing, in the image's own units.
    int extent[6];
    for (int axis = 0; axis < 3; ++axis) {
        if (!(spacing[axis] > 0))
            return empty;
        const double low = (std::min(boxMin[axis], boxMax[axis]) - origin[axis]) / spacing[axis];
        const double high = (std::max(boxMin[axis], boxMax[axis]) - origin[axis]) / spacing[axis];
        extent[2 * axis] = std::clamp(int(std::floor(low)), whole[2 * axis], whole[2 * axis + 1]);
        extent[2 * axis + 1] = std::clamp(int(std::ceil(high)), whole[2 * axis], whole[2 * axis + 1]);
        if (extent[2 * axis + 1] - extent[2 * axis] < 2)
            return empty; // no resampled cell left along this axis
    }
    vtkNew<vtkImageResample> resample;
    vtkNew<vtkImageClip> clip;
    if (std::equal(extent, extent + 6, whole)) {
        resample->SetInputData(image); // the whole volume: nothing to crop
    } else {
        clip->SetInputData(image);
        clip->SetOutputWholeExtent(extent);
        resample->SetInputConnection(clip->GetOutputPort());
    }
    for (int axis = 0; axis < 3; ++axis)
        resample->SetAxisOutputSpacing(axis, 2.0 * spacing[axis]);
    vtkNew<vtkMarchingCubes> surface;
    surface->SetInputConnection(resample->GetOutputPort());
    surface->ComputeNormalsOff();
    surface->ComputeGradientsOff();
    surface->ComputeScalarsOff();
    surface->SetValue(0, level);
    surface->Update();
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->ShallowCopy(surface->GetOutput());
    return result;
}

vtkSmartPointer<vtkPolyData> ScanNeighbourhoods(vtkPolyData *scan, const std::vector<Point> &centres, double radius)
{
    auto result = vtkSmartPointer<vtkPolyData>::New();
    if (!scan || centres.empty() || !scan->GetPoints())
        return result;
    // The fit reads points only: the scan's points inside one of the cubes, each once.
    vtkDataArray *coordinates = scan->GetPoints()->GetData();
    const vtkIdType pointCount = scan->GetNumberOfPoints();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->Allocate(pointCount);
    for (vtkIdType i = 0; i < pointCount; ++i) {
        double p[3];
        coordinates->GetTuple(i, p);
        for (const Point &c : centres)
            if (std::abs(p[0] - c[0]) <= radius && std::abs(p[1] - c[1]) <= radius && std::abs(p[2] - c[2]) <= radius) {
                points->InsertNextPoint(p);
                break;
            }
    }
    result->SetPoints(points);
    return result;
}

BestFitResult FitSurfaces(vtkPolyData *source, vtkPolyData *target)
{
    BestFitResult result;
    if (!source || !target || source->GetNumberOfPoints() == 0 || target->GetNumberOfPoints() == 0)
        return result;
    vtkNew<vtkIterativeClosestPointTransform> icp;
    icp->SetSource(source);
    icp->SetTarget(target);
    icp->GetLandmarkTransform()->SetModeToRigidBody();
    icp->CheckMeanDistanceOn();
    icp->SetMaximumNumberOfIterations(50);
    icp->SetMaximumNumberOfLandmarks(200);
    icp->SetMeanDistanceModeToRMS();
    icp->SetMaximumMeanDistance(0.01);
    icp->StartByMatchingCentroidsOff();
    icp->Update();
    result.fitted = true;
    result.transform = vtkSmartPointer<vtkMatrix4x4>::New();
    result.transform->DeepCopy(icp->GetMatrix());
    vtkLandmarkTransform *landmarks = icp->GetLandmarkTransform();
    vtkPoints *from = landmarks->GetSourceLandmarks();
    vtkPoints *to = landmarks->GetTargetLandmarks();
    if (from && to && from->GetNumberOfPoints() > 0 && from->GetNumberOfPoints() == to->GetNumberOfPoints()) {
        double sum = 0;
        for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i) {
            double a[3], b[3];
            from->GetPoint(i, a);
            to->GetPoint(i, b);
            sum += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        }
        result.meanDistance = sum / double(from->GetNumberOfPoints());
    }
    return result;
}

} // namespace scan_matching
