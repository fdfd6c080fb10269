// A dome-shaped gum scan for the base and body builders: the height field
// z = 5 exp(-(x^2 + y^2) / 60) over a square grid, triangles facing up, and the closed
// vertex path of grid points nearest a circle around the top.
#pragma once

#include <vtkCellArray.h>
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
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const double x = i * kStep - kHalf, y = j * kStep - kHalf;
            points->InsertNextPoint(x, y, Height(x, y));
        }
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (int j = 0; j + 1 < kSide; ++j)
        for (int i = 0; i + 1 < kSide; ++i) {
            const vtkIdType a = i + kSide * j, b = a + 1, c = a + kSide, d = c + 1;
            const vtkIdType first[3] = {a, b, d}, second[3] = {a, d, c};
            polys->InsertNextCell(3, first);
            polys->InsertNextCell(3, second);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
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
