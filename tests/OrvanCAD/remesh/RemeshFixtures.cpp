#include "RemeshFixtures.h"

#include <vtkCellArray.h>
#include <vtkCubeSource.h>
#include <vtkFeatureEdges.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

namespace remeshtest {

namespace {
vtkSmartPointer<vtkPolyData> Plain(vtkPolyData *source)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->DeepCopy(source->GetPoints());
    mesh->SetPoints(points);
    mesh->SetPolys(source->GetPolys());
    return mesh;
}
} // namespace

vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution, double cx, double cy, double cz)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(radius);
    sphere->SetCenter(cx, cy, cz);
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    sphere->Update();
    return Plain(sphere->GetOutput());
}

vtkSmartPointer<vtkPolyData> Box(double x0, double x1, double y0, double y1, double z0, double z1)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(x0, x1, y0, y1, z0, z1);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    return Plain(triangles->GetOutput());
}

std::vector<float> Coordinates(vtkPolyData *mesh)
{
    const auto *p = static_cast<const float *>(mesh->GetPoints()->GetVoidPointer(0));
    return std::vector<float>(p, p + 3 * mesh->GetNumberOfPoints());
}

float At(vtkImageData *image, int i, int j, int k)
{
    return *static_cast<float *>(image->GetScalarPointer(i, j, k));
}

void Position(vtkImageData *image, int i, int j, int k, double p[3])
{
    const int ijk[3] = {i, j, k};
    for (int a = 0; a < 3; ++a)
        p[a] = image->GetOrigin()[a] + ijk[a] * image->GetSpacing()[a];
}

int BoundaryEdges(vtkPolyData *mesh)
{
    vtkNew<vtkFeatureEdges> edges;
    edges->SetInputData(mesh);
    edges->BoundaryEdgesOn();
    edges->FeatureEdgesOff();
    edges->ManifoldEdgesOff();
    edges->NonManifoldEdgesOn();
    edges->Update();
    return int(edges->GetOutput()->GetNumberOfLines());
}

int Pieces(vtkPolyData *mesh)
{
    vtkNew<vtkPolyDataConnectivityFilter> connectivity;
    connectivity->SetInputData(mesh);
    connectivity->SetExtractionModeToAllRegions();
    connectivity->Update();
    return connectivity->GetNumberOfExtractedRegions();
}

} // namespace remeshtest

namespace remeshtest {

double SignedVolume(vtkPolyData *mesh)
{
    double sum = 0.0;
    vtkCellArray *polys = mesh->GetPolys();
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
        polys->GetCellAtId(c, ids);
        if (ids->GetNumberOfIds() != 3)
            continue;
        double a[3], b[3], p[3];
        mesh->GetPoint(ids->GetId(0), a);
        mesh->GetPoint(ids->GetId(1), b);
        mesh->GetPoint(ids->GetId(2), p);
        sum += a[0] * (b[1] * p[2] - b[2] * p[1]) - a[1] * (b[0] * p[2] - b[2] * p[0]) +
               a[2] * (b[0] * p[1] - b[1] * p[0]);
    }
    return sum / 6.0;
}

} // namespace remeshtest
