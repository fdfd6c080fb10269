#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"

#include <vtkLinearTransform.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>

#include <cmath>
#include <limits>

vtkStandardNewMacro(xCPRPlaneFunction);

void xCPRPlaneFunction::SetCurve(int count, const double *points, vtkLinearTransform *toFrame)
{
    m_world.assign(points && count > 0 ? points : nullptr, points && count > 0 ? points + 3 * count : nullptr);
    m_toFrame = toFrame;
    Rebuild();
    m_toFrame = nullptr;
    Modified();
}

void xCPRPlaneFunction::SetUpDirection(const double up[3])
{
    for (int k = 0; k < 3; ++k)
        m_worldUp[k] = up[k];
    Modified();
}

void xCPRPlaneFunction::Rebuild()
{
    m_segments.clear();
    const size_t n = m_world.size() / 3;
    std::vector<double> local(m_world);
    for (size_t i = 0; i < n && m_toFrame; ++i)
        m_toFrame->TransformPoint(&m_world[3 * i], &local[3 * i]);
    for (int k = 0; k < 3; ++k)
        m_up[k] = m_worldUp[k];
    if (m_toFrame)
        m_toFrame->TransformVector(m_worldUp, m_up);
    if (vtkMath::Normalize(m_up) == 0.0)
        return;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        Segment s;
        double d[3];
        for (int k = 0; k < 3; ++k)
        {
            s.start[k] = local[3 * i + k];
            d[k] = local[3 * (i + 1) + k] - local[3 * i + k];
        }
        // Only the part across the up direction spans the surface.
        const double along = vtkMath::Dot(d, m_up);
        for (int k = 0; k < 3; ++k)
            d[k] -= along * m_up[k];
        s.length = vtkMath::Normalize(d);
        if (s.length < 1e-9)
            continue;
        for (int k = 0; k < 3; ++k)
            s.direction[k] = d[k];
        vtkMath::Cross(m_up, s.direction, s.normal);
        m_segments.push_back(s);
    }
}

int xCPRPlaneFunction::Nearest(const double x[3]) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    const int count = static_cast<int>(m_segments.size());
    for (int i = 0; i < count; ++i)
    {
        const Segment &s = m_segments[static_cast<size_t>(i)];
        double v[3] = {x[0] - s.start[0], x[1] - s.start[1], x[2] - s.start[2]};
        double t = vtkMath::Dot(v, s.direction);
        // The end segments continue straight beyond the curve's ends.
        if (i > 0)
            t = std::max(t, 0.0);
        if (i < count - 1)
            t = std::min(t, s.length);
        double across = vtkMath::Dot(v, s.normal);
        double distance = across * across + (vtkMath::Dot(v, s.direction) - t) * (vtkMath::Dot(v, s.direction) - t);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

double xCPRPlaneFunction::EvaluateFunction(double x[3])
{
    const int i = Nearest(x);
    if (i < 0)
        return 1.0;
    const Segment &s = m_segments[static_cast<size_t>(i)];
    return (x[0] - s.start[0]) * s.normal[0] + (x[1] - s.start[1]) * s.normal[1] + (x[2] - s.start[2]) * s.normal[2];
}

void xCPRPlaneFunction::EvaluateGradient(double x[3], double gradient[3])
{
    const int i = Nearest(x);
    for (int k = 0; k < 3; ++k)
        gradient[k] = i < 0 ? 0.0 : m_segments[static_cast<size_t>(i)].normal[k];
}
