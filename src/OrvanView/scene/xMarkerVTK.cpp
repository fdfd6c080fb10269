#include "OrvanView/scene/xMarkerVTK.h"

#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkActor.h>
#include <vtkBillboardTextActor3D.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>

xMarkerVTK::xMarkerVTK(xViewWidgetBase *view, const double point[3], const QString &text, const QColor &color,
                       double size)
    : m_view(view), m_text(text)
{
    m_sphere = vtkSmartPointer<vtkSphereSource>::New();
    m_sphere->SetRadius(size / 2);
    m_sphere->SetThetaResolution(16);
    m_sphere->SetPhiResolution(16);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(m_sphere->GetOutputPort());
    m_actor = vtkSmartPointer<vtkActor>::New();
    m_actor->SetMapper(mapper);
    m_actor->GetProperty()->SetColor(color.redF(), color.greenF(), color.blueF());
    m_actor->PickableOff();
    m_label = vtkSmartPointer<vtkBillboardTextActor3D>::New();
    m_label->GetTextProperty()->SetColor(color.redF(), color.greenF(), color.blueF());
    m_label->GetTextProperty()->SetFontSize(16);
    m_label->GetTextProperty()->BoldOn();
    m_label->SetDisplayOffset(8, 8);
    m_label->PickableOff();
    SetText(text);
    SetPosition(point);
    m_view->AddPropToLayer(m_actor, 0);
    m_view->AddPropToLayer(m_label, 1);
}

xMarkerVTK::~xMarkerVTK()
{
    m_view->RemoveProp(m_actor);
    m_view->RemoveProp(m_label);
}

void xMarkerVTK::SetPosition(const double point[3])
{
    m_sphere->SetCenter(point[0], point[1], point[2]);
    m_label->SetPosition(point[0], point[1], point[2]);
}

void xMarkerVTK::GetPosition(double out[3]) const
{
    m_sphere->GetCenter(out);
}

void xMarkerVTK::SetText(const QString &text)
{
    m_text = text;
    m_label->SetInput(text.toUtf8().constData());
}

void xMarkerVTK::SetVisible(bool visible)
{
    m_actor->SetVisibility(visible);
    m_label->SetVisibility(visible);
}

bool xMarkerVTK::IsVisible() const
{
    return m_actor->GetVisibility() != 0;
}
