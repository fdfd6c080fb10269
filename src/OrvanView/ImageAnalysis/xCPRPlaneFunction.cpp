#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"

#include "OrvanView/scene/TCurveSource.h"

#include <QMutex>
#include <QMutexLocker>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <vtkLinearTransform.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cmath>
#include <limits>

vtkStandardNewMacro(xCPRPlaneFunction);

void xCPRPlaneFunction::SetCurve(int count, const double *points, vtkLinearTransform *toFrame)
{
    m_sampleForm = false;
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

// ---------------------------------------------------------------- sample form

bool xCPRPlaneFunction::SetCurve(const TCurveSource *curve, vtkLinearTransform *toFrame)
{
    m_sampleForm = true;
    m_source = curve;
    m_sourceToFrame = toFrame;
    return Update();
}

void xCPRPlaneFunction::MapSample(int i, double point[3], double normal[3]) const
{
    const double *p = m_source->GetPoints() + 3 * std::size_t(i);
    const double *n = m_source->GetNormals() + 3 * std::size_t(i);
    if (!m_sourceToFrame) {
        for (int k = 0; k < 3; ++k) {
            point[k] = p[k];
            normal[k] = n[k];
        }
        return;
    }
    // The normal maps by the inverse transpose and is made unit length again.
    m_sourceToFrame->TransformPoint(p, point);
    m_sourceToFrame->TransformNormal(n, normal);
    vtkMath::Normalize(normal);
}

bool xCPRPlaneFunction::Update()
{
    if (!m_sampleForm)
        return false;
    const int count = m_source ? std::max(m_source->GetNumberOfPoints(), 0) : 0;
    // A transform answers from its matrix only once it is up to date: bring it there here,
    // on this thread, before the parallel loops read it.
    if (m_sourceToFrame)
        m_sourceToFrame->Update();
    if (m_samplesCopied && count == m_count) {
        if (count == 0)
            return false;
        bool changed = false;
        QMutex mutex;
        tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), [&](const tbb::blocked_range<int> &range) {
            bool mine = false;
            for (int i = range.begin(); i < range.end() && !mine; ++i) {
                double point[3], normal[3];
                MapSample(i, point, normal);
                const double *oldPoint = &m_samplePoints[3 * std::size_t(i)];
                const double *oldNormal = &m_sampleNormals[3 * std::size_t(i)];
                mine = std::sqrt(vtkMath::Distance2BetweenPoints(point, oldPoint)) >= 1e-5 ||
                       std::sqrt(vtkMath::Distance2BetweenPoints(normal, oldNormal)) >= 1e-5;
            }
            QMutexLocker lock(&mutex);
            changed = changed || mine;
        });
        if (!changed)
            return false;
    }
    m_count = count;
    m_samplePoints.assign(3 * std::size_t(count), 0.0);
    m_sampleNormals.assign(3 * std::size_t(count), 0.0);
    if (count > 0)
        tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), [&](const tbb::blocked_range<int> &range) {
            for (int i = range.begin(); i < range.end(); ++i)
                MapSample(i, &m_samplePoints[3 * std::size_t(i)], &m_sampleNormals[3 * std::size_t(i)]);
        });
    m_samplesCopied = true;
    Modified();
    return true;
}

int xCPRPlaneFunction::FindNearest(const double x[3]) const
{
    if (m_count <= 0)
        return -1;
    const double *points = m_samplePoints.data();
    auto distance2 = [&](int i) {
        const double *p = points + 3 * std::size_t(i);
        return (p[0] - x[0]) * (p[0] - x[0]) + (p[1] - x[1]) * (p[1] - x[1]) + (p[2] - x[2]) * (p[2] - x[2]);
    };
    double best = 2147483647.0;
    int result = 0;
    for (int i = 0; i < m_count; i += 10) {
        const double d = distance2(i);
        if (d < best) {
            best = d;
            result = i;
        }
    }
    const int first = std::max(0, result - 10), last = std::min(m_count, result + 10);
    for (int i = first; i < last; ++i) {
        const double d = distance2(i);
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

// ---------------------------------------------------------------- evaluation

double xCPRPlaneFunction::EvaluateFunction(double x[3])
{
    if (m_sampleForm) {
        const int i = FindNearest(x);
        if (i < 0)
            return 1.0;
        const double *p = &m_samplePoints[3 * std::size_t(i)];
        const double *n = &m_sampleNormals[3 * std::size_t(i)];
        return (x[0] - p[0]) * n[0] + (x[1] - p[1]) * n[1] + (x[2] - p[2]) * n[2];
    }
    const int i = Nearest(x);
    if (i < 0)
        return 1.0;
    const Segment &s = m_segments[static_cast<size_t>(i)];
    return (x[0] - s.start[0]) * s.normal[0] + (x[1] - s.start[1]) * s.normal[1] + (x[2] - s.start[2]) * s.normal[2];
}

void xCPRPlaneFunction::EvaluateGradient(double x[3], double gradient[3])
{
    if (m_sampleForm) {
        const int i = FindNearest(x);
        for (int k = 0; k < 3; ++k)
            gradient[k] = i < 0 ? 0.0 : m_sampleNormals[3 * std::size_t(i) + std::size_t(k)];
        return;
    }
    const int i = Nearest(x);
    for (int k = 0; k < 3; ++k)
        gradient[k] = i < 0 ? 0.0 : m_segments[static_cast<size_t>(i)].normal[k];
}
