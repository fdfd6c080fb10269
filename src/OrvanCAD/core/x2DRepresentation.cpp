#include "OrvanCAD/core/x2DRepresentation.h"

#include "OrvanCAD/core/xViewWidget.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCutter.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>

#include <algorithm>

x2DRepresentation::x2DRepresentation(xViewWidget *view, vtkPolyData *mesh, vtkTransform *transform,
                                     vtkTransform *inverse)
    : m_view(view), m_mesh(mesh), m_transform(transform), m_inverse(inverse)
{
    m_plane = vtkSmartPointer<vtkPlane>::New();
    m_cutter = vtkSmartPointer<vtkCutter>::New();
    m_cutter->SetCutFunction(m_plane);
    m_outline = vtkSmartPointer<vtkPolyData>::New();
    m_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    m_mapper->SetInputData(m_outline);
    m_mapper->ScalarVisibilityOff();
    m_actor = vtkSmartPointer<vtkActor>::New();
    m_actor->SetMapper(m_mapper);
    m_actor->PickableOff();
    m_actor->GetProperty()->SetLineWidth(2.0f);
    m_actor->GetProperty()->LightingOff();
    if (m_transform)
        m_actor->SetUserTransform(m_transform);
}

x2DRepresentation::~x2DRepresentation()
{
    RemoveProps();
}

vtkActor *x2DRepresentation::GetActor() const
{
    return m_actor;
}

vtkPolyData *x2DRepresentation::GetOutline() const
{
    return m_outline;
}

bool x2DRepresentation::PlaneChanged()
{
    vtkCamera *camera = m_view ? m_view->GetCamera() : nullptr;
    if (!camera)
        return false;
    double plane[6];
    camera->GetFocalPoint(plane);
    camera->GetDirectionOfProjection(plane + 3);
    const bool changed = !std::equal(plane, plane + 6, m_lastPlane);
    std::copy(plane, plane + 6, m_lastPlane);
    return changed;
}

void x2DRepresentation::Rebuild()
{
    ++m_rebuilds;
    m_outline->Initialize();
    m_builtTime = 0;
    if (!m_mesh || m_mesh->GetNumberOfCells() == 0)
        return;
    // The slice plane in the object's local frame.
    double origin[3] = {m_lastPlane[0], m_lastPlane[1], m_lastPlane[2]};
    double normal[3] = {m_lastPlane[3], m_lastPlane[4], m_lastPlane[5]};
    if (m_inverse) {
        m_inverse->Update();
        m_inverse->TransformPoint(origin, origin);
        m_inverse->TransformNormal(normal, normal);
    }
    m_plane->SetOrigin(origin);
    m_plane->SetNormal(normal);
    m_cutter->SetInputData(m_mesh);
    m_cutter->Update();
    m_outline->ShallowCopy(m_cutter->GetOutput());
    m_cutter->SetInputData(nullptr);
    m_builtTime = std::max(m_mesh->GetMTime(), m_transform ? m_transform->GetMTime() : 0ul);
}

void x2DRepresentation::UpdateKind(int kind)
{
    const bool planeChanged = PlaneChanged();
    if (kind == 0) {
        Rebuild();
    } else if (kind == 2) {
        const unsigned long now = std::max(m_mesh ? m_mesh->GetMTime() : 0ul, m_transform ? m_transform->GetMTime() : 0ul);
        if (planeChanged || now > m_builtTime)
            Rebuild();
    }
    m_mapper->Modified();
}

void x2DRepresentation::Update(int mode, bool overlay)
{
    UpdateKind(2);
    if (mode == 2 && m_view && !m_added)
        m_added = m_view->AddProp(m_actor, overlay);
}

void x2DRepresentation::RemoveProps()
{
    if (m_view && m_added)
        m_view->RemoveProp(m_actor);
    m_added = false;
}

void x2DRepresentation::SetColors(const float colour[4], double opacity)
{
    m_actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
    m_actor->GetProperty()->SetOpacity(opacity);
}

void x2DRepresentation::SetVisible(bool visible)
{
    m_actor->SetVisibility(visible);
}

x2DRepresentation &x2DRepresentations::Ensure(xViewWidget *view, vtkPolyData *mesh, vtkTransform *transform,
                                              vtkTransform *inverse)
{
    std::unique_ptr<x2DRepresentation> &slot = m_map[view];
    if (!slot)
        slot = std::make_unique<x2DRepresentation>(view, mesh, transform, inverse);
    return *slot;
}

x2DRepresentation *x2DRepresentations::Find(xViewWidget *view) const
{
    const auto found = m_map.find(view);
    return found == m_map.end() ? nullptr : found->second.get();
}

void x2DRepresentations::SetVisible(bool visible)
{
    for (auto &entry : m_map)
        entry.second->SetVisible(visible);
}

void x2DRepresentations::SetColors(const float colour[4], double opacity)
{
    for (auto &entry : m_map)
        entry.second->SetColors(colour, opacity);
}

void x2DRepresentations::RemoveProps()
{
    for (auto &entry : m_map)
        entry.second->RemoveProps();
}

void x2DRepresentations::UpdateAll(int kind)
{
    for (auto &entry : m_map)
        entry.second->UpdateKind(kind);
}
