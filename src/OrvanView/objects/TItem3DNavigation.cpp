// The step buttons of a 3D item and the helpers around its model's axis and top.
#include "OrvanView/objects/TItem3D.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TNaviButtons.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/CXml.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDir>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {
namespace itemnavi_detail {

double ToScene(double millimetres)
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->MMToVoxels(millimetres) : millimetres;
}

void TransformByActor(vtkActor *actor, const double in[3], double out[3])
{
    const double p[4] = {in[0], in[1], in[2], 1.0};
    double q[4];
    actor->GetMatrix()->MultiplyPoint(p, q);
    for (int i = 0; i < 3; ++i)
        out[i] = q[i];
}

// The bounds of the representation's mesh (zero without one).
void ModelBounds(TPolyObjectVTK *representation, double b[6])
{
    for (int i = 0; i < 6; ++i)
        b[i] = 0;
    if (vtkPolyData *mesh = representation->GetPolyData())
        mesh->GetBounds(b);
}

} // namespace itemnavi_detail
} // namespace

using namespace itemnavi_detail;

void TItem3D::GetMoveAxes(xViewWidgetBase *view, double axis1[3], double axis2[3])
{
    if (!m_representation || !view)
        return;
    view->GetYAxis(axis1);
    view->GetXAxis(axis2);
    if (view->GetViewType() == 4)
        for (int i = 0; i < 3; ++i)
            axis2[i] = -axis2[i];
}

void TItem3D::Rotate(double angle, int storeOnly)
{
    auto *model = dynamic_cast<TImplantVTK *>(m_representation.get());
    if (!m_representation)
        return;
    if (model)
        model->SetAxialRotation(angle, storeOnly != 0);
    InvalidateCache();
    SetModified(1);
    double position[3];
    m_representation->GetPosition(position);
    SetPosition(position);
}

double TItem3D::GetRotationAngle() const
{
    auto *model = dynamic_cast<TImplantVTK *>(m_representation.get());
    return model ? model->GetAxialRotation() : 0.0;
}

void TItem3D::GetModelScale(double scale[3]) const
{
    if (auto *model = dynamic_cast<TImplantVTK *>(m_representation.get()))
        model->GetScale(scale);
}

void TItem3D::SetModelScale(const double scale[3])
{
    auto *model = dynamic_cast<TImplantVTK *>(m_representation.get());
    if (!model)
        return;
    model->SetScale(scale);
    InvalidateCache();
    double position[3];
    model->GetPosition(position);
    SetPosition(position);
}

void TItem3D::GetCenterLine(double start[3], double end[3], int)
{
    if (!m_representation)
        return;
    double b[6];
    ModelBounds(m_representation.get(), b);
    const double top[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, b[5]};
    double height = 0;
    if (GetObjectType() == kImplantObject)
        height = ToScene(ReadDoubleSetting(QStringLiteral("Implant"), QStringLiteral("Centerline_Height"), 30.0));
    const double tip[3] = {top[0], top[1], top[2] + height};
    TransformByActor(m_representation->GetActor(), top, start);
    TransformByActor(m_representation->GetActor(), tip, end);
}

void TItem3D::GetTopPoint(double point[3])
{
    if (!m_representation)
        return;
    double b[6];
    ModelBounds(m_representation.get(), b);
    const double top[3] = {(b[0] + b[1]) / 2 - ToScene(m_modelAxisOffset[0]),
                           (b[2] + b[3]) / 2 - ToScene(m_modelAxisOffset[1]), b[5]};
    TransformByActor(m_representation->GetActor(), top, point);
}

void TItem3D::MoveTopTo(const double point[3])
{
    if (!m_representation)
        return;
    double origin[3], top[3];
    GetOrigin(origin);
    GetTopPoint(top);
    const double target[3] = {point[0] + origin[0] - top[0], point[1] + origin[1] - top[1],
                              point[2] + origin[2] - top[2]};
    SetPosition(target);
}

void TItem3D::GetAxisSegment(double first[3], double second[3], bool extend)
{
    auto *model = dynamic_cast<TImplantVTK *>(m_representation.get());
    if (!model)
        return;
    double p1[3], p2[3], start[3], end[3];
    model->GetAxisPoints(p1, p2);
    GetCenterLine(start, end, 0);
    if (!extend) {
        for (int i = 0; i < 3; ++i) {
            first[i] = p2[i];
            second[i] = end[i];
        }
        return;
    }
    double axis[3], reference[3];
    model->GetAxes(axis, reference);
    double direction[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                     direction[2] * direction[2]);
    for (int i = 0; i < 3; ++i)
        direction[i] = length < 1e-5 ? -axis[i] : direction[i] / length;
    const double five = ToScene(5.0);
    for (int i = 0; i < 3; ++i) {
        first[i] = p1[i] - five * axis[i];
        second[i] = start[i] - five * direction[i];
    }
}

void TItem3D::RefreshVolumeView()
{
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    xVolumeVTK *volume = layout ? layout->GetVolume() : nullptr;
    if (!volume)
        return;
    if (m_interactionState == 1 || m_interactionState == 7)
        volume->RenderInteractive();
    else
        volume->Render(0);
}

QString TItem3D::GetModelTempPath(const QString &fileName) const
{
    const QString folder = ViewerDataFolder() + QStringLiteral("tmp/decs/");
    const int type = GetObjectType();
    if (type != kImplantObject && type != kPinObject)
        return folder + GetName();
    return fileName.isEmpty() ? QString() : folder + fileName;
}

void TItem3D::SaveOutlineSegments(vtkPolyData *section, xViewWidgetBase *view, CXml &document,
                                  const QString &prefix)
{
    if (!section || !view)
        return;
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(view);
    const QRect rect = view->GetImageRect();
    vtkCellArray *lines = section->GetLines();
    int written = 0;
    auto toView = [&](const double p[3], double out[2]) {
        if (panoramic) {
            double cpr[3];
            panoramic->WorldToCPR(p, cpr, nullptr, -1, true);
            out[0] = cpr[0];
            out[1] = cpr[2];
        } else {
            view->WorldToImage(p, out);
        }
        if (view->GetViewType() == 5) {
            out[0] -= rect.left();
            out[1] -= rect.top();
        }
    };
    if (lines) {
        vtkIdType count;
        const vtkIdType *ids;
        for (lines->InitTraversal(); lines->GetNextCell(count, ids);) {
            if (count < 2)
                continue;
            double p1[3], p2[3], a[2], b[2];
            section->GetPoint(ids[0], p1);
            section->GetPoint(ids[count - 1], p2);
            toView(p1, a);
            toView(p2, b);
            const QString key = prefix + QString::number(written);
            document.SetDoubleArray((key + QStringLiteral("::P1")).toUtf8().constData(), a, 2);
            document.SetDoubleArray((key + QStringLiteral("::P2")).toUtf8().constData(), b, 2);
            ++written;
        }
    }
    document.SetInt((prefix + QStringLiteral("COUNT")).toUtf8().constData(), written);
}

// ---------------------------------------------------------------- step buttons

void TItem3D::SetNaviMode(int mode)
{
    if (m_naviButtons)
        m_naviButtons->SetMode(mode);
}

void TItem3D::SetNaviStep(double step)
{
    if (m_naviButtons)
        m_naviButtons->SetStepValue(step);
}

void TItem3D::CreateNaviButtons()
{
    if (m_naviButtons)
        return;
    m_naviButtons = std::make_unique<TNaviButtons>(this);
    connect(m_naviButtons.get(), &TNaviButtons::naviButtonSignal, this, &TItem3D::naviButtonPressed);
    connect(m_naviButtons.get(), &TNaviButtons::naviRotationSignal, this, &TItem3D::naviRotationMoved);
    m_naviButtons->CreateButtons();
}

void TItem3D::HideNaviButtons(xViewWidgetBase *view)
{
    if (!m_naviButtons || !m_naviButtons->GetViewWidget())
        return;
    if (view && m_naviButtons->GetViewWidget() != view)
        return;
    m_naviButtons->HideButtons();
    m_naviButtons->SetViewWidget(nullptr);
}

void TItem3D::UpdateNaviButtons(int x, int y, xViewWidgetBase *view)
{
    if (!m_naviButtons)
        return;
    if (!view || qobject_cast<xViewWidget3D *>(view)) {
        if (!view || m_naviButtons->GetViewWidget() == view)
            HideNaviButtons(nullptr);
        return;
    }
    if (!m_naviButtons->CanShow(IsSelected() || GetObjectType() == kSelectionObject) || !m_representation)
        return;
    double origin[3], display[3];
    GetOrigin(origin);
    if (auto *panoramic = qobject_cast<xViewWidgetCPR *>(view))
        panoramic->WorldToDisplayOnPlane(origin, display);
    else
        view->WorldToDisplay(origin, display);
    const QPoint object(int(std::lround(display[0])), int(std::lround(display[1])));
    const bool hit = m_naviButtons->HitTest(QPoint(x, y), object);
    const bool shownHere = m_naviButtons->IsShown() && m_naviButtons->GetViewWidget() == view;
    if (hit || shownHere != hit) {
        const double ratio = view->devicePixelRatioF();
        const QPoint place(int(std::lround(display[0] / ratio)), view->height() - int(std::lround(display[1] / ratio)));
        m_naviButtons->SetViewWidget(view);
        m_naviButtons->SetExpanded(hit);
        const int type = GetObjectType();
        const bool rotation = type == kImplantObject;
        const bool sizes = type == kImplantObject || type == kWaxupToothObject;
        const bool large = type == kWaxupToothObject || type == kMeshObject || type == kSelectionObject;
        m_naviButtons->ShowAt(view, place, rotation, sizes, large);
        if (hit)
            return;
    }
    if (m_naviButtons->GetViewWidget() == view && !hit) {
        m_naviButtons->HideButtons();
        m_naviButtons->SetViewWidget(nullptr);
    }
}

void TItem3D::naviButtonPressed(int buttonRole)
{
    if (!m_naviButtons || !m_naviButtons->GetViewWidget())
        return;
    auto *view = qobject_cast<xViewWidgetBase *>(m_naviButtons->GetViewWidget());
    if (!view)
        return;
    double axis1[3] = {0, 0, 0}, axis2[3] = {0, 0, 0};
    GetMoveAxes(view, axis1, axis2);
    const double step = m_naviButtons->GetStepValue();
    const char *text = nullptr;
    const double *axis = axis1;
    double distance = step;
    switch (buttonRole) {
    case TNaviButtons::Down: text = "Move Object Down"; break;
    case TNaviButtons::Up: text = "Move Object Up"; distance = -step; break;
    case TNaviButtons::Left: text = "Move Object Left"; axis = axis2; break;
    case TNaviButtons::Right: text = "Move Object Right"; axis = axis2; distance = -step; break;
    default: return;
    }
    TMainForm *form = ViewerMainForm();
    const int index = form ? form->StartUndoOperation(this, QCoreApplication::translate("TItem3D", text), false) : -1;
    MoveAlong(axis, distance);
    if (form)
        form->EndUndoOperation(index, false);
    InvalidateCache();
    RefreshVolumeView();
    AlignCoordinateSystem(0);
    if (form) {
        if (TItem3DCollection *items = form->items3D())
            items->CheckCollisions(nullptr, 1, 0);
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
    }
    // The buttons follow the item.
    double origin[3], display[3];
    GetOrigin(origin);
    view->WorldToDisplay(origin, display);
    UpdateNaviButtons(int(std::lround(display[0])), int(std::lround(display[1])), view);
}

void TItem3D::naviRotationMoved(int value)
{
    TMainForm *form = ViewerMainForm();
    const int index =
        form ? form->StartUndoOperation(this, QCoreApplication::translate("TItem3D", "Rotate Object"), false) : -1;
    Rotate(value, 0);
    if (form)
        form->EndUndoOperation(index, false);
}
