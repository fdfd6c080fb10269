#include "OrvanView/objects/TThinSlab.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/kit/VectorMath.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>

namespace {
namespace thin_slab_detail {

TLayoutManager *SlabLayout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

vtkCamera *CameraOf(xViewWidgetBase *view)
{
    vtkRenderer *renderer = view ? view->GetMainRenderer() : nullptr;
    return renderer ? renderer->GetActiveCamera() : nullptr;
}

} // namespace thin_slab_detail
} // namespace

using namespace thin_slab_detail;

TThinSlab::TThinSlab()
{
    TThinSlab::Init();
}

void TThinSlab::Init()
{
    TControl3D::Init();
    m_objectType = kThinSlabObject;
    m_enabled = 1;
    SetMaxPoints(2);
    AddPoint({0, 0, 0});
    AddPoint({0, 0, 0});
}

xViewWidgetBase *TThinSlab::View3D() const
{
    if (xViewWidgetBase *view = Get3DView())
        return view;
    TLayoutManager *layout = SlabLayout();
    return layout ? layout->GetViewWidget(3) : nullptr;
}

xVolumeVTK *TThinSlab::GetVolume() const
{
    if (xViewWidgetBase *view = View3D())
        if (xVolumeVTK *volume = view->GetVolumeRepresentation())
            return volume;
    TLayoutManager *layout = SlabLayout();
    return layout ? layout->GetVolume() : nullptr;
}

bool TThinSlab::GetSlab(double centre[3], double normal[3], double &halfThickness) const
{
    xVolumeVTK *volume = GetVolume();
    if (!volume || !volume->GetLastThinSlab(centre, normal))
        return false;
    halfThickness = volume->GetSlabHalfThickness();
    return true;
}

bool TThinSlab::GetPartColor(xViewWidgetBase *, int part, double rgba[4]) const
{
    static const double kCentre[4] = {0.33, 0.9, 0, 1.0};
    static const double kHandle[4] = {0, 0.7, 0.9, 1.0};
    static const double kFaces[4] = {0.9, 0.15, 0, 1.0};
    const double *colour = part == kCentrePart ? kCentre : part == kHandlePart ? kHandle : part == kFacesPart ? kFaces
                                                                                                            : nullptr;
    if (!colour)
        return false;
    std::copy(colour, colour + 4, rgba);
    return true;
}

bool TThinSlab::GetHandlePoints(double first[3], double second[3]) const
{
    double c[3], n[3], t = 0;
    if (!GetSlab(c, n, t))
        return false;
    for (int a = 0; a < 3; ++a) {
        first[a] = c[a] + (t + 70) * n[a];
        second[a] = c[a] - (t + 70) * n[a];
    }
    return true;
}

int TThinSlab::GetPartLine(double first[3], double second[3], xViewWidgetBase *, int part)
{
    double c[3], n[3], t = 0;
    // No slab set yet: nothing to draw.
    if (!GetSlab(c, n, t))
        return 0;
    switch (part) {
    case kCentrePart:
        std::copy(c, c + 3, first);
        std::copy(c, c + 3, second);
        return 1;
    case kHandlePart: {
        double other[3];
        GetHandlePoints(first, other);
        std::copy(first, first + 3, second);
        return 1;
    }
    case kFacesPart:
        for (int a = 0; a < 3; ++a) {
            first[a] = c[a] + t * n[a];
            second[a] = c[a] - t * n[a];
        }
        return 2;
    default: return 0;
    }
}

void TThinSlab::SetEnabled(int flag)
{
    m_enabled = flag;
    xVolumeVTK *volume = View3D() ? GetVolume() : nullptr;
    if (!volume)
        return;
    double c[3], n[3];
    if (flag && volume->GetLastThinSlab(c, n))
        volume->SetThinSlab(1, c, n, nullptr, -1);
    else if (flag)
        volume->SetThinSlab(1);
    else
        volume->SetThinSlab(0);
    volume->RenderHighQuality();
    volume->RenderHighQuality();
}

int TThinSlab::IsShownInView(xViewWidgetBase *view) const
{
    if (!m_enabled || !view || view->GetViewType() == 3)
        return 0;
    TLayoutManager *layout = SlabLayout();
    TPresenterWindow *presenter3D = layout ? layout->GetPresenterWindow(3, false) : nullptr;
    const bool visible3D = presenter3D && presenter3D->isVisible();
    if ((TControl3D::IsShownInView(view) || m_layoutType == 11) && visible3D)
        return 1;
    const int current = layout ? layout->layoutType() : 0;
    if (current == 3 || current == 4 || current == 8 || current == 32)
        return view->GetViewType() == 0 || view->GetViewType() == 4 ? 1 : 0;
    return m_layoutType == 5 && visible3D ? 1 : 0;
}

void TThinSlab::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 1: text = "Move"; break;
    case 7: text = "Rotate"; break;
    case 11: text = "Select Thickness of Thin Slab"; break;
    case 14: text = "Change Thickness"; break;
    case 22: text = "Select Center of Thin Slab"; break;
    default: return;
    }
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr(text));
}

void TThinSlab::StartCreation()
{
    TControl3D::StartCreation();
    m_enabled = 1;
}

void TThinSlab::FinishCreation()
{
    TObject3D::FinishCreation();
}

void TThinSlab::PlaceThinSlab(TPresenterWindow *presenter, const double *point)
{
    xVolumeVTK *volume = GetVolume();
    xViewWidgetBase *view = presenter ? presenter->GetCurrentView() : nullptr;
    if (!volume || !view)
        return;
    const double t = volume->GetSlabHalfThickness();
    const int type = presenter->GetViewType();
    if (type == 3) {
        vtkCamera *camera = CameraOf(view);
        double normal[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        if (camera) {
            camera->GetViewPlaneNormal(normal);
            camera->GetViewUp(up);
        }
        volume->SetThinSlab(1, point, normal, up, t);
    } else if (type == 4) {
        double origin[3], x[3], y[3];
        view->GetOrigin(origin);
        view->GetXAxis(x);
        view->GetYAxis(y);
        volume->SetThinSlab(1, origin, x, y, 20);
        SetObjectSubType(kPanoramicSlab);
    } else {
        double origin[3], y[3], normal[3];
        view->GetOrigin(origin);
        view->GetYAxis(y);
        view->GetNormal(normal);
        const double down[3] = {-y[0], -y[1], -y[2]};
        volume->SetThinSlab(1, origin, down, normal, t);
    }
    volume->RenderInteractive();
    FinishCreation();
    if (TMainForm *form = ViewerMainForm())
        if (form->items3D())
            form->items3D()->ClearCurrent();
}

void TThinSlab::MoveCenter(const double point[3], xViewWidgetBase *view)
{
    xVolumeVTK *volume = GetVolume();
    vtkCamera *camera = CameraOf(View3D());
    if (!volume || !view || !camera)
        return;
    double focal[3], normal[3], projected[3];
    camera->GetFocalPoint(focal);
    view->GetNormal(normal);
    ProjectOnPlane(point, projected, normal, focal);
    volume->SetThinSlab(1, projected, nullptr, nullptr, -1);
    volume->RenderInteractive();
}

void TThinSlab::Rotate(const double point[3], xViewWidgetBase *view)
{
    xVolumeVTK *volume = GetVolume();
    double c[3], n[3], t = 0;
    if (!volume || !view || !GetSlab(c, n, t))
        return;
    double h[3], u[3] = {0, 1, 0}, v[3];
    for (int a = 0; a < 3; ++a)
        h[a] = c[a] + (t + 70) * n[a];
    if (vtkCamera *camera = CameraOf(View3D()))
        camera->GetViewUp(u);
    view->GetNormal(v);
    double pointer[3], handle[3];
    ProjectOnPlane(point, pointer, v, c);
    ProjectOnPlane(h, handle, v, c);
    const double angle = GetAngle(handle, pointer, c, v);
    double rotation[3][4];
    RotationMatrixFromAxisAngle(v, angle, rotation);
    TransformDirectionNormalized(n, rotation);
    TransformDirectionNormalized(u, rotation);
    volume->SetThinSlab(1, c, n, u, -1);
    volume->RenderInteractive();
}

void TThinSlab::Resize(const double point[3], xViewWidgetBase *view)
{
    xVolumeVTK *volume = GetVolume();
    double c[3], n[3], t = 0;
    if (!volume || !view || !GetSlab(c, n, t))
        return;
    double v[3], f1[3], f2[3];
    view->GetNormal(v);
    for (int a = 0; a < 3; ++a) {
        f1[a] = c[a] + t * n[a];
        f2[a] = c[a] - t * n[a];
    }
    ProjectOnPlane(f1, f1, v, c);
    ProjectOnPlane(f2, f2, v, c);
    double d[3];
    SubtractVectors(f1, f2, d);
    // The pointer's foot on the line f1-f2: where the line meets the plane through the
    // pointer with normal d.
    double line[3], toPointer[3];
    SubtractVectors(f2, f1, line);
    SubtractVectors(point, f1, toPointer);
    const double denominator = Dot(d, line);
    if (std::fabs(denominator) < 1e-12)
        return;
    const double s = Dot(d, toPointer) / denominator;
    double w[3];
    for (int a = 0; a < 3; ++a)
        w[a] = f1[a] + s * line[a] - c[a];
    const double k = std::fabs(Dot(n, w));
    if (k <= 1e-6)
        return;
    volume->SetThinSlab(1, c, n, nullptr, std::max(2.0, Dot(w, w) / k));
    volume->RenderInteractive();
}

void TThinSlab::OrientToPanoramicView(const double *, xViewWidgetBase *panoramic, const double rotation[3][4])
{
    xVolumeVTK *volume = GetVolume();
    if (!volume || !panoramic)
        return;
    double x[3], y[3], m[3], origin[3];
    panoramic->GetXAxis(x);
    panoramic->GetYAxis(y);
    panoramic->GetNormal(m);
    panoramic->GetOrigin(origin);
    // The buccal/lingual orientation code of m; along y (code 0) the normal is -x.
    const int code = BLOrientationCode(m);
    const double sign = code == 0 ? -1.0 : double(code);
    double normal[3] = {x[0] * sign, x[1] * sign, x[2] * sign};
    const double up[3] = {-y[0], -y[1], -y[2]};
    if (rotation)
        TransformDirectionNormalized(normal, rotation);
    volume->SetThinSlab(1, origin, normal, up, -1);
}
