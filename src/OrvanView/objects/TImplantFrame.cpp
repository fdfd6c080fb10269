#include "OrvanView/objects/TImplant.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TCurve3D.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TLineVTK.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/Settings.h"

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkTransform.h>

#include <cmath>

void TImplant::UpdateCenterLines()
{
    m_topCenterLine.reset();
    m_centerLine.reset();
    TImplantVTK *model = GetModel();
    vtkRenderer *renderer = Renderer();
    // Only a shown real implant in the 3D view's renderer has centre lines.
    if (!model || !m_visible || m_implantKind != 0 || !renderer || renderer != TCurve3D::MainRenderer3D())
        return;
    double rgb[3];
    model->GetColor(rgb);
    vtkProperty *surface = model->GetActor()->GetProperty();
    const double ambient = surface->GetAmbient(), diffuse = surface->GetDiffuse(), specular = surface->GetSpecular(),
                 power = surface->GetSpecularPower();
    auto radiusOf = [](const char *key, double millimetres) {
        return TPolyObjectVTK::ToSceneUnits(ReadDoubleSetting(QStringLiteral("Implant"), QLatin1String(key), millimetres)) /
               2;
    };
    double start[3], end[3];
    GetCenterLine(start, end, 0);
    m_topCenterLine = std::make_unique<TLineVTK>(renderer, start, end, rgb[0], rgb[1], rgb[2],
                                                 radiusOf("Top_Centerline_Thickness", 1.0), ambient, diffuse,
                                                 specular, power);
    double entry[3], beyond[3];
    model->GetAxisPoints(entry, beyond);
    m_centerLine = std::make_unique<TLineVTK>(renderer, entry, beyond, rgb[0], rgb[1], rgb[2],
                                              radiusOf("Centerline_Thickness", 0.5), ambient, diffuse, specular,
                                              power);
    if (TMainForm *form = ViewerMainForm())
        if (form->layoutManager() && form->layoutManager()->GetPresenterWindow(3, true))
            RefreshVolumeView();
}

void TImplant::UpdateCenterLinesInView(xViewWidgetBase *view, int)
{
    TImplantVTK *model = GetModel();
    const int code = model && model->IsShownInView(view) ? 0 : 1;
    for (TLineVTK *line : {m_topCenterLine.get(), m_centerLine.get()})
        if (line)
            line->OnViewWidgetEvent(view, code);
}

void TImplant::FollowImplant(xViewWidgetBase *source)
{
    TMainForm *form = ViewerMainForm();
    TCoordinateSystem *system = form && form->controls() ? form->controls()->GetActiveCoordinateSystem(source) : nullptr;
    if (!system || !GetModel())
        return;
    // The slices of the other presenters pass through the implant.
    double origin[3];
    GetModel()->GetPosition(origin);
    system->MoveTo(origin, source);
}

void TImplant::StoreCurrentFrame()
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double origin[3], axis[3], reference[3];
    model->GetPosition(origin);
    model->GetAxes(axis, reference);
    SetStoredAxes(origin, axis, reference);
}

void TImplant::ApplyTransform(vtkMatrix4x4 *matrix)
{
    TImplantVTK *model = GetModel();
    if (!model || !matrix)
        return;
    vtkNew<vtkTransform> transform;
    transform->SetMatrix(matrix);
    double origin[3], axis[3], reference[3];
    model->GetPosition(origin);
    model->GetAxes(axis, reference);
    double movedOrigin[3], movedAxis[3], movedReference[3];
    transform->TransformPoint(origin, movedOrigin);
    transform->TransformVector(axis, movedAxis);
    transform->TransformVector(reference, movedReference);
    model->SetAxes(movedAxis, movedReference);
    SetPosition(movedOrigin);
    StoreCurrentFrame();
    UpdateCenterLines();
}

std::unique_ptr<TImplantVTK> TImplant::CreatePartRepresentation(std::unique_ptr<TImplantVTK> existing,
                                                                 const TPartModelInfo &info)
{
    if (info.GUID.empty())
        return nullptr;
    const QString file = GetPartDecipheredPath(info);
    if (file.isEmpty())
        return nullptr;
    if (existing) {
        existing->Reload(file);
        return existing;
    }
    return std::make_unique<TImplantVTK>(Renderer(), file, false, false);
}
