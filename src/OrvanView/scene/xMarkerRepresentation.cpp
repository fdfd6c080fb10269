#include "OrvanView/scene/xMarkerRepresentation.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>

xMarkerRepresentation::xMarkerRepresentation(xViewWidgetBase *view, const double *position, double radius,
                                             const QString &text, const QColor &color)
    : m_view(view), m_labelView(view), m_sphere(vtkSmartPointer<vtkSphereSource>::New()),
      m_halo(vtkSmartPointer<vtkSphereSource>::New()), m_sphereActor(vtkSmartPointer<vtkActor>::New()),
      m_haloActor(vtkSmartPointer<vtkActor>::New()), m_label(vtkSmartPointer<vtkTextActor>::New())
{
    for (vtkSphereSource *source : {m_sphere.Get(), m_halo.Get()}) {
        source->SetThetaResolution(64);
        source->SetPhiResolution(64);
    }
    m_sphere->SetRadius(radius);
    vtkNew<vtkPolyDataMapper> sphereMapper;
    sphereMapper->SetInputConnection(m_sphere->GetOutputPort());
    m_sphereActor->SetMapper(sphereMapper);
    vtkProperty *solid = m_sphereActor->GetProperty();
    solid->SetAmbient(0.0);
    solid->SetDiffuse(1.0);
    solid->SetSpecular(1.0);
    solid->SetSpecularPower(128.0);
    vtkNew<vtkPolyDataMapper> haloMapper;
    haloMapper->SetInputConnection(m_halo->GetOutputPort());
    m_haloActor->SetMapper(haloMapper);
    m_haloActor->GetProperty()->SetOpacity(0.2);

    vtkTextProperty *font = m_label->GetTextProperty();
    font->SetFontFamilyAsString("Arial");
    font->BoldOn();
    font->ShadowOn();
    font->SetShadowOffset(1, 1);
    font->SetLineSpacing(1.0);
    font->SetFontSize(int(QVTKWidgetCAD::DesktopPixelRatio() * 18));
    font->SetColor(1.0, 1.0, 1.0);
    SetText(text);
    SetColor(color.redF(), color.greenF(), color.blueF());
    if (position) {
        m_sphereActor->SetPosition(position[0], position[1], position[2]);
        m_haloActor->SetPosition(position[0], position[1], position[2]);
        PlaceLabel();
        PlaceLabel();
    } else {
        m_sphereActor->VisibilityOff();
        m_haloActor->VisibilityOff();
        m_label->VisibilityOff();
    }
}

xMarkerRepresentation::~xMarkerRepresentation()
{
    if (TMainForm *form = ViewerMainForm())
        form->CameraEventSource().Remove(this);
    RemoveProps();
}

void xMarkerRepresentation::AddProps()
{
    if (!m_view)
        return;
    vtkRenderer *renderer = m_view->GetMainRenderer();
    for (vtkProp *prop : {static_cast<vtkProp *>(m_label.Get()), static_cast<vtkProp *>(m_sphereActor.Get()),
                          static_cast<vtkProp *>(m_haloActor.Get())})
        if (!renderer || !renderer->HasViewProp(prop))
            m_view->AddPropToLayer(prop, 0);
}

void xMarkerRepresentation::RemoveProps()
{
    if (!m_view)
        return;
    m_view->RemoveProp(m_label);
    m_view->RemoveProp(m_sphereActor);
    m_view->RemoveProp(m_haloActor);
}

void xMarkerRepresentation::SetPosition(const double point[3])
{
    m_sphereActor->SetPosition(point[0], point[1], point[2]);
    m_haloActor->SetPosition(point[0], point[1], point[2]);
    PlaceLabel();
}

void xMarkerRepresentation::SetText(const QString &text)
{
    m_text = text;
    m_label->SetInput(text.toUtf8().constData());
}

void xMarkerRepresentation::SetColor(double red, double green, double blue)
{
    m_label->GetProperty()->SetColor(red, green, blue);
    m_haloActor->GetProperty()->SetColor(red, green, blue);
    m_sphereActor->GetProperty()->SetColor(red, green, blue);
}

void xMarkerRepresentation::SetHaloRadius(double radius)
{
    if (std::fabs(radius) < 1e-5) {
        m_haloActor->VisibilityOff();
        return;
    }
    m_haloActor->VisibilityOn();
    m_halo->SetRadius(radius);
}

bool xMarkerRepresentation::IsHaloShown() const
{
    return m_haloActor->GetVisibility() != 0;
}

void xMarkerRepresentation::SetVisible(int visible)
{
    if (m_visible && *m_visible == visible)
        return;
    m_visible = visible;
    const int shown = visible ? 1 : 0;
    m_sphereActor->SetVisibility(shown);
    m_haloActor->SetVisibility(shown);
    m_label->SetVisibility(shown);
    OnViewCameraChanged(nullptr, m_view);
}

void xMarkerRepresentation::OnViewWidgetEvent(int code)
{
    switch (code) {
    case 0:
    case 2:
        AddProps();
        OnViewCameraChanged(nullptr, m_view);
        break;
    case 1:
        RemoveProps();
        OnViewCameraChanged(nullptr, m_view);
        break;
    case 3:
        RemoveProps();
        m_view = nullptr;
        break;
    default: break;
    }
}

void xMarkerRepresentation::OnViewCameraChanged(IxViewWidgetCameraEvent *, void *view)
{
    if (!view || view != static_cast<void *>(m_view) || !m_view->GetMainRenderer() ||
        !m_view->GetMainRenderer()->GetActiveCamera())
        return;
    PlaceLabel();
}

void xMarkerRepresentation::PlaceLabel()
{
    if (!m_label || !m_labelView)
        return;
    vtkRenderer *renderer = m_labelView->GetMainRenderer();
    if (!renderer)
        return;
    const double *p = m_sphereActor->GetPosition();
    renderer->SetWorldPoint(p[0], p[1], p[2], 1.0);
    renderer->WorldToView();
    renderer->ViewToDisplay();
    const double *display = renderer->GetDisplayPoint();
    m_label->SetDisplayPosition(int(display[0]), int(display[1]));
}
