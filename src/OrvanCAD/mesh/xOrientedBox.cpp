#include "OrvanCAD/mesh/xOrientedBox.h"

#include "OrvanCAD/mesh/xGeometry.h"

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

void OrientedBoxTransform(const BoxSource &source, vtkTransform *transform, double bounds[6], double margin,
                          bool useTriangles)
{
    if (!transform)
        return;
    double corner[3], axes[3][3], size[3]; // axes: longest, middle, shortest
    vtkNew<vtkOBBTree> tree;
    if (source.index() == 0) {
        vtkPolyData *mesh = std::get<0>(source);
        if (!mesh || mesh->GetNumberOfPoints() < 1)
            return;
        if (useTriangles) {
            if (mesh->GetNumberOfPolys() < 1)
                return;
            tree->ComputeOBB(mesh, corner, axes[0], axes[1], axes[2], size);
        } else {
            tree->ComputeOBB(mesh->GetPoints(), corner, axes[0], axes[1], axes[2], size);
        }
    } else {
        vtkPoints *points = std::get<1>(source);
        if (!points || points->GetNumberOfPoints() < 1)
            return;
        tree->ComputeOBB(points, corner, axes[0], axes[1], axes[2], size);
    }
    double *longest = axes[0], *middle = axes[1], *shortest = axes[2];
    transform->PostMultiply();
    // Right-handed (shortest, middle, longest): swap the two short axes when their cross
    // product points away from the longest one.
    double c[3];
    vtkMath::Cross(shortest, middle, c);
    const double angle = AngleBetween(c, longest);
    if (std::round(angle) > vtkMath::Pi() / 2)
        std::swap(shortest, middle);
    double unit[3][3], length[3];
    for (int a = 0; a < 3; ++a) {
        const double *v = a == 0 ? shortest : a == 1 ? middle : longest;
        length[a] = vtkMath::Norm(v);
        std::copy(v, v + 3, unit[a]);
        if (length[a] > 0.0)
            vtkMath::MultiplyScalar(unit[a], 1.0 / length[a]);
    }
    if (bounds)
        for (int a = 0; a < 3; ++a) {
            bounds[2 * a] = -margin;
            bounds[2 * a + 1] = length[a] + margin;
        }
    const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    RotateTransformFromTo(z, unit[2], transform);
    transform->Update();
    double turnedX[3];
    transform->TransformNormal(x, turnedX);
    RotateFromToFallbackAxis(turnedX, unit[0], unit[2], transform);
    transform->Translate(corner);
    transform->Inverse();
    transform->Update();
}
