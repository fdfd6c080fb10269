// A synthetic jaw for the viewer benchmarks: a closed horseshoe tube (radius 6 across,
// 12 high) of rings x 250 points along the arch, about 500 x rings triangles.
#pragma once

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <cmath>

inline vtkSmartPointer<vtkPolyData> MakeSyntheticJaw(int rings)
{
    const int around = 250;
    const double pi = std::acos(-1.0);
    vtkNew<vtkPoints> points;
    points->SetNumberOfPoints(vtkIdType(rings) * around);
    for (int i = 0; i < rings; ++i) {
        const double t = -0.8 * pi + 1.6 * pi * i / (rings - 1);
        const double centre[2] = {30 * std::sin(t), 25 * std::cos(t)};
        const double outward[2] = {std::sin(t), std::cos(t)};
        for (int j = 0; j < around; ++j) {
            const double a = 2 * pi * j / around;
            const double r = 6 * std::cos(a);
            points->SetPoint(vtkIdType(i) * around + j, centre[0] + r * outward[0], centre[1] + r * outward[1],
                             12 * std::sin(a));
        }
    }
    vtkNew<vtkCellArray> triangles;
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < around; ++j) {
            const vtkIdType a = vtkIdType(i) * around + j, b = vtkIdType(i) * around + (j + 1) % around;
            const vtkIdType first[3] = {a, b, b + around}, second[3] = {a, b + around, a + around};
            triangles->InsertNextCell(3, first);
            triangles->InsertNextCell(3, second);
        }
    for (int end = 0; end < 2; ++end) {
        const vtkIdType base = end == 0 ? 0 : vtkIdType(rings - 1) * around;
        for (int j = 1; j + 1 < around; ++j) {
            const vtkIdType fan[3] = {base, base + j, base + j + 1};
            triangles->InsertNextCell(3, fan);
        }
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(triangles);
    return mesh;
}
