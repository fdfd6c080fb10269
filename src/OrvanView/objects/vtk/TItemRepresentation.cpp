#include "OrvanView/objects/vtk/TItemRepresentation.h"

#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkCutter.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

TItemRepresentation::TItemRepresentation(xViewWidgetBase *view, vtkPolyData *mesh, vtkTransform *pose,
                                         vtkTransform *inversePose)
    : m_view(view), m_mesh(mesh), m_pose(pose), m_inversePose(inversePose),
      m_plane(vtkSmartPointer<vtkPlane>::New()), m_cutter(vtkSmartPointer<vtkCutter>::New()),
      m_toWorld(vtkSmartPointer<vtkTransformPolyDataFilter>::New()), m_actor(vtkSmartPointer<vtkActor>::New())
{
    m_cutter->SetCutFunction(m_plane);
    m_cutter->SetInputData(m_mesh);
    m_toWorld->SetInputConnection(m_cutter->GetOutputPort());
    m_toWorld->SetTransform(m_pose);
    BuildActor();
}

TItemRepresentation::TItemRepresentation(xViewWidgetBase *view, const double first[3], const double second[3])
    : TItemRepresentation(LinesTag{}, view, nullptr)
{
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(first);
    points->InsertNextPoint(second);
    vtkNew<vtkCellArray> lines;
    const vtkIdType ids[2] = {0, 1};
    lines->InsertNextCell(2, ids);
    m_mesh->SetPoints(points);
    m_mesh->SetLines(lines);
}

TItemRepresentation::TItemRepresentation(LinesTag, xViewWidgetBase *view, vtkPolyData *lines)
    : m_view(view), m_mesh(lines ? vtkSmartPointer<vtkPolyData>(lines) : vtkSmartPointer<vtkPolyData>::New()),
      m_pose(vtkSmartPointer<vtkTransform>::New()), m_inversePose(vtkSmartPointer<vtkTransform>::New()),
      m_plane(vtkSmartPointer<vtkPlane>::New()), m_cutter(vtkSmartPointer<vtkCutter>::New()),
      m_toWorld(vtkSmartPointer<vtkTransformPolyDataFilter>::New()), m_actor(vtkSmartPointer<vtkActor>::New()),
      m_segment(true)
{
    m_toWorld->SetInputData(m_mesh);
    m_toWorld->SetTransform(m_pose);
    BuildActor();
}

// Lines of width 2, unlit and not pickable, from the world-coordinate output.
void TItemRepresentation::BuildActor()
{
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(m_toWorld->GetOutputPort());
    mapper->ScalarVisibilityOff();
    m_actor->SetMapper(mapper);
    m_actor->GetProperty()->SetLineWidth(2.0f);
    m_actor->GetProperty()->LightingOff();
    m_actor->PickableOff();
}

TItemRepresentation::~TItemRepresentation()
{
    if (m_view && m_added)
        m_view->RemoveProp(m_actor);
}

void TItemRepresentation::SetColor(double red, double green, double blue)
{
    m_actor->GetProperty()->SetColor(red, green, blue);
}

void TItemRepresentation::SetOpacity(double opacity)
{
    m_actor->GetProperty()->SetOpacity(opacity);
}

void TItemRepresentation::SetVisibility(int visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_actor->SetVisibility(visible ? 1 : 0);
}

void TItemRepresentation::SetMesh(vtkPolyData *mesh)
{
    if (m_segment)
        return;
    m_mesh = mesh;
    m_cutter->SetInputData(m_mesh);
    m_valid = false;
}

void TItemRepresentation::Refresh()
{
    if (m_view && m_segment) {
        m_toWorld->Update();
        m_valid = true;
        return;
    }
    if (!m_view || !m_mesh || m_mesh->GetNumberOfPoints() == 0)
        return;
    double origin[3], normal[3], o[3], n[3];
    m_view->GetOrigin(origin);
    m_view->GetNormal(normal);
    m_inversePose->TransformPoint(origin, o);
    m_inversePose->TransformVector(normal, n);
    m_plane->SetOrigin(o);
    m_plane->SetNormal(n);
    m_toWorld->Update();
    m_valid = true;
}

void TItemRepresentation::Recompute()
{
    m_valid = false;
    if (m_added)
        Refresh();
}

void TItemRepresentation::OnViewEvent(int type)
{
    if (!m_view)
        return;
    switch (type) {
    case 0:
    case 2:
        if (!m_added)
            m_added = m_view->AddPropToLayer(m_actor, 1);
        Refresh();
        break;
    case 1:
        if (m_added)
            m_view->RemoveProp(m_actor);
        m_added = false;
        break;
    case 3:
        if (m_added)
            m_view->RemoveProp(m_actor);
        m_added = false;
        m_view = nullptr;
        break;
    default: break;
    }
}

bool TItemRepresentation::IsSectionVisible() const
{
    return m_visible && m_valid && m_toWorld->GetOutput()->GetNumberOfCells() > 0;
}

vtkPolyData *TItemRepresentation::GetSection() const
{
    return m_toWorld->GetOutput();
}
