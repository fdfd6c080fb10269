#include "OrvanView/scene/xMarkerRepresentation.h"

#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkActor.h>
#include <vtkBillboardTextActor3D.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>

#include <cmath>

xMarkerRepresentation::xMarkerRepresentation(xViewWidgetBase *view, const double point[3], double size,
                                             const QString &text, double red, double green, double blue)
    : m_view(view), m_sphere(vtkSmartPointer<vtkSphereSource>::New()), m_actor(vtkSmartPointer<vtkActor>::New()),
      m_label(vtkSmartPointer<vtkBillboardTextActor3D>::New())
{
    m_sphere->SetThetaResolution(16);
    m_sphere->SetPhiResolution(16);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(m_sphere->GetOutputPort());
    m_actor->SetMapper(mapper);
    m_actor->PickableOff();
    m_label->GetTextProperty()->SetFontSize(16);
    m_label->GetTextProperty()->BoldOn();
    m_label->SetDisplayOffset(8, 8);
    m_label->PickableOff();
    SetRadius(size);
    SetColor(red, green, blue);
    SetText(text);
    SetPosition(point);
    Add();
}

xMarkerRepresentation::~xMarkerRepresentation()
{
    Remove();
}

void xMarkerRepresentation::Add()
{
    if (!m_view || m_added)
        return;
    m_view->AddPropToLayer(m_actor, 0);
    m_view->AddPropToLayer(m_label, 1);
    m_added = true;
}

void xMarkerRepresentation::Remove()
{
    if (!m_view || !m_added)
        return;
    m_view->RemoveProp(m_actor);
    m_view->RemoveProp(m_label);
    m_added = false;
}

void xMarkerRepresentation::SetPosition(const double point[3])
{
    m_sphere->SetCenter(point[0], point[1], point[2]);
    m_label->SetPosition(point[0], point[1], point[2]);
}

void xMarkerRepresentation::SetText(const QString &text)
{
    m_text = text;
    m_label->SetInput(text.toUtf8().constData());
}

void xMarkerRepresentation::SetColor(double red, double green, double blue)
{
    m_actor->GetProperty()->SetColor(red, green, blue);
    m_label->GetTextProperty()->SetColor(red, green, blue);
}

void xMarkerRepresentation::SetVisibility(int visible)
{
    m_visible = visible;
    m_actor->SetVisibility(visible && m_sphereShown ? 1 : 0);
    m_label->SetVisibility(visible ? 1 : 0);
}

void xMarkerRepresentation::SetRadius(double radius)
{
    m_sphereShown = std::fabs(radius) >= 1e-5;
    if (m_sphereShown)
        m_sphere->SetRadius(radius);
    m_actor->SetVisibility(m_visible && m_sphereShown ? 1 : 0);
}

bool xMarkerRepresentation::IsSphereShown() const
{
    return m_visible && m_sphereShown;
}

void xMarkerRepresentation::UpdateLabel()
{
    m_label->SetPosition(m_sphere->GetCenter());
}

void xMarkerRepresentation::OnViewEvent(int type, int /*flag*/)
{
    switch (type) {
    case 0:
    case 2: Add(); break;
    case 1: Remove(); break;
    case 3:
        Remove();
        m_view = nullptr;
        break;
    default: break;
    }
}
