// Point lists, meshes and grids for the curve tests.
#pragma once

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkSmartPointer.h>

#include <array>
#include <initializer_list>

namespace curve_fixtures {

// Float points from coordinate triples.
inline vtkSmartPointer<vtkPoints> Points(std::initializer_list<std::array<double, 3>> xyz)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (const auto &p : xyz)
        points->InsertNextPoint(p.data());
    return points;
}

// A sphere of float points and triangles.
inline vtkSmartPointer<vtkPolyData> Sphere(double r, int res)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(r);
    s->SetThetaResolution(res);
    s->SetPhiResolution(res);
    s->SetOutputPointsPrecision(0);
    s->Update();
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(s->GetOutput()->GetPoints());
    pd->SetPolys(s->GetOutput()->GetPolys());
    return pd;
}

inline vtkSmartPointer<vtkPolyData> Cube(double h)
{
    auto pts = vtkSmartPointer<vtkPoints>::New();
    for (int k = 0; k < 8; ++k)
        pts->InsertNextPoint(k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h);
    const vtkIdType f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    vtkNew<vtkCellArray> tris;
    for (const auto &t : f)
        tris->InsertNextCell(3, t);
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(tris);
    return pd;
}

// A float image of n^3 voxels over [-e, e]^3.
inline vtkSmartPointer<vtkImageData> Grid(int n, double e, int type = VTK_FLOAT)
{
    auto img = vtkSmartPointer<vtkImageData>::New();
    img->SetDimensions(n, n, n);
    img->SetOrigin(-e, -e, -e);
    const double s = 2 * e / (n - 1);
    img->SetSpacing(s, s, s);
    img->AllocateScalars(type, 1);
    return img;
}

} // namespace curve_fixtures
