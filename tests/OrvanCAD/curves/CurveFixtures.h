// Point lists for the curve tests.
#pragma once

#include <vtkPoints.h>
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

} // namespace curve_fixtures
