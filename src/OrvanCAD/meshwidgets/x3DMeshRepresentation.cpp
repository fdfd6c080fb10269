#include "OrvanCAD/meshwidgets/x3DMeshRepresentation.h"

#include "OrvanCAD/core/xToolLightShader.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>
#include <vtkTubeFilter.h>

x3DMeshRepresentation::x3DMeshRepresentation(vtkPolyData *input, const float colour[3], double opacity,
                                             vtkTransform *transform, bool tube, float tubeRadius)
    : m_input(input), m_mapper(vtkSmartPointer<vtkPolyDataMapper>::New()), m_actor(vtkSmartPointer<vtkActor>::New())
{
    m_mapper->ScalarVisibilityOn();
    if (tube) {
        m_tube = vtkSmartPointer<vtkTubeFilter>::New();
        m_tube->SetNumberOfSides(20);
        m_tube->SetRadius(tubeRadius);
        m_tube->SetInputData(input);
        m_mapper->SetInputConnection(m_tube->GetOutputPort());
    } else {
        m_mapper->SetInputData(input);
    }
    m_actor->SetMapper(m_mapper);
    m_actor->PickableOff();
    xSetToolLightShader(m_actor);
    if (transform)
        m_actor->SetUserTransform(transform);
    if (colour)
        SetColor(colour);
    SetOpacity(opacity);
}

x3DMeshRepresentation::~x3DMeshRepresentation()
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->RemovePropFromViews(m_actor);
}

void x3DMeshRepresentation::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (!view || view->GetViewKind() != m_viewKind)
        return;
    if (renderMode == 0 || renderMode == 2)
        view->AddActor(m_actor, false, 0);
    else if (renderMode == 3)
        view->RemoveProp(m_actor);
}

void x3DMeshRepresentation::SetColor(const float colour[3])
{
    m_actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
}

void x3DMeshRepresentation::GetColor(double colour[3]) const
{
    m_actor->GetProperty()->GetColor(colour);
}

void x3DMeshRepresentation::SetOpacity(double opacity)
{
    m_actor->GetProperty()->SetOpacity(opacity);
}

void x3DMeshRepresentation::SetTubeRadius(float radius)
{
    if (m_tube)
        m_tube->SetRadius(radius);
}

void x3DMeshRepresentation::SetPickable(bool pickable)
{
    m_actor->SetPickable(pickable);
}

bool x3DMeshRepresentation::IsPickable() const
{
    return m_actor->GetPickable() != 0;
}

void x3DMeshRepresentation::SetVisible(bool visible)
{
    m_actor->SetVisibility(visible);
}

void x3DMeshRepresentation::SetTransform(vtkTransform *transform)
{
    m_actor->SetUserTransform(transform);
}

vtkActor *x3DMeshRepresentation::GetActor() const
{
    return m_actor;
}
