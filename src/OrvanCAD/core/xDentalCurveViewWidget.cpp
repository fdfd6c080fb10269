// The dental-curve slice views (kinds 4 and 5): indicator lines through the CAD volume's
// slice centre mapped into the panoramic image, and handle drags that move the CAD
// volume's planes along the curve or up and down, turned to the curve.
#include "OrvanCAD/core/x2DViewWidget.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkMath.h>

#include <algorithm>
#include <cmath>

namespace {
namespace curve_view_detail {
// Line 0 (along the curve) green, line 1 (vertical) red, as the planes they stand for.
constexpr double kLineColors[2][3] = {{0, 1, 0}, {1, 0, 0}};

int RoundToIndex(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

xCADVolume *Volume()
{
    return xDocument::GetVolumeRef()->get();
}

xDentalCurveReslice *Reslice()
{
    return xDocument::GetResliceRef()->get();
}
} // namespace curve_view_detail
} // namespace

void RotateVectorByQuaternion(const double q[4], const double v[3], double out[3])
{
    // q v q^-1 for a unit quaternion: v + 2 w (u x v) + 2 u x (u x v), u = (x, y, z).
    const double u[3] = {q[1], q[2], q[3]};
    double uv[3], uuv[3];
    vtkMath::Cross(u, v, uv);
    vtkMath::Cross(u, uv, uuv);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] + 2.0 * (q[0] * uv[i] + uuv[i]);
}

xDentalCurveViewWidget::xDentalCurveViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags,
                                               const QSurfaceFormat &format)
    : x2DViewWidget(kind, parent, flags, format), x2DSliceIndicators(this)
{
    for (int line = 0; line < 2; ++line)
        SetLineColor(line, curve_view_detail::kLineColors[line]);
    if ((m_cameraSource = xInputMode::Get()))
        m_cameraSource->xActiveCameraEventSource::Add(this);
}

xDentalCurveViewWidget::~xDentalCurveViewWidget()
{
    if (m_cameraSource && xInputMode::Get() == m_cameraSource)
        m_cameraSource->xActiveCameraEventSource::Remove(this);
}

void xDentalCurveViewWidget::OnResliceNotice5(IxResliceChangeEvent *)
{
    if (!isVisible())
        return;
    UpdateCamera();
    UpdateIndicators();
    SyncViewSlider(GetViewKind());
    UpdateRenderProperties(2);
    Render();
}

void xDentalCurveViewWidget::OnResliceNotice2(IxResliceChangeEvent *)
{
    OnResliceNotice5(nullptr);
}

void xDentalCurveViewWidget::OnResliceNotice6(IxResliceChangeEvent *)
{
    OnResliceNotice5(nullptr);
}

void xDentalCurveViewWidget::OnActiveCameraChanged(IxActiveCameraEvent *, xViewWidget *view)
{
    if (view == this && isVisible())
        UpdateIndicators();
}

void xDentalCurveViewWidget::showEvent(QShowEvent *event)
{
    x2DViewWidget::showEvent(event);
    OnResliceNotice5(nullptr);
}

void xDentalCurveViewWidget::UpdateIndicators()
{
    using namespace curve_view_detail;
    xCADVolume *volume = Volume();
    xDentalCurveReslice *reslice = Reslice();
    if (!volume || !reslice || !GetSlicePlane() || reslice->GetSampleCount() < 1)
        return;
    const std::array<double, 3> centre = volume->GetFirstItemPoint();
    double c[3];
    if (reslice->MapPoint(centre.data(), c) < 0)
        return;

    // Tilt of the axial plane against the vertical axis, seen across the curve.
    double directions[2][3] = {{1, 0, 0}, {0, 0, 1}};
    const int sample = std::clamp(RoundToIndex(c[0] / reslice->GetSpacing()[0]), 0,
                                  int(reslice->GetSampleCount()) - 1);
    const std::array<double, 3> t = reslice->GetTangent(sample);
    double d[3];
    volume->GetItem(3)->GetNormal(d);
    const double along = vtkMath::Dot(d, t.data());
    for (int i = 0; i < 3; ++i)
        d[i] -= along * t[i];
    double l[3];
    reslice->GetUpDirection(l);
    if (vtkMath::Normalize(d) > 0.0) {
        const double o = vtkMath::AngleBetweenVectors(l, d);
        if (o > 2.220446049250313e-16) {
            double ld[3];
            vtkMath::Cross(l, d, ld);
            const double h = vtkMath::AngleBetweenVectors(t.data(), ld) > 1.5707963267948966 ? -o / 2 : o / 2;
            const double q[4] = {std::cos(h), 0.0, std::sin(h), 0.0};
            for (auto &direction : directions) {
                double turned[3];
                RotateVectorByQuaternion(q, direction, turned);
                std::copy(turned, turned + 3, direction);
            }
        }
    }
    for (int line = 0; line < 2; ++line)
        std::copy(directions[line], directions[line] + 3, m_directions[line]);

    for (int line = 0; line < 2; ++line)
        PlaceLineThrough(line, c, m_directions[line]);
    ShowLetters();
}

void xDentalCurveViewWidget::AlignPlanesAt(const double position[3])
{
    using namespace curve_view_detail;
    int index[3];
    Reslice()->PointToIndex(position, index);
    index[0] = std::clamp(index[0], 0, int(Reslice()->GetSampleCount()) - 1);
    double world[3], up[3], across[3];
    Reslice()->GetCrossSectionFrame(index, world, up, across);
    Volume()->SetMPRCentreAndOrientation(world, up, across);
}

void xDentalCurveViewWidget::DragStart(int handle, const double point[3])
{
    using namespace curve_view_detail;
    xDentalCurveReslice *reslice = Reslice();
    xCADVolume *volume = Volume();
    if (!reslice || !volume || handle < 0 || handle > 3 || reslice->GetSampleCount() < 1)
        return;
    const double axes[2][3] = {{0, 0, 1}, {1, 0, 0}};
    for (int line = 0; line < 2; ++line)
        std::copy(axes[line], axes[line] + 3, m_dragAxes[line]);
    const std::array<double, 3> centre = volume->GetFirstItemPoint();
    double c[3];
    if (reslice->MapPoint(centre.data(), c) < 0)
        return;
    // The pressed line keeps the centre's coordinate across it: line 0 (handles 0 and 1)
    // its place along the curve, line 1 its height.
    double position[3] = {point[0], point[1], point[2]};
    const int kept = handle < 2 ? 0 : 2;
    const double step = reslice->GetSpacing()[size_t(kept)];
    position[kept] = RoundToIndex(c[kept] / step) * step;
    AlignPlanesAt(position);
}

void xDentalCurveViewWidget::Drag(int handle, const double previous[3], const double current[3], int)
{
    using namespace curve_view_detail;
    xDentalCurveReslice *reslice = Reslice();
    xCADVolume *volume = Volume();
    if (!reslice || !volume || handle < 0 || handle > 3 || reslice->GetSampleCount() < 1)
        return;
    const std::array<double, 3> centre = volume->GetFirstItemPoint();
    double c[3];
    if (reslice->MapPoint(centre.data(), c) < 0)
        return;
    const double *axis = m_dragAxes[handle / 2];
    double drag[3];
    vtkMath::Subtract(current, previous, drag);
    const double along = vtkMath::Dot(drag, axis);
    const double position[3] = {c[0] + along * axis[0], c[1] + along * axis[1], c[2] + along * axis[2]};
    AlignPlanesAt(position);
}
