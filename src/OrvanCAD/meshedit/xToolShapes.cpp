#include "OrvanCAD/meshedit/xToolShapes.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Revolves the profile (radius, z) pairs, whose first and last points lie on the axis,
// about z through centre in steps.
void Revolve(vtkPolyData *output, const float centre[3], const std::vector<std::pair<double, double>> &profile,
             int steps)
{
    const vtkIdType rings = static_cast<vtkIdType>(profile.size()) - 2;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->InsertNextPoint(centre[0], centre[1], centre[2] + profile.front().second);
    points->InsertNextPoint(centre[0], centre[1], centre[2] + profile.back().second);
    for (int s = 0; s < steps; ++s) {
        const double angle = 2.0 * M_PI * s / steps, c = std::cos(angle), n = std::sin(angle);
        for (vtkIdType i = 1; i <= rings; ++i) {
            const auto &[r, z] = profile[static_cast<std::size_t>(i)];
            points->InsertNextPoint(centre[0] + r * c, centre[1] + r * n, centre[2] + z);
        }
    }
    auto at = [&](int s, vtkIdType i) { return 2 + static_cast<vtkIdType>(s % steps) * rings + i; };
    vtkNew<vtkCellArray> polys;
    for (int s = 0; s < steps; ++s) {
        const vtkIdType top[3] = {0, at(s, 0), at(s + 1, 0)};
        polys->InsertNextCell(3, top);
        for (vtkIdType i = 0; i + 1 < rings; ++i) {
            const vtkIdType first[3] = {at(s, i), at(s, i + 1), at(s + 1, i)};
            const vtkIdType second[3] = {at(s, i + 1), at(s + 1, i + 1), at(s + 1, i)};
            polys->InsertNextCell(3, first);
            polys->InsertNextCell(3, second);
        }
        const vtkIdType bottom[3] = {1, at(s + 1, rings - 1), at(s, rings - 1)};
        polys->InsertNextCell(3, bottom);
    }
    output->Initialize();
    output->SetPoints(points);
    output->SetPolys(polys);
}

} // namespace

void xCreateSphereActor(vtkPolyData *output, const float *centre, float radius, int resolution)
{
    if (!output)
        return;
    vtkNew<vtkSphereSource> sphere;
    if (centre)
        sphere->SetCenter(centre[0], centre[1], centre[2]);
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    sphere->SetOutputPointsPrecision(vtkAlgorithm::SINGLE_PRECISION);
    sphere->Update();
    output->Initialize();
    output->SetPoints(sphere->GetOutput()->GetPoints());
    output->SetPolys(sphere->GetOutput()->GetPolys());
}

void xCreateRoundedCylinder(vtkPolyData *output, const float centre[3], float radius, float height, float roundness,
                            int profileCount, int rotationSteps)
{
    if (!output)
        return;
    output->Initialize();
    if (rotationSteps < 3 || profileCount < 1)
        return;
    if (roundness == 1.0f) {
        xCreateSphereActor(output, centre, radius, rotationSteps);
        return;
    }
    const double R = radius, h = 0.5 * height;
    std::vector<std::pair<double, double>> profile{{0.0, h}};
    if (roundness == 0.0f) {
        profile.push_back({R, h});
        profile.push_back({R, -h});
    } else {
        const double rc = roundness * R;
        for (int i = 0; i < profileCount; ++i) { // upper quarter: from the top face to the side
            const double t = 0.5 * M_PI * (1.0 - static_cast<double>(i) / std::max(1, profileCount - 1));
            profile.push_back({R - rc + rc * std::cos(t), h - rc + rc * std::sin(t)});
        }
        for (int i = 0; i < profileCount; ++i) { // lower quarter: from the side to the bottom face
            const double t = -0.5 * M_PI * static_cast<double>(i) / std::max(1, profileCount - 1);
            profile.push_back({R - rc + rc * std::cos(t), -h + rc + rc * std::sin(t)});
        }
    }
    profile.push_back({0.0, -h});
    Revolve(output, centre, profile, rotationSteps);
}
