// Meshes and checks shared by the registration tests: a closed, dented ellipsoid without
// symmetries, moved copies, and the largest distance between paired points.
#pragma once

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace registration_test {

// About 2 + theta * (phi - 2) points, float points, triangles, no normals; sized about
// 20 x 14 x 10.
inline vtkSmartPointer<vtkPolyData> LumpyBody(int theta, int phi)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    vtkNew<vtkCellArray> triangles;
    const double pi = 3.14159265358979;
    auto surface = [&](double t, double f) {
        const double r = 1.0 + 0.15 * std::sin(3 * t + 0.4) * std::sin(2 * f) + 0.08 * std::cos(5 * f + t);
        const double x = 10 * r * std::sin(f) * std::cos(t), y = 7 * r * std::sin(f) * std::sin(t) + 0.3 * f,
                     z = 5 * r * std::cos(f);
        // Broad dents: enough shape that closest points cannot slide along the surface.
        const double s = 1 + 0.12 * std::sin(0.6 * x + 1) * std::sin(0.8 * y) + 0.08 * std::sin(1.7 * z + x);
        return std::array<double, 3>{x * s, y * s, z * s};
    };
    points->InsertNextPoint(surface(0, 0).data());
    for (int j = 1; j < phi - 1; ++j)
        for (int i = 0; i < theta; ++i)
            points->InsertNextPoint(surface(2 * pi * i / theta, pi * j / (phi - 1)).data());
    points->InsertNextPoint(surface(0, pi).data());
    const vtkIdType south = points->GetNumberOfPoints() - 1;
    auto ring = [&](int j, int i) { return static_cast<vtkIdType>(1 + (j - 1) * theta + (i % theta)); };
    for (int i = 0; i < theta; ++i) {
        const vtkIdType top[3] = {0, ring(1, i), ring(1, i + 1)};
        triangles->InsertNextCell(3, top);
        const vtkIdType bottom[3] = {south, ring(phi - 2, i + 1), ring(phi - 2, i)};
        triangles->InsertNextCell(3, bottom);
    }
    for (int j = 1; j < phi - 2; ++j)
        for (int i = 0; i < theta; ++i) {
            const vtkIdType a = ring(j, i), b = ring(j, i + 1), c = ring(j + 1, i), d = ring(j + 1, i + 1);
            const vtkIdType t1[3] = {a, c, d}, t2[3] = {a, d, b};
            triangles->InsertNextCell(3, t1);
            triangles->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(triangles);
    return mesh;
}

// A deep copy moved by the transform (points only; normals are dropped).
inline vtkSmartPointer<vtkPolyData> Moved(vtkPolyData *mesh, vtkTransform *transform)
{
    auto out = vtkSmartPointer<vtkPolyData>::New();
    out->DeepCopy(mesh);
    out->GetPointData()->SetNormals(nullptr);
    vtkNew<vtkPoints> moved;
    moved->SetDataTypeToFloat();
    transform->TransformPoints(mesh->GetPoints(), moved);
    out->SetPoints(moved);
    return out;
}

// The largest distance between matrix * a[i] and b[i] over all points.
inline double LargestMismatch(vtkMatrix4x4 *matrix, vtkPolyData *a, vtkPolyData *b)
{
    double worst = 0;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double p[4] = {0, 0, 0, 1}, q[4], r[3];
        a->GetPoint(i, p);
        matrix->MultiplyPoint(p, q);
        b->GetPoint(i, r);
        worst = std::max(worst, std::sqrt((q[0] - r[0]) * (q[0] - r[0]) + (q[1] - r[1]) * (q[1] - r[1]) +
                                          (q[2] - r[2]) * (q[2] - r[2])));
    }
    return worst;
}

} // namespace registration_test
