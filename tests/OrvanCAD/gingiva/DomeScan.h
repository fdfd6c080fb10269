// A dome-shaped gum scan for the base and body builders: the height field
// z = 5 exp(-(x^2 + y^2) / 60) over a square grid, triangles facing up, and the closed
// vertex path of grid points nearest a circle around the top.
#pragma once

#include "support/TriangleMeshes.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <vector>

namespace dome_scan {

constexpr int kSide = 41;       // grid points per side
constexpr double kStep = 0.75;  // mm between grid points
constexpr double kHalf = (kSide - 1) * kStep / 2;

inline double Height(double x, double y)
{
    return 5.0 * std::exp(-(x * x + y * y) / 60.0);
}

inline vtkSmartPointer<vtkPolyData> Dome()
{
    vtkSmartPointer<vtkPolyData> mesh = triangle_meshes::Grid(kSide - 1);
    vtkPoints *points = mesh->GetPoints();
    for (vtkIdType id = 0; id < points->GetNumberOfPoints(); ++id) {
        double p[3];
        points->GetPoint(id, p);
        const double x = p[0] * kStep - kHalf, y = p[1] * kStep - kHalf;
        points->SetPoint(id, x, y, Height(x, y));
    }
    return mesh;
}

// Grid vertices nearest the circle of the radius around the top, in order, the first
// repeated at the end (consecutive duplicates dropped).
inline std::vector<vtkIdType> CirclePath(double radius, int count = 48)
{
    std::vector<vtkIdType> ids;
    for (int s = 0; s < count; ++s) {
        const double angle = 2 * M_PI * s / count;
        const int i = static_cast<int>(std::lround((radius * std::cos(angle) + kHalf) / kStep));
        const int j = static_cast<int>(std::lround((radius * std::sin(angle) + kHalf) / kStep));
        const vtkIdType id = i + kSide * j;
        if (ids.empty() || ids.back() != id)
            ids.push_back(id);
    }
    ids.push_back(ids.front());
    return ids;
}

} // namespace dome_scan
