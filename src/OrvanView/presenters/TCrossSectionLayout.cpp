#include "OrvanView/presenters/TCrossSectionLayout.h"

#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/volume/TRawData.h"
#include "common/Settings.h"

#include <algorithm>

bool TCrossSectionLayout::GetPlane(int i, Plane &plane, const double *offset) const
{
    const int k = Offset(i);
    if (!m_curveMode) {
        for (int a = 0; a < 3; ++a) {
            plane.origin[a] = m_centre[a] + k * m_spacing * m_normal[a];
            plane.xAxis[a] = m_xAxis[a];
            plane.yAxis[a] = m_yAxis[a];
            plane.normal[a] = m_normal[a];
        }
    } else {
        if (!m_curve || m_curve->GetNumberOfPoints() < 1)
            return false;
        const int nearest = m_curve->FindNearestPoint(m_centre);
        const int index = m_curve->ClampIndex(nearest + int(k * m_spacing));
        // The curve's frame there: the plane stands across the curve (normal = tangent),
        // x runs along the curve's normal and y down against the binormal.
        double binormal[3];
        m_curve->GetFrame(index, plane.origin, plane.xAxis, binormal, plane.normal);
        for (int a = 0; a < 3; ++a)
            plane.yAxis[a] = -binormal[a];
    }
    if (offset)
        for (int a = 0; a < 3; ++a)
            plane.origin[a] += offset[a];
    return true;
}

void TCrossSectionLayout::GetCentreOf(int i, double out[3]) const
{
    const int k = Offset(i);
    if (!m_curveMode || !m_curve || m_curve->GetNumberOfPoints() < 1) {
        for (int a = 0; a < 3; ++a)
            out[a] = m_centre[a] + k * m_spacing * m_normal[a];
        return;
    }
    const int nearest = m_curve->FindNearestPoint(m_centre);
    const int index = m_curve->ClampIndex(nearest + int(k * m_spacing));
    const double *base = m_curve->GetPoints() + 3 * nearest;
    const double *member = m_curve->GetPoints() + 3 * index;
    for (int a = 0; a < 3; ++a)
        out[a] = m_centre[a] - base[a] + member[a];
}

void TCrossSectionLayout::SetFrame(const double centre[3], const double xAxis[3], const double yAxis[3],
                                   const double normal[3])
{
    std::copy(centre, centre + 3, m_centre);
    std::copy(xAxis, xAxis + 3, m_xAxis);
    std::copy(yAxis, yAxis + 3, m_yAxis);
    std::copy(normal, normal + 3, m_normal);
}

void TCrossSectionLayout::SetCentre(const double centre[3])
{
    std::copy(centre, centre + 3, m_centre);
}

void TCrossSectionLayout::SetCount(int count)
{
    if (count >= 1)
        m_count = count;
}

void TCrossSectionLayout::SetCurve(TCurveSource *curve)
{
    m_curve = curve;
    m_curveMode = curve != nullptr;
}

void TCrossSectionLayout::SetSpacing(double spacing)
{
    m_spacing = spacing;
    const TRawData *volume = TRawData::Current();
    WriteDoubleSetting(QString(), QStringLiteral("CrossSectionSpacing"),
                       volume ? volume->VoxelsToMM(spacing) : spacing);
}
