// The multi-planar slice views (kinds 1 to 3): indicator lines of the two other planes
// through the slice centre, their handles, orientation letters, and handle drags that
// move or turn the shared planes.
#include "OrvanCAD/core/x2DViewWidget.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkCamera.h>
#include <vtkMath.h>

#include <cmath>

namespace {
namespace mpr_view_detail {
// Indicator colours by the plane a line shows: 1 (x) green, 2 (y) blue, 3 (z) red.
constexpr double kPlaneColors[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};

// Which side of a cross-section faces: 0 none, 1 "BL", 2 "LB".
int BuccalLingualSide(const double normal[3])
{
    const double x[3] = {1, 0, 0};
    double w[3];
    vtkMath::Cross(x, normal, w);
    if (vtkMath::Norm(w) <= 1e-5)
        return 0;
    return w[2] > 0 ? 1 : 2;
}
} // namespace mpr_view_detail
} // namespace

QString MPROrientationLetters(const double viewUp[3], const double normal[3])
{
    double n[3] = {normal[0], normal[1], normal[2]};
    vtkMath::Normalize(n);
    double r[3];
    vtkMath::Cross(n, viewUp, r);
    vtkMath::Normalize(r);
    auto near = [](double value, double target) { return std::abs(value - target) < 0.2; };
    const double *u = viewUp;
    QString topBottom = QStringLiteral("  ");
    if (near(u[2], 1))
        topBottom = QStringLiteral("SI");
    else if (near(u[2], -1))
        topBottom = QStringLiteral("IS");
    else if (near(u[1], -1))
        topBottom = QStringLiteral("AP");
    else if (near(u[1], 1))
        topBottom = QStringLiteral("PA");
    else if (near(u[0], 1))
        topBottom = QStringLiteral("LR");
    else if (near(u[0], -1))
        topBottom = QStringLiteral("RL");
    QString sides = QStringLiteral("  ");
    if (near(r[1], 1))
        sides = QStringLiteral("AP");
    else if (near(r[1], -1))
        sides = QStringLiteral("PA");
    else if (near(r[0], 1))
        sides = QStringLiteral("RL");
    else if (near(r[0], -1))
        sides = QStringLiteral("LR");
    else if (near(r[2], 1))
        sides = QStringLiteral("IS");
    else if (near(r[2], -1))
        sides = QStringLiteral("SI");
    return topBottom + sides;
}

xMPRViewWidget::xMPRViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : x2DViewWidget(kind, parent, flags, format), x2DSliceIndicators(this)
{
    for (int line = 0; line < 2; ++line)
        SetLineColor(line, mpr_view_detail::kPlaneColors[(kind + 1 - line) % 3]);
    if ((m_cameraSource = xInputMode::Get()))
        m_cameraSource->xActiveCameraEventSource::Add(this);
}

xMPRViewWidget::~xMPRViewWidget()
{
    if (m_cameraSource && xInputMode::Get() == m_cameraSource)
        m_cameraSource->xActiveCameraEventSource::Remove(this);
}

void xMPRViewWidget::OnResliceNotice2(IxResliceChangeEvent *)
{
    if (!isVisible())
        return;
    UpdateCamera();
    UpdateIndicators();
    UpdateRenderProperties(2);
    Render();
}

void xMPRViewWidget::OnActiveCameraChanged(IxActiveCameraEvent *, xViewWidget *view)
{
    if (view == this)
        UpdateIndicators();
}

void xMPRViewWidget::showEvent(QShowEvent *event)
{
    x2DViewWidget::showEvent(event);
    OnResliceNotice2(nullptr);
}

void xMPRViewWidget::UpdateIndicators()
{
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    if (!volume || !GetSlicePlane())
        return;
    const std::array<double, 3> c = volume->GetFirstItemPoint();
    const int *size = GetMainRenderer()->GetSize();
    const double rect[4] = {0, 0, double(size[0]), double(size[1])};
    for (int line = 0; line < 2; ++line) {
        xPlane *plane = volume->GetItem((line + GetViewKind()) % 3 + 1);
        const double *v = plane->GetNormal();
        double far0[3], far1[3];
        for (int i = 0; i < 3; ++i) {
            far0[i] = c[i] + 1e6 * v[i];
            far1[i] = c[i] - 1e6 * v[i];
        }
        double d0[3], d1[3];
        WorldToDisplay(far0, d0);
        WorldToDisplay(far1, d1);
        if (!ClipLineToViewRect(d0, d1, rect))
            continue; // keeps its old geometry
        d0[2] = d1[2] = 0.0;
        double w0[3], w1[3];
        DisplayToWorld(d0, w0);
        DisplayToWorld(d1, w1);
        SetLineEnds(line, d0, d1, w0, w1);
    }
    ShowLetters();
}

QString xMPRViewWidget::GetOrientationLetters() const
{
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    xViewLayout *layout = xViewLayout::Get();
    xPlane *plane = volume ? volume->GetItem(GetViewKind()) : nullptr;
    if (!volume || !layout || !plane)
        return QStringLiteral("APRL");
    if (GetViewKind() == 2) {
        const bool curved = xViewLayout::IsDentalCurveLayout(layout->GetLayoutType());
        layout->SetAccessoryVisible(2, !curved);
        if (curved) {
            switch (mpr_view_detail::BuccalLingualSide(plane->GetNormal())) {
            case 1:
                return QStringLiteral("  BL");
            case 2:
                return QStringLiteral("  LB");
            default:
                return QStringLiteral("  ");
            }
        }
    }
    return MPROrientationLetters(GetCamera()->GetViewUp(), plane->GetNormal());
}

void xMPRViewWidget::Drag(int handle, const double previous[3], const double current[3], int state)
{
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    if (!volume)
        return;
    const int kind = GetViewKind();
    const std::array<double, 3> c = volume->GetFirstItemPoint();
    if ((handle >= 4 && handle <= 7) || (handle >= 8 && state == 3)) {
        double a[3], b[3], m[3];
        for (int i = 0; i < 3; ++i) {
            a[i] = previous[i] - c[i];
            b[i] = current[i] - c[i];
        }
        vtkMath::Normalize(a);
        vtkMath::Normalize(b);
        volume->GetItem(kind)->GetNormal(m);
        double axb[3];
        vtkMath::Cross(a, b, axb);
        if (vtkMath::AngleBetweenVectors(axb, m) > 1.5707963267948966)
            for (double &x : m)
                x = -x;
        volume->RotateSlicePlanes(vtkMath::DegreesFromRadians(vtkMath::AngleBetweenVectors(a, b)), m);
        return;
    }
    int planeNumber = 0;
    if (handle >= 0 && handle <= 3)
        planeNumber = (kind + 1 - handle / 2) % 3 + 1;
    else if (handle >= 8)
        planeNumber = (kind + 9 - handle) % 3 + 1;
    else
        return;
    double normal[3];
    volume->GetItem(planeNumber)->GetNormal(normal);
    vtkMath::Normalize(normal);
    double drag[3];
    vtkMath::Subtract(current, previous, drag);
    const double along = vtkMath::Dot(drag, normal);
    const double centre[3] = {c[0] + along * normal[0], c[1] + along * normal[1], c[2] + along * normal[2]};
    volume->SetMPRCentre(centre);
}
