#include "OrvanView/tools/TCPRImageSampler.h"

#include "OrvanView/GuiUtilities.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <vtkPiecewiseFunction.h>
#include <vtkSMPTools.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {
namespace sampler_detail {

// The intensity range of the volume display (its defaults).
constexpr int kDisplayLow = -1024;
constexpr int kDisplayHigh = 3071;

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// An information box shown on the GUI thread: at once there, queued from elsewhere;
// without an application only logged.
void TellOnGuiThread(const char *message)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        qWarning("%s", message);
        return;
    }
    if (QThread::currentThread() == application->thread())
        ShowInformation(message);
    else
        QMetaObject::invokeMethod(
            application, [message] { ShowInformation(message); }, Qt::QueuedConnection);
}

} // namespace sampler_detail
} // namespace

TCPRImageSampler::TCPRImageSampler(int background) : m_background(background)
{
    m_weights = vtkSmartPointer<vtkPiecewiseFunction>::New();
    m_innerWeight = ReadDoubleSetting(QString(), QStringLiteral("CPR_inner_opacity"), 1.0);
    m_outerWeight = ReadDoubleSetting(QString(), QStringLiteral("CPR_outer_opacity"), 1.0);
    LoadWeightTemplate();
}

TCPRImageSampler::~TCPRImageSampler() = default;

void TCPRImageSampler::SetVolume(const int16_t *voxels, int nx, int ny, int nz, double sx, double sy, double sz)
{
    m_voxels = voxels;
    m_dims[0] = nx;
    m_dims[1] = ny;
    m_dims[2] = nz;
    m_sliceSize = std::size_t(nx) * std::size_t(ny);
    m_spacing[0] = sx;
    m_spacing[1] = sy;
    m_spacing[2] = sz;
}

void TCPRImageSampler::ComputeSplineCoefficients(int n, const double *p, double *coefficients)
{
    // Natural cubic spline through p[0..n-1]: solve the tridiagonal system for the
    // derivatives (Thomas algorithm), then the four coefficients of every segment.
    std::vector<double> sub(std::size_t(n), 1.0), diag(std::size_t(n), 4.0), rhs(static_cast<std::size_t>(n)),
        d(static_cast<std::size_t>(n));
    diag[0] = 2.0;
    diag[std::size_t(n - 1)] = 2.0;
    rhs[0] = 3.0 * (p[1] - p[0]);
    for (int i = 1; i < n - 1; ++i)
        rhs[std::size_t(i)] = 3.0 * (p[i + 1] - p[i - 1]);
    rhs[std::size_t(n - 1)] = 3.0 * (p[n - 1] - p[n - 2]);
    std::vector<double> c(std::size_t(n), 0.0);
    c[0] = 1.0 / diag[0];
    d[0] = rhs[0] / diag[0];
    for (int i = 1; i < n; ++i) {
        const double m = diag[std::size_t(i)] - sub[std::size_t(i)] * c[std::size_t(i - 1)];
        c[std::size_t(i)] = 1.0 / m;
        d[std::size_t(i)] = (rhs[std::size_t(i)] - sub[std::size_t(i)] * d[std::size_t(i - 1)]) / m;
    }
    for (int i = n - 2; i >= 0; --i)
        d[std::size_t(i)] -= c[std::size_t(i)] * d[std::size_t(i + 1)];
    for (int k = 0; k < n - 1; ++k) {
        double *q = coefficients + std::size_t(k) * 4;
        q[0] = p[k];
        q[1] = d[std::size_t(k)];
        q[2] = 3.0 * (p[k + 1] - p[k]) - 2.0 * d[std::size_t(k)] - d[std::size_t(k + 1)];
        q[3] = 2.0 * (p[k] - p[k + 1]) + d[std::size_t(k)] + d[std::size_t(k + 1)];
    }
}

void TCPRImageSampler::SetCurves(int n, double *points, double *ups)
{
    m_n = n;
    m_curve.clear();
    m_up.clear();
    m_loneUp[0] = m_loneUp[1] = 0.0;
    m_loneUp[2] = 1.0;
    m_lonePoint[0] = m_lonePoint[1] = m_lonePoint[2] = 0.0;
    if (n == 1)
        for (int a = 0; a < 3; ++a) {
            m_lonePoint[a] = points[a] * m_spacing[a];
            m_loneUp[a] = ups[a] * m_spacing[a];
        }
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            points[3 * i + a] *= m_spacing[a];
            ups[3 * i + a] *= m_spacing[a];
        }
    const std::size_t segments = std::size_t(n - 1);
    m_curve.assign(12 * segments, 0.0);
    m_up.assign(12 * segments, 0.0);
    std::vector<double> axis(static_cast<std::size_t>(n));
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < n; ++i)
            axis[std::size_t(i)] = points[3 * i + a];
        ComputeSplineCoefficients(n, axis.data(), m_curve.data() + std::size_t(a) * segments * 4);
        for (int i = 0; i < n; ++i)
            axis[std::size_t(i)] = ups[3 * i + a];
        ComputeSplineCoefficients(n, axis.data(), m_up.data() + std::size_t(a) * segments * 4);
    }
}

void TCPRImageSampler::EvaluateCurve(const std::vector<double> &coefficients, int segment, double t,
                                     double out[3]) const
{
    const std::size_t segments = std::size_t(m_n - 1);
    for (int a = 0; a < 3; ++a) {
        const double *q = coefficients.data() + (std::size_t(a) * segments + std::size_t(segment)) * 4;
        out[a] = q[0] + t * (q[1] + t * (q[2] + t * q[3]));
    }
}

double TCPRImageSampler::BuildArcLengthTable(double h)
{
    const int m = int(std::floor((m_n - 1) / h)) + 1;
    m_arcParameters.assign(std::size_t(std::max(m, 1)), 0.0);
    m_arcLengths.assign(std::size_t(std::max(m, 1)), 0.0);
    const std::size_t segments = std::size_t(m_n - 1);
    for (int i = 1; i < m; ++i) {
        const double t = double(m_n - 1) / (m - 1) * i;
        const int k = std::min(int(std::floor(t)), m_n - 2);
        const double u = t - k;
        double chord[3];
        for (int a = 0; a < 3; ++a) {
            const double *q = m_curve.data() + (std::size_t(a) * segments + std::size_t(k)) * 4;
            const double u2 = u + h;
            chord[a] = q[1] * h + q[2] * (u2 * u2 - u * u) + q[3] * (u2 * u2 * u2 - u * u * u);
        }
        m_arcParameters[std::size_t(i)] = t;
        m_arcLengths[std::size_t(i)] = m_arcLengths[std::size_t(i - 1)] + sampler_detail::Length(chord);
    }
    return m_arcLengths.back();
}

TCPRImageSampler::Frame TCPRImageSampler::ParameterAt(double length) const
{
    const auto found = std::lower_bound(m_arcLengths.begin(), m_arcLengths.end(), length);
    const std::size_t j =
        found == m_arcLengths.end() ? m_arcLengths.size() - 1 : std::size_t(found - m_arcLengths.begin());
    double t = 0.0;
    if (j >= 1) {
        const double span = m_arcLengths[j] - m_arcLengths[j - 1];
        const double fraction = span > 0 ? (length - m_arcLengths[j - 1]) / span : 0.0;
        t = m_arcParameters[j - 1] + fraction * (m_arcParameters[j] - m_arcParameters[j - 1]);
    }
    t = std::max(0.0, t);
    Frame frame;
    frame.segment = std::min(int(std::floor(t)), m_n - 2);
    frame.t = t - frame.segment;
    return frame;
}

void TCPRImageSampler::Compute(double halfHeight, double step, double divisor, double factor, int useFactor)
{
    m_useFactor = useFactor;
    if (step < 0)
        step = std::min({m_spacing[0], m_spacing[1], m_spacing[2]});
    m_step = step;
    m_factor = factor > 0 && factor < 1 ? factor : 1.0;
    if (!(step > 0)) {
        m_width = m_height = 0;
        m_image.clear();
        m_columnSegment.clear();
        m_columnParameter.clear();
        return;
    }
    if (m_n < 2 || m_curve.empty()) {
        // A curve of fewer than two points has no segment to sample: one column of
        // background, and the user is told once.
        m_width = 1;
        m_columnStep = step;
        m_height = 2 * int(std::floor(halfHeight / step)) + 1;
        m_columnSegment.assign(1, 0);
        m_columnParameter.assign(1, 0.0);
        m_image.assign(std::size_t(std::max(m_height, 1)), int16_t(m_background));
        m_height = std::max(m_height, 1);
        sampler_detail::TellOnGuiThread("Warning: splineNumber negative!");
        return;
    }
    const double h = divisor > 0 ? step / divisor : step / 2000.0;
    const double length = BuildArcLengthTable(h);
    m_width = int(std::floor(length / step * (useFactor ? m_factor : 1.0))) + 1;
    m_columnStep = m_width > 1 ? length / (m_width - 1) : 0.0;
    m_height = m_columnStep > 0 ? 2 * int(std::floor(halfHeight / m_columnStep)) + 1 : 1;
    m_columnSegment.assign(std::size_t(m_width), 0);
    m_columnParameter.assign(std::size_t(m_width), 0.0);
    m_image.assign(std::size_t(m_width) * std::size_t(m_height), int16_t(m_background));

    vtkSMPTools::For(0, m_width, [this](vtkIdType first, vtkIdType last) {
        for (vtkIdType i = first; i < last; ++i) {
            const int column = int(i);
            const Frame here = ParameterAt(column * m_columnStep);
            double p[3], up[3], previous[3], tangent[3];
            EvaluateCurve(m_curve, here.segment, here.t, p);
            EvaluateCurve(m_up, here.segment, here.t, up);
            if (column == 0) {
                const Frame next = ParameterAt(m_columnStep);
                EvaluateCurve(m_curve, next.segment, next.t, previous);
                for (int a = 0; a < 3; ++a)
                    tangent[a] = previous[a] - p[a];
            } else {
                const Frame before = ParameterAt((column - 1) * m_columnStep);
                EvaluateCurve(m_curve, before.segment, before.t, previous);
                for (int a = 0; a < 3; ++a)
                    tangent[a] = p[a] - previous[a];
            }
            ComputeColumn(column, p, up, tangent);
            m_columnSegment[std::size_t(column)] = here.segment;
            m_columnParameter[std::size_t(column)] = here.t;
        }
    });
}

void TCPRImageSampler::ComputeColumn(int column, const double p[3], const double up[3], const double tangent[3])
{
    const double upLength = sampler_detail::Length(up);
    double r[3] = {0, 0, 0};
    if (upLength > 0)
        for (int a = 0; a < 3; ++a)
            r[a] = up[a] * (m_step / upLength);
    double d[3];
    sampler_detail::Cross(r, tangent, d);
    for (int a = 0; a < 3; ++a)
        d[a] /= m_spacing[a];
    const double dLength = sampler_detail::Length(d);
    int halfCount = 0;
    if (dLength > 0) {
        for (double &c : d)
            c /= dLength;
        const double mm[3] = {d[0] * m_spacing[0], d[1] * m_spacing[1], d[2] * m_spacing[2]};
        const double depth = sampler_detail::Length(mm);
        if (depth > 0 && m_slabThickness > 0)
            halfCount = int(m_slabThickness * 0.5 / depth);
    }
    const int centre = (m_height - 1) / 2;
    const bool weighted = m_mode == 2 || (m_mode >= 7 && m_mode <= 10);
    for (int j = 0; j < m_height; ++j) {
        const int offset = j - centre;
        const double b[3] = {(p[0] + offset * r[0]) / m_spacing[0], (p[1] + offset * r[1]) / m_spacing[1],
                             (p[2] + offset * r[2]) / m_spacing[2]};
        int pixel = m_background;
        if (m_slabThickness <= 0) {
            pixel = Interpolate(b[0], b[1], b[2]);
        } else if (m_mode == 1 || m_mode == 3 || weighted) {
            int accumulated = m_mode == 1 ? -99999 : (m_mode == 3 ? 99999 : 0);
            int count = 0;
            for (int s = -halfCount; s <= halfCount; ++s) {
                const int v = Interpolate(b[0] + s * d[0], b[1] + s * d[1], b[2] + s * d[2]);
                if (v == m_background)
                    continue;
                if (m_mode == 1) {
                    accumulated = std::max(accumulated, v);
                    ++count;
                } else if (m_mode == 3) {
                    accumulated = std::min(accumulated, v);
                    ++count;
                } else {
                    const double w = m_weights->GetValue(v);
                    const double blend = halfCount == 0 ? 0.5 : double(halfCount + s) / (2.0 * halfCount);
                    accumulated = int(((1 - blend) * m_innerWeight + blend * m_outerWeight) * v * w + accumulated);
                    if (w > 0)
                        ++count;
                }
            }
            if (count > 0)
                pixel = weighted ? accumulated / count : accumulated;
        }
        m_image[std::size_t(j) * std::size_t(m_width) + std::size_t(column)] =
            int16_t(std::clamp(pixel, -32768, 32767));
    }
}

int TCPRImageSampler::Interpolate(double x, double y, double z) const
{
    if (!m_voxels)
        return m_background;
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    if (!(fx >= 0 && fy >= 0 && fz >= 0) || fx + 1 >= m_dims[0] || fy + 1 >= m_dims[1] || fz + 1 >= m_dims[2])
        return m_background;
    const int x0 = int(fx), y0 = int(fy), z0 = int(fz);
    const double ax = x - fx, ay = y - fy, az = z - fz;
    const int16_t *v =
        m_voxels + std::size_t(z0) * m_sliceSize + std::size_t(y0) * std::size_t(m_dims[0]) + std::size_t(x0);
    const std::size_t dy = std::size_t(m_dims[0]), dz = m_sliceSize;
    const double c00 = v[0] * (1 - ax) + v[1] * ax;
    const double c10 = v[dy] * (1 - ax) + v[dy + 1] * ax;
    const double c01 = v[dz] * (1 - ax) + v[dz + 1] * ax;
    const double c11 = v[dz + dy] * (1 - ax) + v[dz + dy + 1] * ax;
    const double c0 = c00 * (1 - ay) + c10 * ay;
    const double c1 = c01 * (1 - ay) + c11 * ay;
    return int(c0 * (1 - az) + c1 * az);
}

const int16_t *TCPRImageSampler::GetImage(int &height, int &width, double &columnStep, double &rowStep) const
{
    height = m_height;
    width = m_width;
    columnStep = m_columnStep;
    rowStep = m_useFactor ? m_columnStep / m_factor : m_columnStep;
    return m_image.empty() ? nullptr : m_image.data();
}

void TCPRImageSampler::GetCurvePoint(int column, double out[3]) const
{
    if (m_columnSegment.empty()) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    if (m_curve.empty()) {
        for (int a = 0; a < 3; ++a)
            out[a] = m_lonePoint[a] / m_spacing[a];
        return;
    }
    column = std::clamp(column, 0, m_width - 1);
    double p[3];
    EvaluateCurve(m_curve, m_columnSegment[std::size_t(column)], m_columnParameter[std::size_t(column)], p);
    for (int a = 0; a < 3; ++a)
        out[a] = p[a] / m_spacing[a];
}

void TCPRImageSampler::GetSamplePosition(int row, int column, double out[3]) const
{
    if (m_columnSegment.empty()) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    column = std::clamp(column, 0, m_width - 1);
    const int segment = m_columnSegment[std::size_t(column)];
    const double t = m_columnParameter[std::size_t(column)];
    double p[3], up[3];
    if (m_curve.empty()) {
        std::copy(m_lonePoint, m_lonePoint + 3, p);
        std::copy(m_loneUp, m_loneUp + 3, up);
    } else {
        EvaluateCurve(m_curve, segment, t, p);
        EvaluateCurve(m_up, segment, t, up);
    }
    const double length = sampler_detail::Length(up);
    const int offset = row - (m_height - 1) / 2;
    for (int a = 0; a < 3; ++a) {
        const double r = length > 0 ? up[a] * (m_step / length) : 0.0;
        out[a] = (p[a] + r * offset) / m_spacing[a];
    }
}

void TCPRImageSampler::SetMode(int mode)
{
    m_mode = mode;
    if (mode == 0)
        m_slabThickness = -1.0;
    LoadWeightTemplate();
}

void TCPRImageSampler::LoadWeightTemplate()
{
    m_weights->RemoveAllPoints();
    if (m_mode >= 7 && m_mode <= 10) {
        static const char *const kNames[] = {"/CPR_Template_0.3dv", "/CPR_Template_1.3dv", "/CPR_Template_2.3dv",
                                             "/CPR_Template_3.3dv"};
        const QString path = GetUserDataFolder() + QStringLiteral("3D_Templates") + QStringLiteral("/CPR") +
                             QLatin1String(kNames[m_mode - 7]);
        CXml document;
        if (!QFileInfo::exists(path) || document.LoadFromFile(path) != 0) {
            ShowExceptionMessage(QStringLiteral("Error Loading Pano template:") + path);
            return;
        }
        QVector<TTransferFunctionPoint> points;
        LoadTransferFunctionPoints(document, points);
        if (points.isEmpty())
            return;
        if (m_background < sampler_detail::kDisplayLow)
            m_weights->AddPoint(m_background, points.first().alpha);
        for (const TTransferFunctionPoint &point : points)
            m_weights->AddPoint(point.intensity, point.alpha);
        if (sampler_detail::kDisplayHigh < m_volumeMax)
            m_weights->AddPoint(m_volumeMax + 1, points.last().alpha);
        return;
    }
    m_weights->AddPoint(m_background, 1.0);
    m_weights->AddPoint(m_background == m_volumeMax + 1 ? m_background + 1 : m_volumeMax + 1, 1.0);
}
