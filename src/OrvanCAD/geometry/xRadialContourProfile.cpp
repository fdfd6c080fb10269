#include "OrvanCAD/geometry/xRadialContourProfile.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>

namespace {
namespace radial_profile_detail {

constexpr double TwoPi = 6.283185307179586;

} // namespace radial_profile_detail
} // namespace

using namespace radial_profile_detail;

xRadialContourProfile::xRadialContourProfile(const float centre[3], vtkPoints *contour, int directions)
    : Count(std::max(directions, 2))
{
    std::copy(centre, centre + 3, Centre);
    Step = static_cast<float>(TwoPi / (Count - 1));
    Radius.assign(static_cast<size_t>(Count), 0.0f);
    Axial.assign(static_cast<size_t>(Count), 0.0f);
    Offsets.assign(static_cast<size_t>(Count), 0.0f);

    const vtkIdType m = contour ? contour->GetNumberOfPoints() : 0;
    std::vector<float> P(static_cast<size_t>(3 * m)), d(static_cast<size_t>(m));
    float largest = 0.0f;
    for (vtkIdType j = 0; j < m; ++j) {
        double q[3];
        contour->GetPoint(j, q);
        d[static_cast<size_t>(j)] = static_cast<float>(q[0]) - Centre[0];
        q[0] = Centre[0];
        contour->SetPoint(j, q); // the contour comes back flattened
        for (int k = 0; k < 3; ++k)
            P[static_cast<size_t>(3 * j + k)] = static_cast<float>(q[k]);
        const float dy = P[static_cast<size_t>(3 * j + 1)] - Centre[1], dz = P[static_cast<size_t>(3 * j + 2)] - Centre[2];
        largest = std::max(largest, dy * dy + dz * dz);
    }
    if (contour)
        contour->Modified();
    const float rayLength = 1.1f * std::sqrt(largest);

    std::vector<float> angles(static_cast<size_t>(Count));
    float a = 0.0f; // accumulated in single precision
    for (int i = 0; i < Count; ++i, a += Step)
        angles[static_cast<size_t>(i)] = a;

    auto samples = vtkSmartPointer<vtkPoints>::New();
    samples->SetDataTypeToFloat();
    samples->SetNumberOfPoints(Count);
    float *xyz = static_cast<float *>(samples->GetVoidPointer(0));
    vtkSMPTools::For(0, Count, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const float angle = angles[static_cast<size_t>(i)];
            const float end[3] = {Centre[0], Centre[1] + rayLength * std::cos(angle),
                                  Centre[2] + rayLength * std::sin(angle)};
            float best = 1e38f, sample[3] = {Centre[0], Centre[1], Centre[2]}, axial = 0.0f;
            bool found = false;
            for (vtkIdType j = 1; j < m; ++j) {
                const float *p0 = &P[static_cast<size_t>(3 * (j - 1))], *p1 = &P[static_cast<size_t>(3 * j)];
                float onSegment[3], onRay[3], u = 0.0f, v = 0.0f;
                const float d2 = ClosestPointsOfLinesF(p0, p1, Centre, end, onSegment, onRay, u, v);
                if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f && d2 < best) {
                    best = d2;
                    std::copy(onSegment, onSegment + 3, sample);
                    axial = (1.0f - u) * d[static_cast<size_t>(j - 1)] + u * d[static_cast<size_t>(j)];
                    found = true;
                }
            }
            if (!found && m > 0) { // no crossing: the vertex nearest in angle
                float nearest = 1e38f;
                for (vtkIdType j = 0; j < m; ++j) {
                    const float *q = &P[static_cast<size_t>(3 * j)];
                    float difference = std::fabs(std::atan2(q[2] - Centre[2], q[1] - Centre[1]) -
                                                 static_cast<float>(std::remainder(angle, TwoPi)));
                    difference = std::min(difference, static_cast<float>(TwoPi) - difference);
                    if (difference < nearest) {
                        nearest = difference;
                        std::copy(q, q + 3, sample);
                        axial = d[static_cast<size_t>(j)];
                    }
                }
            }
            std::copy(sample, sample + 3, xyz + 3 * i);
            Axial[static_cast<size_t>(i)] = axial;
            const float dy = sample[1] - Centre[1], dz = sample[2] - Centre[2];
            Radius[static_cast<size_t>(i)] = std::sqrt(dy * dy + dz * dz);
        }
    });
    for (int i = 0; i < Count; ++i)
        if (Radius[static_cast<size_t>(i)] > MaxRadius) {
            MaxRadius = Radius[static_cast<size_t>(i)];
            MaxIndex = i;
        }
    Samples = vtkSmartPointer<vtkPolyData>::New();
    Samples->SetPoints(samples);
    Locator = vtkSmartPointer<vtkStaticPointLocator2>::New();
    Locator->SetDataSet(Samples);
    Locator->BuildLocator();
    SetTaperAngle(TaperAngle);
}

xRadialContourProfile::~xRadialContourProfile() = default;

void xRadialContourProfile::SetTaperAngle(float radians)
{
    TaperAngle = radians;
    ApexDepth = MaxRadius / std::tan(TaperAngle);
    for (int i = 0; i < Count; ++i)
        Offsets[static_cast<size_t>(i)] = ApexDepth - (Axial[static_cast<size_t>(MaxIndex)] - Axial[static_cast<size_t>(i)]);
}

int xRadialContourProfile::DirectionOf(const float p[3]) const
{
    float a = std::atan2(p[2] - Centre[2], p[1] - Centre[1]);
    if (a < 0.0f)
        a += static_cast<float>(TwoPi);
    const float k = std::round(a / Step); // halves away from zero
    return static_cast<int>(std::clamp(k, 0.0f, static_cast<float>(Count - 1)));
}

float xRadialContourProfile::GetRadialDistance(const float p[3]) const
{
    const float dy = p[1] - Centre[1], dz = p[2] - Centre[2];
    return std::sqrt(dy * dy + dz * dz) - Radius[static_cast<size_t>(DirectionOf(p))];
}

float xRadialContourProfile::GetTaperedRadialDistance(const float p[3], float out[3]) const
{
    const size_t k = static_cast<size_t>(DirectionOf(p));
    const float h = p[0] - Centre[0], e = Axial[k];
    const float f = e < h ? 1.0f : (h - e) / Offsets[k] + 1.0f;
    out[1] = (p[1] - Centre[1]) / f + Centre[1];
    out[2] = (p[2] - Centre[2]) / f + Centre[2];
    const float dy = out[1] - Centre[1], dz = out[2] - Centre[2];
    return std::sqrt(dy * dy + dz * dz) - Radius[k];
}

float xRadialContourProfile::GetContourDistance(const float p[3]) const
{
    const double query[3] = {Centre[0], p[1], p[2]};
    const vtkIdType id = Locator->FindClosestPoint(query);
    if (id < 0)
        return 1e38f;
    double s[3];
    Samples->GetPoint(id, s);
    const double dy = p[1] - s[1], dz = p[2] - s[2];
    return static_cast<float>(std::sqrt(dy * dy + dz * dz));
}

void xRadialContourProfile::GetCentre(float out[3]) const
{
    std::copy(Centre, Centre + 3, out);
}
