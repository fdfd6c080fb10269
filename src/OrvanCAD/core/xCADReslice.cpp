#include "OrvanCAD/core/xCADReslice.h"

#include "OrvanCAD/core/xInputMode.h"

#include <algorithm>

namespace {
namespace cad_reslice_detail {
// Nearest integer, halves away from zero.
int RoundHalfAway(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}
} // namespace cad_reslice_detail
} // namespace

void xCADReslice::SetCurve(std::vector<std::array<float, 3>> points, std::vector<std::array<float, 3>> normals,
                           std::vector<std::array<float, 3>> tangents)
{
    m_points = std::move(points);
    m_normals = std::move(normals);
    m_tangents = std::move(tangents);
}

bool xCADReslice::IsVoxelIndexInside(const int index[3]) const
{
    return index[0] >= 0 && index[0] < GetSampleCount() && index[1] >= 0 && index[1] < m_width && index[2] >= 0 &&
           index[2] < m_depth;
}

bool xCADReslice::IsPointInside(const double point[3]) const
{
    int index[3];
    for (int i = 0; i < 3; ++i)
        index[i] = cad_reslice_detail::RoundHalfAway(point[i] / m_spacing[i]);
    return IsVoxelIndexInside(index);
}

void xCADReslice::IndexToWorld(const int index[3], double world[3]) const
{
    if (m_points.empty()) {
        world[0] = world[1] = world[2] = 0.0;
        return;
    }
    const int sample = std::clamp(index[0], 0, GetSampleCount() - 1);
    const double depthOffset = (index[2] - m_depth * 0.5) * m_spacing[2];
    const double widthOffset = (index[1] - m_width * 0.5) * m_spacing[1];
    for (int c = 0; c < 3; ++c) {
        const double normal = sample < static_cast<int>(m_normals.size()) ? m_normals[sample][c] : 0.0;
        world[c] = m_points[sample][c] + depthOffset * m_axis[c] + widthOffset * normal;
    }
}

void xCADVolume::SetCrossSection(const double origin[3], const double first[3], const double second[3])
{
    for (int c = 0; c < 3; ++c) {
        m_crossSection[c] = origin[c];
        m_crossSection[3 + c] = first[c];
        m_crossSection[6 + c] = second[c];
    }
}

void xCADReslice::Update()
{
    if (xInputMode *input = xInputMode::Get())
        input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceChanged, 0);
}

std::array<double, 3> xCADReslice::GetTangent(int sample) const
{
    if (sample < 0 || sample >= static_cast<int>(m_tangents.size()))
        return {0.0, 0.0, 0.0};
    return {m_tangents[sample][0], m_tangents[sample][1], m_tangents[sample][2]};
}
