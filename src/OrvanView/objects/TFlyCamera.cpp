#include "OrvanView/objects/TFlyCamera.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/kit/VectorMath.h"
#include "common/SimpleLogger.h"

#include <vtkCamera.h>

#include <algorithm>
#include <cmath>

namespace {
namespace fly_camera_detail {

TLayoutManager *CameraLayout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

void UpdateToolbar3D()
{
    if (TLayoutManager *layout = CameraLayout())
        if (TPresenterWindow *presenter = layout->GetPresenterWindow(3, true))
            presenter->UpdateToolbars();
}

} // namespace fly_camera_detail
} // namespace

using namespace fly_camera_detail;

TFlyCamera::TFlyCamera()
{
    TFlyCamera::Init();
}

void TFlyCamera::Init()
{
    TControl3D::Init();
    m_objectType = kFlyCameraObject;
    m_enabled = 0;
    SetMaxPoints(2);
    AddPoint({0, 0, 0});
    AddPoint({0, 0, 0});
}

xViewWidget3D *TFlyCamera::View3D() const
{
    if (auto *view = qobject_cast<xViewWidget3D *>(Get3DView()))
        return view;
    TLayoutManager *layout = CameraLayout();
    return layout ? qobject_cast<xViewWidget3D *>(layout->GetViewWidget(3)) : nullptr;
}

xVolumeVTK *TFlyCamera::Volume() const
{
    xViewWidget3D *view = View3D();
    return view ? view->GetVolumeRepresentation() : nullptr;
}

bool TFlyCamera::GetPartColor(xViewWidgetBase *, int part, double rgba[4]) const
{
    static const double kPosition[4] = {0, 0.7, 0.9, 1.0};
    static const double kTarget[4] = {0.33, 0.9, 0, 1.0};
    if (part != kPositionPart && part != kTargetPart)
        return false;
    const double *colour = part == kPositionPart ? kPosition : kTarget;
    std::copy(colour, colour + 4, rgba);
    return true;
}

int TFlyCamera::GetPartLine(double first[3], double second[3], xViewWidgetBase *, int part)
{
    if (part != kPositionPart && part != kTargetPart)
        return 0;
    const Point &point = ShapePoint(part == kPositionPart ? 0 : 1);
    std::copy(point.begin(), point.end(), first);
    std::copy(point.begin(), point.end(), second);
    return 1;
}

void TFlyCamera::ApplyCamera()
{
    xViewWidget3D *view = View3D();
    vtkCamera *camera = view ? view->GetCamera() : nullptr;
    if (!camera)
        return;
    camera->SetFocalPoint(ShapePoint(1).data());
    camera->SetPosition(ShapePoint(0).data());
}

void TFlyCamera::EnterFlight()
{
    xViewWidget3D *view = View3D();
    if (!view)
        return;
    if (!view->IsFlyMode())
        view->SetFlyMode(true);
    if (xVolumeVTK *volume = Volume())
        volume->RenderHighQuality();
    UpdateToolbar3D();
}

void TFlyCamera::ClearCollectionCurrent()
{
    if (TMainForm *form = ViewerMainForm())
        if (form->items3D())
            form->items3D()->ClearCurrent();
}

void TFlyCamera::SetEnabled(int flag)
{
    m_enabled = flag;
    xViewWidget3D *view = View3D();
    if (flag != 0 || !view || !view->GetCamera() || view->GetCamera()->GetParallelProjection())
        return;
    LogLine(QStringLiteral("TFlyCamera SetPerspectiveProjection"));
    view->SetFlyMode(false);
    LogLine(QStringLiteral("TFlyCamera Render3DHigh"));
    if (xVolumeVTK *volume = Volume())
        volume->RenderHighQuality();
    LogLine(QStringLiteral("TFlyCamera UpdateToolbar"));
    UpdateToolbar3D();
    LogLine(QStringLiteral("TFlyCamera END"));
}

void TFlyCamera::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 7: text = "Move the Camera"; break;
    case 1: text = "Move Target Point"; break;
    case 22: text = "Select the Position of the Camera"; break;
    case 11: text = "Select the Target Point"; break;
    default: return;
    }
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr(text));
}

void TFlyCamera::Place(const double target[3], const double position[3])
{
    SetShapePoint(0, {position[0], position[1], position[2]});
    SetShapePoint(1, {target[0], target[1], target[2]});
    ApplyCamera();
    SetEnabled(1);
    if (xVolumeVTK *volume = Volume())
        volume->RenderInteractive();
    ApplyCamera();
    TObject3D::FinishCreation();
    EnterFlight();
    ClearCollectionCurrent();
}

void TFlyCamera::FinishCreation()
{
    if (m_interactionState == 22) {
        SetEnabled(0);
        TObject3D::FinishCreation();
    } else {
        ApplyCamera();
        SetEnabled(1);
        if (xVolumeVTK *volume = Volume())
            volume->RenderInteractive();
        ApplyCamera();
        TObject3D::FinishCreation();
        RefreshOwners(0);
        EnterFlight();
    }
    ClearCollectionCurrent();
}

void TFlyCamera::MoveCamera(const double point[3], xViewWidgetBase *view)
{
    MoveShapePoint(0, point, view);
}

void TFlyCamera::MoveTarget(const double point[3], xViewWidgetBase *view)
{
    MoveShapePoint(1, point, view);
}

void TFlyCamera::MoveShapePoint(int index, const double point[3], xViewWidgetBase *view)
{
    if (!view)
        return;
    double normal[3];
    Point projected;
    view->GetNormal(normal);
    ProjectOnPlane(point, projected.data(), normal, ShapePoint(index).data());
    SetShapePoint(index, projected);
    ApplyCamera();
    if (xVolumeVTK *volume = Volume())
        volume->RenderInteractive();
}

void TFlyCamera::Follow(const double point[3], const double direction[3])
{
    const double d = Norm(ShapePoint(0).data(), ShapePoint(1).data());
    SetShapePoint(1, {point[0], point[1], point[2]});
    SetShapePoint(0, {point[0] + d * direction[0], point[1] + d * direction[1], point[2] + d * direction[2]});
    ApplyCamera();
    if (xVolumeVTK *volume = Volume())
        volume->RenderInteractive();
}
