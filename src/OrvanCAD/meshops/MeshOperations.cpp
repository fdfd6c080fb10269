#include "OrvanCAD/meshops/MeshOperations.h"

#include "OrvanCAD/geometry/xAdaptiveSubdivisionFilter.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"

#include <vtkCellData.h>
#include <vtkContourTriangulator.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <array>
#include <cmath>

void SubdivideMesh(vtkPolyData *source, vtkPolyData *target, double maximumEdge)
{
    if (!source || !target)
        return;
    vtkNew<xAdaptiveSubdivisionFilter> filter;
    filter->SetInputData(source);
    filter->SetMaximumEdgeLength(maximumEdge);
    filter->Update();
    vtkSmartPointer<vtkPolyData> output = filter->GetOutput();
    filter->SetInputDataObject(nullptr);
    CopyPolyData(output, target, false, false);
    CleanPolyData(target, target, false, false, false, QString());
}

void ComputeAverageNormal(vtkPolyData *mesh, float normal[3], bool usePointNormals)
{
    if (!xPolyData::HasPolys(mesh) || !normal)
        return;
    if (!xPolyData::HasNormals(mesh))
        xPolyData::ComputeNormalsFast(mesh, false);
    vtkDataArray *normals = usePointNormals ? mesh->GetPointData()->GetNormals() : mesh->GetCellData()->GetNormals();
    const vtkIdType n = usePointNormals ? mesh->GetNumberOfPoints() : mesh->GetNumberOfPolys();
    normal[0] = normal[1] = normal[2] = 0.0f;
    if (!normals || normals->GetNumberOfTuples() < n)
        return;
    using Sum = std::array<float, 3>;
    const Sum sum = parallel_reduce::BlockedSum(
        n, Sum{0, 0, 0},
        [&](vtkIdType b, vtkIdType e) {
            Sum s{0, 0, 0};
            for (vtkIdType i = b; i < e; ++i)
                for (int k = 0; k < 3; ++k)
                    s[static_cast<size_t>(k)] += static_cast<float>(normals->GetComponent(i, k));
            return s;
        },
        [](Sum &a, const Sum &b) {
            for (int k = 0; k < 3; ++k)
                a[static_cast<size_t>(k)] += b[static_cast<size_t>(k)];
        });
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    for (int k = 0; k < 3; ++k)
        normal[k] = length != 0.0f ? sum[static_cast<size_t>(k)] / length : 0.0f;
}

void ExtractBoundaryLoopClosestToPoints(vtkPolyData *mesh, vtkPoints *outPoints, vtkPoints *refPoints)
{
    if (!xPolyData::HasPolys(mesh) || !outPoints || !refPoints || refPoints->GetNumberOfPoints() == 0)
        return;
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    if (loops->GetNumberOfPoints() == 0)
        return;
    xPolyData::KeepLineClosestToPoints(loops, refPoints, false, 10); // a single loop stays as it is
    xPolyData::CopyPoints(loops->GetPoints(), outPoints);
}

void ExtractBoundaryLoopClosestToPoint(vtkPolyData *mesh, vtkPoints *outPoints, const double point[3])
{
    if (!xPolyData::HasPolys(mesh) || !outPoints || !point)
        return;
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    if (loops->GetNumberOfPoints() == 0)
        return;
    const float p[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
    xPolyData::KeepClosestLine(loops, p, false);
    xPolyData::CopyPoints(loops->GetPoints(), outPoints);
}

void TriangulatePlanarLoop(vtkPolyData *polyline, vtkPolyData *output)
{
    if (!polyline || !output || polyline->GetNumberOfPoints() == 0)
        return;
    vtkNew<xPolyData> work;
    CopyPolyData(polyline, work, true, false);
    float normal[3], origin[3], centroid[3];
    xPolyData::FitPlaneRansac(work->GetPoints(), normal, origin);
    xPolyData::ComputeCentroid(work->GetPoints(), PointRef(centroid));
    const float z[3] = {0, 0, 1};
    vtkNew<vtkTransform> transform;
    RotateTransformFromToF(normal, z, transform);
    transform->Translate(-centroid[0], -centroid[1], -centroid[2]);
    xPolyData::TransformPoints(work->GetPoints(), transform, false);
    vtkPoints *flat = work->GetPoints();
    for (vtkIdType i = 0; i < flat->GetNumberOfPoints(); ++i) {
        double p[3];
        flat->GetPoint(i, p);
        flat->SetPoint(i, p[0], p[1], 0.0);
    }
    vtkNew<vtkPolyData> triangles;
    TriangulateContour(work, triangles);
    CopyPolyData(triangles, output, false, false);
    // the flat triangulation's connectivity on the loop's own points
    vtkPoints *points = output->GetPoints();
    const vtkIdType n = std::min(points->GetNumberOfPoints(), polyline->GetNumberOfPoints());
    for (vtkIdType i = 0; i < n; ++i)
        points->SetPoint(i, polyline->GetPoint(i));
    points->Modified();
}
