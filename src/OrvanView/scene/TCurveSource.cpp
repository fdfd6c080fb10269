#include "OrvanView/scene/TCurveSource.h"

#include "OrvanView/tools/TCPRImageSampler.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/VectorMath.h"
#include "common/CXml.h"
#include "common/SimpleLogger.h"

#include <QString>

#include <vtkKochanekSpline.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
namespace curve_detail {

void LogValues(const char *text, const std::vector<double> &values, int count)
{
    if (TSimpleLogger *log = ApplicationLog())
        log->logValues(QString::fromLatin1(text), values.data(), count);
}

void NormalizeQuietly(double v[3])
{
    const double length = Norm(v);
    if (length > 0)
        for (int a = 0; a < 3; ++a)
            v[a] /= length;
}

} // namespace curve_detail
} // namespace

TCurveSource::~TCurveSource() = default;

void TCurveSource::SetInputPoints(int, const double *, const double *)
{}

void TCurveSource::AllocateInput(int)
{}

void TCurveSource::SetNumberOfPoints(int n)
{
    m_count = std::max(n, 0);
    const std::size_t size = 3 * std::size_t(m_count);
    m_points.assign(size, 0.0);
    m_tangents.assign(size, 0.0);
    m_normals.assign(size, 0.0);
    m_binormals.assign(size, 0.0);
}

void TCurveSource::EvaluatePoint(int, double[3])
{}

bool TCurveSource::EvaluateBinormal(int, double[3])
{
    return true;
}

void TCurveSource::CopyFrom(const TCurveSource &other)
{
    SetNumberOfPoints(other.m_count);
    m_points = other.m_points;
    m_tangents = other.m_tangents;
    m_normals = other.m_normals;
    m_binormals = other.m_binormals;
}

bool TCurveSource::DifferenceDirection(int i, double out[3], int n, const double *array)
{
    out[0] = out[1] = out[2] = 0.0;
    int lo = i, hi = i;
    while (Norm(out) < 1e-6 && lo >= 0 && hi < n) {
        if (lo - 1 < 0 && i >= n - 1)
            return false;
        lo = std::max(lo - 1, 0);
        if (i + 1 <= n - 1) {
            hi = hi + 1;
            i = i + 1;
        } else {
            hi = n - 1;
            i = n - 1;
        }
        for (int a = 0; a < 3; ++a)
            out[a] = array[3 * std::size_t(lo) + a] - array[3 * std::size_t(hi) + a];
    }
    const double length = Norm(out);
    if (length < 1e-6)
        return false;
    for (int a = 0; a < 3; ++a)
        out[a] /= length;
    return true;
}

int TCurveSource::ComputeNormal(int index, double out[3]) const
{
    if (!DifferenceDirection(index, out, m_count, m_tangents.data()))
        out[2] = 1.0;
    return 1;
}

void TCurveSource::EvaluateAll()
{
    for (int i = 0; i < m_count; ++i)
        EvaluatePoint(i, Point(i));
    for (int i = 0; i < m_count; ++i)
        if (!DifferenceDirection(i, Tangent(i), m_count, m_points.data()))
            Tangent(i)[1] = 1.0;
    for (int i = 0; i < m_count; ++i)
        ComputeNormal(i, Normal(i));
}

void TCurveSource::SetSimpleSpline(int n, const double *points, const double up[3])
{
    LogLine(QStringLiteral("START SetSimpleSpline"));
    if (n <= 1) {
        LogLine(QStringLiteral("END SetSimpleSpline"));
        return;
    }
    SetNumberOfPoints(n);
    std::copy(points, points + 3 * std::size_t(n), m_points.begin());
    for (int j = 0; j < n; ++j)
        DifferenceDirection(j, Tangent(j), n, points);
    curve_detail::LogValues("SetSimpleSpline::SplinePoint", m_points, n);
    curve_detail::LogValues("SetSimpleSpline::Tangent", m_tangents, n);

    for (int j = 0; j < n; ++j) {
        double *t = Tangent(j), *nn = Normal(j), *b = Binormal(j);
        if (DifferenceDirection(j, nn, n, m_tangents.data()))
            NormalizedCross(t, nn, b);
        else
            CopyPoint(up, b);
        NormalizedCross(t, b, nn);
        NormalizedCross(t, nn, b);
        curve_detail::NormalizeQuietly(b);
        if (b[2] < -0.5)
            ScaleVector(b, -1.0);
    }

    std::vector<int> counts(std::size_t(n), 0);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            if (std::fabs(Dot(Tangent(k), Binormal(j))) < 0.01)
                ++counts[std::size_t(j)];
    int chosen = 0;
    for (int j = 0; j < n; ++j)
        if (counts[std::size_t(j)] > counts[0])
            chosen = j;
    CopyPoint(Binormal(chosen), Binormal(0));
    curve_detail::NormalizeQuietly(Binormal(0));

    NormalizedCross(Binormal(0), Tangent(0), Normal(0));
    curve_detail::NormalizeQuietly(Normal(0));
    for (int j = 1; j < n; ++j) {
        double *b = Binormal(j), *t = Tangent(j);
        const double *previous = Binormal(j - 1);
        for (int a = 0; a < 3; ++a)
            b[a] = 0.9 * previous[a] + 0.1 * b[a];
        curve_detail::NormalizeQuietly(b);
        const double along = Dot(b, t);
        for (int a = 0; a < 3; ++a)
            b[a] -= along * t[a];
        curve_detail::NormalizeQuietly(b);
        NormalizedCross(b, t, Normal(j));
        curve_detail::NormalizeQuietly(Normal(j));
    }
    curve_detail::LogValues("SetSimpleSpline::Binormal", m_binormals, n);
    LogLine(QStringLiteral("END SetSimpleSpline"));
}

int TCurveSource::ClampIndex(int index) const
{
    if (index < 0)
        return 0;
    return std::min(index, m_count - 1);
}

void TCurveSource::GetFrame(int index, double point[3], double normal[3], double binormal[3], double tangent[3]) const
{
    if (m_count <= 0)
        return;
    const std::size_t i = 3 * std::size_t(ClampIndex(index));
    std::copy(&m_points[i], &m_points[i] + 3, point);
    std::copy(&m_normals[i], &m_normals[i] + 3, normal);
    std::copy(&m_binormals[i], &m_binormals[i] + 3, binormal);
    std::copy(&m_tangents[i], &m_tangents[i] + 3, tangent);
}

int TCurveSource::FindNearestPoint(const double p[3]) const
{
    if (m_count <= 0)
        return -1;
    auto distance = [&](int i) {
        const double *q = &m_points[3 * std::size_t(i)];
        return (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
    };
    double best = 2147483647.0;
    int index = -1;
    for (int i = 0; i < m_count; i += 3) {
        const double d = distance(i);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    if (index < 0)
        return -1;
    const int from = std::max(index - 3, 0), to = std::min(m_count, index + 3);
    for (int i = from; i < to; ++i) {
        const double d = distance(i);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

int TCurveSource::FindMiddleCrossing(double out[3])
{
    m_crossings.clear();
    if (m_count < 2)
        return -1;
    for (int i = 0; i < m_count; ++i) {
        const bool here = Normal(i)[0] > 0;
        const bool before = Normal(std::max(i - 1, 0))[0] > 0;
        if (here != before)
            m_crossings.push_back(i);
    }
    int result = Normal(0)[0] > 0 ? m_count - 1 : 0;
    int bestDistance = INT_MAX;
    for (int index : m_crossings) {
        const int distance = std::abs(index - m_count / 2);
        if (distance < bestDistance) {
            bestDistance = distance;
            result = index;
        }
    }
    CopyPoint(Point(result), out);
    return result;
}

void TCurveSource::Save(CXml &document, const QString &prefix) const
{
    document.SetInt(prefix + QStringLiteral("SPLINE_POINT_COUNT"), m_count);
    for (int i = 0; i < m_count; ++i) {
        const std::size_t k = 3 * std::size_t(i);
        const QString number = QString::number(i);
        document.SetDoubleArray((prefix + QStringLiteral("SPLINE_POINT") + number).toLatin1().constData(), &m_points[k],
                                3);
        document.SetDoubleArray((prefix + QStringLiteral("NORMAL") + number).toLatin1().constData(), &m_normals[k], 3);
        document.SetDoubleArray((prefix + QStringLiteral("TANGENT") + number).toLatin1().constData(), &m_tangents[k],
                                3);
        document.SetDoubleArray((prefix + QStringLiteral("BINORMAL") + number).toLatin1().constData(), &m_binormals[k],
                                3);
    }
}

// ---- Kochanek spline

TKochanekSpline::TKochanekSpline()
{
    for (auto &spline : m_splines) {
        spline = vtkSmartPointer<vtkKochanekSpline>::New();
        spline->SetDefaultTension(0.0);
    }
}

TKochanekSpline::~TKochanekSpline() = default;

void TKochanekSpline::AllocateInput(int n)
{
    m_inputCount = std::max(n, 0);
    m_input.assign(3 * std::size_t(m_inputCount), 0.0);
}

void TKochanekSpline::SetInputPoints(int n, const double *points, const double *)
{
    AllocateInput(n);
    if (n > 0)
        std::copy(points, points + 3 * std::size_t(n), m_input.begin());
    if (n > 0) {
        for (int a = 0; a < 3; ++a) {
            m_splines[a]->RemoveAllPoints();
            for (int i = 0; i < n; ++i)
                m_splines[a]->AddPoint(i, points[3 * std::size_t(i) + a]);
        }
    }
    float length = 0.0f;
    for (int i = 1; i < n; ++i)
        length += float(Norm(points + 3 * std::size_t(i), points + 3 * std::size_t(i - 1)));
    SetNumberOfPoints(int(length * 0.5f));
}

void TKochanekSpline::EvaluatePoint(int index, double out[3])
{
    const double t = m_count > 1 ? double(m_inputCount - 1) / (m_count - 1) * index : 0.0;
    for (int a = 0; a < 3; ++a)
        out[a] = m_splines[a]->Evaluate(t);
}

// ---- panoramic reslice curve

TCPRReslicer::TCPRReslicer(TRawData *volume) : m_volume(volume)
{}

TCPRReslicer::~TCPRReslicer() = default;

void TCPRReslicer::AllocateInput(int n)
{
    m_inputCount = std::max(n, 0);
    m_input.assign(3 * std::size_t(m_inputCount), 0.0);
    m_input2.assign(3 * std::size_t(m_inputCount), 0.0);
    const int background = m_volume ? m_volume->minValue : -32000;
    m_engine = std::make_unique<TCPRImageSampler>(background);
    if (m_volume)
        m_engine->SetVolumeMaximum(m_volume->maxValue);
    m_engine->SetMode(m_renderMode);
    if (m_renderMode != 0)
        m_engine->SetSlabThickness(m_slabThickness);
}

void TCPRReslicer::SetInputPoints(int n, const double *points, const double *ups)
{
    AllocateInput(n);
    if (n <= 0)
        return;
    std::copy(points, points + 3 * std::size_t(n), m_input.begin());
    std::copy(ups, ups + 3 * std::size_t(n), m_input2.begin());
    if (m_volume)
        m_engine->SetVolume(m_volume->voxels(), m_volume->dims[0], m_volume->dims[1], m_volume->dims[2],
                            m_volume->spacing[0], m_volume->spacing[1], m_volume->spacing[2]);
    std::vector<double> p(m_input), u(m_input2); // the engine scales its copies
    m_engine->SetCurves(n, p.data(), u.data());
    if (m_volume)
        m_engine->SetBackground(m_volume->minValue);
}

void TCPRReslicer::SetHeight(double mm)
{
    m_height = mm;
}

void TCPRReslicer::SetRenderMode(int mode)
{
    m_renderMode = mode;
    if (mode == 0)
        m_slabThickness = -1.0;
    if (m_engine)
        m_engine->SetMode(mode);
}

void TCPRReslicer::SetSlabThickness(double mm)
{
    m_slabThickness = mm;
    if (m_engine)
        m_engine->SetSlabThickness(mm);
}

void TCPRReslicer::Compute()
{
    if (!m_engine)
        return;
    m_engine->Compute(m_height * 0.5, -1, 10, 1.0, 0);
    m_engine->GetImage(m_rows, m_columns, m_columnSpacing, m_rowSpacing);
    SetNumberOfPoints(m_columns);
    for (int i = 0; i < m_count; ++i)
        EvaluatePoint(i, Point(i));
    for (int j = 0; j < m_count; ++j) {
        double *b = Binormal(j), *t = Tangent(j), *nn = Normal(j);
        if (!EvaluateBinormal(j, b))
            b[1] = 1.0;
        if (!DifferenceDirection(j, t, m_count, m_points.data()))
            t[0] = 1.0;
        NormalizedCross(b, t, nn);
        NormalizedCross(t, nn, b);
    }
}

void TCPRReslicer::GetImageSize(int out[2]) const
{
    out[0] = m_columns;
    out[1] = m_rows;
}

const int16_t *TCPRReslicer::GetImage()
{
    if (!m_engine)
        return nullptr;
    return m_engine->GetImage(m_rows, m_columns, m_columnSpacing, m_rowSpacing);
}

void TCPRReslicer::EvaluatePoint(int index, double out[3])
{
    if (!m_engine || !m_volume)
        return;
    if (index == m_columns && m_inputCount > 0) {
        CopyPoint(&m_input[3 * std::size_t(m_inputCount - 1)], out);
        return;
    }
    double voxel[3];
    m_engine->GetCurvePoint(index, voxel);
    m_volume->VoxelIndexToView(voxel, out);
}

bool TCPRReslicer::EvaluateBinormal(int index, double out[3])
{
    if (!m_engine || !m_volume)
        return false;
    double top[3], bottom[3], a[3], b[3];
    m_engine->GetSamplePosition(0, index, top);
    m_engine->GetSamplePosition(int(m_height), index, bottom);
    m_volume->VoxelIndexToView(top, a);
    m_volume->VoxelIndexToView(bottom, b);
    SubtractVectors(a, b, out);
    const double length = Norm(out);
    if (length < 1e-6)
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] /= length;
    return true;
}
