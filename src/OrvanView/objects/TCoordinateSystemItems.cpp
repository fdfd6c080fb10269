// The items of the coordinate system that the cursor tool draws: the centre, the other
// planes' lines, their hot spots and handles, in the three MPR views. Slab items belong
// to the slab planes, which this system does not hold yet: it answers none.
#include "OrvanView/objects/TCoordinateSystem.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkMath.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>

namespace {
namespace items_detail {

// The MPR view whose plane is line 1 or 2 in a view of the given type.
int OtherViewType(int viewType, int line)
{
    switch (viewType) {
    case 0: return line == 1 ? 1 : 2;
    case 1: return line == 1 ? 0 : 2;
    case 2: return line == 1 ? 0 : 1;
    default: return -1;
    }
}

xViewWidgetBase *OtherView(xViewWidgetBase *view, int line)
{
    TMainForm *form = ViewerMainForm();
    const int type = OtherViewType(view->GetViewType(), line);
    if (!form || !form->layoutManager() || type < 0)
        return nullptr;
    xViewWidgetBase *other = form->layoutManager()->GetViewWidget(type);
    return other && other != view ? other : nullptr;
}

// The part of the line through p along d (display pixels) inside the rectangle
// [0, w] x [0, h]; false when it misses it.
bool ClipToRectangle(const double p[2], const double d[2], double w, double h, double a[2], double b[2])
{
    double low = -1e300, high = 1e300;
    const double size[2] = {w, h};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-12) {
            if (p[k] < 0 || p[k] > size[k])
                return false;
            continue;
        }
        double t0 = (0 - p[k]) / d[k], t1 = (size[k] - p[k]) / d[k];
        if (t0 > t1)
            std::swap(t0, t1);
        low = std::max(low, t0);
        high = std::min(high, t1);
    }
    if (!(low < high))
        return false;
    for (int k = 0; k < 2; ++k) {
        a[k] = p[k] + low * d[k];
        b[k] = p[k] + high * d[k];
    }
    return true;
}

} // namespace items_detail
} // namespace

int TCoordinateSystem::GetItemLine(double first[3], double second[3], xViewWidgetBase *view, int kind, int index,
                                   int /*direction*/)
{
    using namespace items_detail;
    if (!view || view->GetViewType() > 2 || !IsShownInView(view))
        return 0;
    if (kind == 0) {
        view->GetOrigin(first);
        view->GetOrigin(second);
        return 1;
    }
    if (kind != 9 && kind != 1 && kind != 2)
        return 0;
    const int line = index; // kinds 1, 2 and 9 are asked per line (1 or 2)
    xViewWidgetBase *other = OtherView(view, line);
    vtkRenderer *renderer = view->GetMainRenderer();
    if (!other || !renderer)
        return 0;
    // The line where the other plane cuts this view's slice, on screen.
    double n[3], m[3], origin[3], along[3];
    view->GetNormal(n);
    other->GetNormal(m);
    other->GetOrigin(origin);
    vtkMath::Cross(n, m, along);
    if (vtkMath::Normalize(along) < 1e-9)
        return 0;
    double onSlice[3], p[3], q[3];
    view->GetOrigin(onSlice);
    // The other plane's point nearest to this view's slice point, moved onto this slice.
    double toOther[3] = {origin[0] - onSlice[0], origin[1] - onSlice[1], origin[2] - onSlice[2]};
    double inPlane[3];
    vtkMath::Cross(n, along, inPlane); // in this slice, across the line
    const double denominator = vtkMath::Dot(inPlane, m);
    if (std::fabs(denominator) < 1e-12)
        return 0;
    const double t = vtkMath::Dot(toOther, m) / denominator;
    const double point[3] = {onSlice[0] + t * inPlane[0], onSlice[1] + t * inPlane[1], onSlice[2] + t * inPlane[2]};
    const double ahead[3] = {point[0] + along[0] * 100, point[1] + along[1] * 100, point[2] + along[2] * 100};
    view->WorldToDisplay(point, p);
    view->WorldToDisplay(ahead, q);
    const int *size = renderer->GetSize();
    const double d[2] = {q[0] - p[0], q[1] - p[1]};
    double a[2], b[2];
    if (!ClipToRectangle(p, d, size[0], size[1], a, b))
        return 0;
    // Hot spots lie 40 pixels and line handles 100 pixels inside the ends.
    const double inset = kind == 9 ? 0.0 : (kind == 1 ? 40.0 : 100.0);
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (length <= 2 * inset)
        return 0;
    const double u[2] = {(b[0] - a[0]) / length, (b[1] - a[1]) / length};
    first[0] = a[0] + inset * u[0];
    first[1] = a[1] + inset * u[1];
    second[0] = b[0] - inset * u[0];
    second[1] = b[1] - inset * u[1];
    first[2] = second[2] = 0.0;
    return 1;
}

void TCoordinateSystem::GetItemColor(xViewWidgetBase *view, int kind, int index, int /*direction*/, double rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 1.0;
    if (!view || kind == 0)
        return;
    const int line = index;
    if (xViewWidgetBase *other = items_detail::OtherView(view, std::clamp(line, 1, 2))) {
        double colour[4];
        other->GetViewColor(colour);
        for (int k = 0; k < 3; ++k)
            rgb[k] = colour[k];
    }
}

void TCoordinateSystem::Rotate(const double from[3], const double to[3], xViewWidgetBase *view)
{
    if (!view)
        return;
    double c[3], n[3];
    view->GetOrigin(c);
    view->GetNormal(n);
    double u[3] = {from[0] - c[0], from[1] - c[1], from[2] - c[2]};
    double v[3] = {to[0] - c[0], to[1] - c[1], to[2] - c[2]};
    double cross[3];
    vtkMath::Cross(u, v, cross);
    const double angle = std::atan2(vtkMath::Dot(cross, n), vtkMath::Dot(u, v));
    if (std::isfinite(angle) && angle != 0.0)
        RotatePlanes(angle, view);
}

void TCoordinateSystem::MoveLine(const double position[3], xViewWidgetBase *view, int /*line*/)
{
    if (!view || view->GetViewType() > 2)
        return;
    double world[3];
    view->DisplayToWorld(position[0], position[1], world);
    MoveTo(world, view);
}
