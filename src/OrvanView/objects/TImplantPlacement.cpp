// TImplant's turns and moves: rotation origins, the drag and angle turns, the turn about
// the centre line and toward a point, moves by a vector, opacity and registration.
#include "OrvanView/objects/TImplant.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TModelToolVTK.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>

#include <cmath>

namespace {
namespace implant_place_detail {

constexpr double kTurnPi = 3.141592654;

void NullHandle(const char *where)
{
    ShowWarning(QCoreApplication::translate("TImplant", "Critical!"),
                QCoreApplication::translate("TImplant", "Critical error! Please contact technical support. Error: %1")
                    .arg(QLatin1String(where)));
}

// Rodrigues' turn of a direction about a unit axis by an angle (radians).
void Turn(const double axis[3], double angle, const double in[3], double out[3])
{
    const double c = std::cos(angle), s = std::sin(angle);
    double k[3] = {axis[0], axis[1], axis[2]};
    vtkMath::Normalize(k);
    double cross[3];
    vtkMath::Cross(k, in, cross);
    const double dot = vtkMath::Dot(k, in);
    for (int i = 0; i < 3; ++i)
        out[i] = in[i] * c + cross[i] * s + k[i] * dot * (1 - c);
}

// The turn (radians, right-handed about the axis) that takes (a - o) toward (b - o).
double DragAngle(const double a[3], const double b[3], const double o[3], const double axis[3])
{
    double u[3], w[3], cross[3], n[3] = {axis[0], axis[1], axis[2]};
    for (int i = 0; i < 3; ++i) {
        u[i] = a[i] - o[i];
        w[i] = b[i] - o[i];
    }
    vtkMath::Normalize(n);
    vtkMath::Cross(u, w, cross);
    return std::atan2(vtkMath::Dot(cross, n), vtkMath::Dot(u, w));
}

} // namespace implant_place_detail
} // namespace

using namespace implant_place_detail;

bool TImplant::GetRotationPivot(double point[3], int pivot)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return false;
    if (GetObjectType() != kImplantObject) {
        double origin[3], normal[3], viewUp[3];
        GetStoredAxes(origin, normal, viewUp);
        std::copy(origin, origin + 3, point);
        return true;
    }
    if (pivot == kPivotTop) {
        double end[3];
        GetCenterLine(point, end, 1);
        return true;
    }
    if (pivot == kPivotEntry)
        return TPin::GetRotationPivot(point, pivot);
    ShowWarning(QCoreApplication::translate("TImplant", "Error"),
                QCoreApplication::translate("TImplant", "Rotate origin not defined"));
    return false;
}

void TImplant::RotateImplant(const double *from, const double *to, const double *axis, const double *pivot)
{
    TImplantVTK *model = GetModel();
    if (!model) {
        NullHandle("tHandle is NULL in RotateImplant.");
        return;
    }
    double c[3], r[3];
    model->GetPosition(c);
    for (int i = 0; i < 3; ++i)
        r[i] = c[i] - pivot[i];
    const double d = vtkMath::Norm(r);
    if (d > 1e-5)
        vtkMath::Normalize(r);
    // The model and the arm to the pivot turn alike.
    const double angle = DragAngle(from, to, pivot, axis);
    TItem3D::RotateAboutAxis(angle * 180 / kTurnPi, axis);
    double turned[3] = {r[0], r[1], r[2]};
    if (d > 1e-5)
        Turn(axis, angle, r, turned);
    const double position[3] = {pivot[0] + turned[0] * d, pivot[1] + turned[1] * d, pivot[2] + turned[2] * d};
    SetPosition(position);
}

void TImplant::RotateImplantFi(double angle, const double axis[3], int kind, bool finish)
{
    TImplantVTK *model = GetModel();
    if (!model) {
        NullHandle("tHandle is NULL in RotateImplantFi.");
        return;
    }
    double o[3], c[3];
    if (!GetRotationPivot(o, kind))
        return;
    model->GetPosition(c);
    double d = std::sqrt(vtkMath::Distance2BetweenPoints(c, o));
    if (kind == kPivotEntry)
        d = -d;
    double a[3], reference[3], turned[3];
    model->GetAxes(a, reference);
    // The model turns by minus the angle about the axis, and its axis with it.
    Turn(axis, -angle, a, turned);
    TItem3D::RotateAboutAxis(-angle * 180 / kTurnPi, axis);
    const double position[3] = {o[0] - turned[0] * d, o[1] - turned[1] * d, o[2] - turned[2] * d};
    SetPosition(position);
    if (!finish)
        return;
    RefreshVolumeView();
    if (TMainForm *form = ViewerMainForm()) {
        if (form->items3D())
            form->items3D()->CheckCollisions(this, 1, 1);
        if (form->layoutManager())
            form->layoutManager()->UpdateVisiblePresenters();
    }
}

void TImplant::SetAbutmentRotation(double radians)
{
    const double delta = radians - m_lastAbutmentRotation;
    double start[3], end[3], direction[3];
    GetCenterLine(start, end, 1);
    for (int i = 0; i < 3; ++i)
        direction[i] = end[i] - start[i];
    if (vtkMath::Norm(direction) > 1e-5)
        vtkMath::Normalize(direction);
    RotateImplantFi(delta, direction, kPivotTop, true);
    m_lastAbutmentRotation = radians;
}

void TImplant::TurnToward(const double target[3], int kind)
{
    if (kind != kPivotTop && kind != kPivotEntry) {
        double unused[3];
        GetRotationPivot(unused, kind);
        return;
    }
    AlignToPoint(target, kind);
}

void TImplant::RotateAboutOwnAxis(double angle, int storeOnly)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    TItem3D::Rotate(angle, storeOnly);
    double axis[3], reference[3];
    model->GetAxes(axis, reference);
    for (TImplantVTK *part : {m_abutment.get(), m_secondaryScanAbutment.get(), m_modelAnalog.get(),
                              m_scanAbutment.get(), m_secondaryAbutment.get()})
        if (part)
            part->SetAxes(axis, reference);
    InvalidateCache();
    SetModified(1);
    double position[3];
    model->GetPosition(position);
    SetPosition(position);
}

void TImplant::Move(const double *offset)
{
    MoveBy(offset);
}

void TImplant::MoveBy(const double offset[3])
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double position[3];
    model->GetPosition(position);
    for (int i = 0; i < 3; ++i) {
        position[i] += offset[i];
        m_modelVectors[std::size_t(i)] += offset[i];
    }
    SetPosition(position);
    InvalidateCache();
}

void TImplant::SetOpacity(int percent)
{
    for (TPolyObjectVTK *part :
         {static_cast<TPolyObjectVTK *>(GetModel()), static_cast<TPolyObjectVTK *>(m_modelTool.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()), static_cast<TPolyObjectVTK *>(m_modelAnalog.get()),
          static_cast<TPolyObjectVTK *>(m_scanAbutment.get()), static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get())})
        if (part)
            part->SetOpacityPercent(percent);
    RequestRender();
}

void TImplant::SetRegistrationMatrices(const vtkMatrix4x4 *matrix, const vtkMatrix4x4 *inverse)
{
    if (matrix)
        m_registration->DeepCopy(matrix);
    if (inverse)
        m_registrationInverse->DeepCopy(inverse);
    m_registration->Modified();
    m_registrationInverse->Modified();
}
