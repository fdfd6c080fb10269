// The multi-planar slice views (kinds 1 to 3): indicator lines of the two other planes
// through the slice centre, their handles, orientation letters, and handle drags that
// move or turn the shared planes.
#include "OrvanCAD/core/x2DViewWidget.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTransformCoordinateSystems.h>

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

void SyncViewSlider(int kind)
{
    xViewLayout *layout = xViewLayout::Get();
    xFrameWidget *frame = layout ? layout->FindView(kind) : nullptr;
    if (frame && frame->GetSlider())
        frame->GetSlider()->SyncToSlice();
}

xMPRViewWidget::xMPRViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : x2DViewWidget(kind, parent, flags, format), x2DSliceIndicators(this)
{
    for (int line = 0; line < 2; ++line)
        SetLineColor(line, mpr_view_detail::kPlaneColors[(kind + 1 - line) % 3]);
    if (kind == 3) {
        m_curveTransform = vtkSmartPointer<vtkTransformCoordinateSystems>::New();
        m_curveTransform->SetInputCoordinateSystemToWorld();
        m_curveTransform->SetOutputCoordinateSystemToViewport();
        m_curveTransform->SetViewport(GetOverlayRenderer());
        m_curveMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
        m_curveMapper->SetInputConnection(m_curveTransform->GetOutputPort());
        m_curveMapper->ScalarVisibilityOff();
        m_curveActor = vtkSmartPointer<vtkActor2D>::New();
        m_curveActor->SetMapper(m_curveMapper);
        m_curveActor->PickableOff();
        m_curveActor->GetProperty()->SetLineWidth(1.0f);
        m_curveActor->VisibilityOff();
        GetOverlayRenderer()->AddActor2D(m_curveActor);
        xViewLayout *layout = xViewLayout::Get();
        RefreshCurveOverlay(layout ? layout->GetLayoutType() : 0);
    }
    if ((m_cameraSource = xInputMode::Get())) {
        m_cameraSource->xActiveCameraEventSource::Add(this);
        m_cameraSource->xViewLayoutChangeSource::Add(this);
    }
}

xMPRViewWidget::~xMPRViewWidget()
{
    if (m_cameraSource && xInputMode::Get() == m_cameraSource) {
        m_cameraSource->xActiveCameraEventSource::Remove(this);
        m_cameraSource->xViewLayoutChangeSource::Remove(this);
    }
    if (m_curveActor)
        GetOverlayRenderer()->RemoveActor2D(m_curveActor);
}

vtkActor2D *xMPRViewWidget::GetCurveOverlay() const
{
    return m_curveActor;
}

void xMPRViewWidget::RefreshCurveOverlay(int layoutType)
{
    if (!m_curveActor)
        return;
    xDentalCurveReslice *reslice = xDocument::GetResliceRef()->get();
    vtkPolyData *curve = reslice ? reslice->GetBaseCurve() : nullptr;
    const bool show = curve && xViewLayout::IsDentalCurveLayout(layoutType);
    if (curve) {
        // The curve is rebuilt (a new object) when the reslice is set up again.
        if (m_curveTransform->GetInput() != curve)
            m_curveTransform->SetInputData(curve);
        const xColorRGBA color = reslice->GetCurveColor();
        m_curveActor->GetProperty()->SetColor(color[0], color[1], color[2]);
    }
    m_curveActor->SetVisibility(show);
}

void xMPRViewWidget::OnLayoutTypeChanged(void *, int newType, int)
{
    RefreshCurveOverlay(newType);
}

void xMPRViewWidget::OnResliceNotice2(IxResliceChangeEvent *)
{
    if (!isVisible())
        return;
    UpdateCamera();
    UpdateIndicators();
    SyncViewSlider(GetViewKind());
    if (m_curveActor && xViewLayout::Get())
        RefreshCurveOverlay(xViewLayout::Get()->GetLayoutType());
    UpdateRenderProperties(2);
    Render();
}

void xMPRViewWidget::OnResliceNotice6(IxResliceChangeEvent *sender)
{
    if (sender != static_cast<IxResliceChangeEvent *>(this))
        CenterOnSliceCenter();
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
    for (int line = 0; line < 2; ++line)
        PlaceLineThrough(line, c.data(), volume->GetItem((line + GetViewKind()) % 3 + 1)->GetNormal());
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
