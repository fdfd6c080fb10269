#include "OrvanView/tools/xHotSpotPicture.h"

#include "OrvanCAD/core/QVTKWidgetCAD.h"
#include "OrvanCAD/meshio/xQImageToImageSource.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/views/xViewWidgetCPR.h"

#include <QCoreApplication>

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>

void LoadHotSpotPicture(const QString &name, vtkImageData *picture)
{
    LoadCursorImage(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/hotspots/") + name, picture,
                    QVTKWidgetCAD::DesktopPixelRatio());
}

double HotSpotRadius(vtkImageData *picture)
{
    if (!picture || picture->GetNumberOfPoints() == 0)
        return 0.0;
    double b[6];
    picture->GetBounds(b);
    return std::max((b[1] - b[0]) / 2, (b[3] - b[2]) / 2);
}

void TintHotSpot(vtkImageData *picture, int red, int green, int blue)
{
    if (!picture || !picture->GetPointData() || !picture->GetScalarPointer() ||
        picture->GetScalarType() != VTK_UNSIGNED_CHAR || picture->GetNumberOfScalarComponents() != 4)
        return;
    auto *pixels = static_cast<unsigned char *>(picture->GetScalarPointer());
    const vtkIdType count = picture->GetNumberOfPoints();
    const unsigned char rgb[3] = {static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                                  static_cast<unsigned char>(blue)};
    tbb::parallel_for(tbb::blocked_range<vtkIdType>(0, count, 1), [&](const tbb::blocked_range<vtkIdType> &range) {
        for (vtkIdType i = range.begin(); i != range.end(); ++i) {
            unsigned char *p = pixels + 4 * i;
            if (p[3] == 0)
                continue;
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            if (p[3] > 128)
                p[3] = 128;
        }
    });
    picture->Modified();
}

xHotSpotProp CreateHotSpotProp(vtkImageData *picture)
{
    xHotSpotProp prop;
    prop.mapper = vtkSmartPointer<vtkImageMapper>::New();
    prop.mapper->SetInputData(picture);
    prop.mapper->SetColorWindow(255);
    prop.mapper->SetColorLevel(127.5);
    prop.actor = vtkSmartPointer<vtkActor2D>::New();
    prop.actor->SetMapper(prop.mapper);
    prop.actor->PickableOff();
    return prop;
}

void PlaceHotSpotProp(const xHotSpotProp &prop, const double display[3], double radius)
{
    if (prop.actor)
        prop.actor->SetPosition(display[0] - radius, display[1] - radius);
}

void ToolDisplayPosition(xViewWidgetBase *view, const double point[3], const double *reference, double out[3])
{
    if (auto *panoramic = qobject_cast<xViewWidgetCPR *>(view)) {
        double position[3];
        panoramic->WorldToCPR(point, position, reference, -1, false);
        view->WorldToDisplay(position, out);
        return;
    }
    view->WorldToDisplay(point, out);
}

double ToolWorldScale(xViewWidgetBase *view, const double point[3], double length, double pixels, double tolerance)
{
    vtkCamera *camera = view ? view->GetCamera() : nullptr;
    vtkRenderer *renderer = view ? view->GetMainRenderer() : nullptr;
    if (!camera || !renderer || length == 0.0)
        return 1.0;
    double up[3];
    camera->GetViewUp(up);
    const double end[3] = {point[0] + length * up[0], point[1] + length * up[1], point[2] + length * up[2]};
    double a[3], b[3];
    view->WorldToDisplay(point, a);
    view->WorldToDisplay(end, b);
    const double d = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (std::fabs(d - pixels / 2) <= tolerance / 2)
        return 1.0;
    renderer->SetDisplayPoint(a[0] + pixels / 2, a[1], a[2]);
    renderer->DisplayToWorld();
    double w[4];
    renderer->GetWorldPoint(w);
    if (w[3] != 0.0)
        for (int i = 0; i < 3; ++i)
            w[i] /= w[3];
    const double dx = w[0] - point[0], dy = w[1] - point[1], dz = w[2] - point[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) / length;
}

void ToolSlicePoint(xViewWidgetBase *view, int x, int y, const double reference[3], double out[3])
{
    double direction[3], origin[3], planeOrigin[3], normal[3];
    view->GetPickRay(x, y, reference, direction, origin);
    view->GetOrigin(planeOrigin);
    view->GetNormal(normal);
    const double denominator = normal[0] * direction[0] + normal[1] * direction[1] + normal[2] * direction[2];
    double t = 0.0;
    if (std::fabs(denominator) > 1e-12)
        t = ((planeOrigin[0] - origin[0]) * normal[0] + (planeOrigin[1] - origin[1]) * normal[1] +
             (planeOrigin[2] - origin[2]) * normal[2]) /
            denominator;
    for (int i = 0; i < 3; ++i)
        out[i] = origin[i] + t * direction[i];
}

void RenderToolView(xViewWidgetBase *view)
{
    if (vtkRenderWindow *window = view ? view->GetViewRenderWindow() : nullptr)
        window->Render();
}
