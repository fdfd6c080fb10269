#include "OrvanView/objects/vtk/TSleeveVTK.h"

#include <vtkCellArray.h>
#include <vtkDiskSource.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <vector>

TSleeveVTK::TSleeveVTK(double innerRadius, double outerRadius, double length)
    : m_disk(vtkSmartPointer<vtkDiskSource>::New()), m_extrusion(vtkSmartPointer<vtkLinearExtrusionFilter>::New()),
      m_triangles(vtkSmartPointer<vtkTriangleFilter>::New())
{
    m_disk->SetInnerRadius(innerRadius);
    m_disk->SetOuterRadius(outerRadius);
    m_disk->SetCircumferentialResolution(64);
    // The ring carries no normals: it is extruded along +z by the length.
    m_extrusion->SetInputConnection(m_disk->GetOutputPort());
    m_extrusion->CappingOn();
    m_extrusion->SetExtrusionTypeToNormalExtrusion();
    m_extrusion->SetScaleFactor(length);
    m_triangles->SetInputConnection(m_extrusion->GetOutputPort());
    SetInputConnection(m_triangles);
}

TSleeveVTK::~TSleeveVTK() = default;

namespace {
namespace sleeve_detail {

constexpr double kPi = 3.14159265358979323846;

struct Ring {
    std::vector<double> angles; // ascending in [0, 2 pi)
    std::vector<vtkIdType> ids;
};

Ring MakeRing(vtkPoints *points, const std::vector<double> &angles, double radius, double z)
{
    Ring ring;
    ring.angles = angles;
    for (double t : angles)
        ring.ids.push_back(points->InsertNextPoint(radius * std::sin(t), radius * std::cos(t), z));
    return ring;
}

void Triangle(vtkCellArray *cells, vtkIdType a, vtkIdType b, vtkIdType c)
{
    const vtkIdType ids[3] = {a, b, c};
    cells->InsertNextCell(3, ids);
}

// The wall between two rings of the same angles (z0 below, z1 above).
void Wall(vtkCellArray *cells, const Ring &low, const Ring &high)
{
    const std::size_t n = low.ids.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        Triangle(cells, low.ids[i], low.ids[j], high.ids[j]);
        Triangle(cells, low.ids[i], high.ids[j], high.ids[i]);
    }
}

// The flat annulus between two closed rings in one plane, zipped by angle.
void Annulus(vtkCellArray *cells, const Ring &a, const Ring &b)
{
    const std::size_t na = a.ids.size(), nb = b.ids.size();
    std::size_t i = 0, j = 0;
    auto angleA = [&](std::size_t k) { return a.angles[k % na] + (k >= na ? 2 * kPi : 0.0); };
    auto angleB = [&](std::size_t k) { return b.angles[k % nb] + (k >= nb ? 2 * kPi : 0.0); };
    while (i < na || j < nb) {
        const bool stepA = j >= nb || (i < na && angleA(i + 1) <= angleB(j + 1));
        if (stepA) {
            Triangle(cells, a.ids[i % na], b.ids[j % nb], a.ids[(i + 1) % na]);
            ++i;
        } else {
            Triangle(cells, a.ids[i % na], b.ids[j % nb], b.ids[(j + 1) % nb]);
            ++j;
        }
    }
}

} // namespace sleeve_detail
} // namespace

void CreateSleeveMesh(vtkSmartPointer<vtkPolyData> &mesh, double length, double collar, double outer, double inner,
                      double lip, double cut, int segments)
{
    using namespace sleeve_detail;
    const int sides = collar >= 0 ? 6 : std::max(segments, 3);
    int n = segments - segments % sides;
    if (n < sides)
        n = sides;
    const double step = 2 * kPi / n;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> cells;

    std::vector<double> ringAngles(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        ringAngles[std::size_t(i)] = i * step;
    const Ring boreLow = MakeRing(points, ringAngles, inner / 2, 0.0);
    const Ring boreHigh = MakeRing(points, ringAngles, inner / 2, length);
    Wall(cells, boreLow, boreHigh);

    // The outer outline: the ring points off the cut arc around pi, and the chord's two
    // ends on the circle (both at the diameter; the wall between them is the flat face).
    const double phi = outer > 0 && cut > 0 ? std::acos(std::clamp((outer - 2 * cut) / outer, -1.0, 1.0)) : 0.0;
    std::vector<double> outlineAngles;
    for (int i = 0; i < n; ++i) {
        const double t = i * step;
        if (phi > 0 && t > kPi - phi + 1e-9 && t < kPi + phi - 1e-9)
            continue;
        outlineAngles.push_back(t);
    }
    if (phi > 0)
        for (double end : {kPi - phi, kPi + phi}) {
            const auto at = std::lower_bound(outlineAngles.begin(), outlineAngles.end(), end - 1e-9);
            if (at == outlineAngles.end() || std::fabs(*at - end) > 1e-9)
                outlineAngles.insert(at, end);
        }
    const double start = lip != 0 ? lip : 0.0;
    const Ring outlineLow = MakeRing(points, outlineAngles, outer / 2, start);
    const Ring outlineHigh = MakeRing(points, outlineAngles, outer / 2, length);
    Wall(cells, outlineLow, outlineHigh);
    Annulus(cells, outlineHigh, boreHigh);

    if (lip != 0) {
        std::vector<double> cornerAngles(static_cast<std::size_t>(sides));
        for (int k = 0; k < sides; ++k)
            cornerAngles[std::size_t(k)] = (k + 0.5) * 2 * kPi / sides;
        const double collarRadius = std::fabs(collar) / 2;
        const Ring collarLow = MakeRing(points, cornerAngles, collarRadius, 0.0);
        const Ring collarHigh = MakeRing(points, cornerAngles, collarRadius, lip);
        Wall(cells, collarLow, collarHigh);
        Annulus(cells, collarLow, boreLow);
        Annulus(cells, collarHigh, outlineLow);
    } else {
        Annulus(cells, outlineLow, boreLow);
    }
    mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
}
