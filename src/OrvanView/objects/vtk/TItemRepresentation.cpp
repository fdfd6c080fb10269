#include "OrvanView/objects/vtk/TItemRepresentation.h"

#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidgetCPR.h"

#include <vtkActor.h>
#include <vtkClipPolyData.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include "OrvanCAD/vtk/vtkCutter2.h"
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

TItemRepresentation::TItemRepresentation(xViewWidgetBase *view, vtkPolyData *mesh, vtkTransform *pose,
                                         vtkTransform *inversePose)
    : m_view(view), m_mesh(mesh), m_pose(pose), m_inversePose(inversePose),
      m_plane(vtkSmartPointer<vtkPlane>::New()), m_cutter(vtkSmartPointer<vtkCutter2>::New()),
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
      m_plane(vtkSmartPointer<vtkPlane>::New()), m_cutter(vtkSmartPointer<vtkCutter2>::New()),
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
    m_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    m_mapper->SetInputConnection(m_toWorld->GetOutputPort());
    m_mapper->ScalarVisibilityOff();
    m_actor->SetMapper(m_mapper);
    m_actor->GetProperty()->SetLineWidth(2.0f);
    m_actor->GetProperty()->LightingOff();
    m_actor->PickableOff();
}

TItemRepresentation::~TItemRepresentation()
{
    if (m_view && m_added)
        m_view->RemoveProp(m_actor);
    RemoveSlab();
}

void TItemRepresentation::SetColor(double red, double green, double blue)
{
    m_actor->GetProperty()->SetColor(red, green, blue);
    if (m_slabActor)
        m_slabActor->GetProperty()->SetColor(red, green, blue);
}

void TItemRepresentation::SetOpacity(double opacity)
{
    m_actor->GetProperty()->SetOpacity(opacity);
    if (m_slabActor)
        m_slabActor->GetProperty()->SetOpacity(opacity);
}

void TItemRepresentation::SetVisibility(int visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_actor->SetVisibility(visible ? 1 : 0);
    if (m_slabActor)
        m_slabActor->SetVisibility(visible ? 1 : 0);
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
    if (qobject_cast<xViewWidgetCPR *>(m_view)) {
        m_valid = RefreshPanoramic();
        return;
    }
    double origin[3], normal[3], o[3], n[3];
    m_view->GetOrigin(origin);
    m_view->GetNormal(normal);
    m_inversePose->TransformPoint(origin, o);
    m_inversePose->TransformVector(normal, n);
    m_plane->SetOrigin(o);
    m_plane->SetNormal(n);
    m_toWorld->Update();
    RefreshSlab(o, n);
    m_valid = true;
}

void TItemRepresentation::RefreshSlab(const double origin[3], const double normal[3])
{
    // Thin slices (mode 0) and the scout projection (4) have no slab of their own.
    const int mode = m_view ? m_view->GetRenderMode() : 0;
    const double half = mode != 0 && mode != 4 ? m_view->GetSlabThickness() / 2.0 : 0.0;
    if (!m_showInSlab || half <= 0 || !m_mesh) {
        RemoveSlab();
        return;
    }
    if (!m_slabActor) {
        m_slabLow = vtkSmartPointer<vtkPlane>::New();
        m_slabHigh = vtkSmartPointer<vtkPlane>::New();
        m_slabClipLow = vtkSmartPointer<vtkClipPolyData>::New();
        m_slabClipHigh = vtkSmartPointer<vtkClipPolyData>::New();
        m_slabClipLow->SetClipFunction(m_slabLow);
        m_slabClipHigh->SetClipFunction(m_slabHigh);
        m_slabClipHigh->SetInputConnection(m_slabClipLow->GetOutputPort());
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(m_slabClipHigh->GetOutputPort());
        mapper->ScalarVisibilityOff();
        m_slabActor = vtkSmartPointer<vtkActor>::New();
        m_slabActor->SetMapper(mapper);
        m_slabActor->SetUserTransform(m_pose);
        m_slabActor->PickableOff();
        m_slabActor->GetProperty()->DeepCopy(m_actor->GetProperty());
        m_slabActor->GetProperty()->LightingOn();
        m_slabActor->SetVisibility(m_visible ? 1 : 0);
    }
    // Between the planes origin - half normal and origin + half normal (object frame).
    m_slabLow->SetOrigin(origin[0] - half * normal[0], origin[1] - half * normal[1], origin[2] - half * normal[2]);
    m_slabLow->SetNormal(normal[0], normal[1], normal[2]);
    m_slabHigh->SetOrigin(origin[0] + half * normal[0], origin[1] + half * normal[1], origin[2] + half * normal[2]);
    m_slabHigh->SetNormal(-normal[0], -normal[1], -normal[2]);
    m_slabClipLow->SetInputData(m_mesh);
    m_slabClipHigh->Update();
    if (!m_slabAdded && m_added)
        m_slabAdded = m_view->AddPropToLayer(m_slabActor, 1);
}

void TItemRepresentation::RemoveSlab()
{
    if (m_slabAdded && m_view)
        m_view->RemoveProp(m_slabActor);
    m_slabAdded = false;
}

bool TItemRepresentation::RefreshPanoramic()
{
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(m_view);
    TCPRReslicer *curve = panoramic ? panoramic->GetCurveSource() : nullptr;
    if (!m_panoramicSection) {
        m_panoramicSection = vtkSmartPointer<vtkPolyData>::New();
        m_mapper->SetInputData(m_panoramicSection);
    }
    m_panoramicSection->Initialize();
    if (!curve || curve->GetNumberOfPoints() < 3 || !panoramic->HasImage())
        return false;
    if (!m_curveSurface) {
        m_curveSurface = vtkSmartPointer<xCPRPlaneFunction>::New();
        m_cutter->SetCutFunction(m_curveSurface);
    }
    m_curveSurface->SetCurve(curve->GetNumberOfPoints(), curve->GetPoints(), m_inversePose);
    m_toWorld->Update();
    vtkPolyData *world = m_toWorld->GetOutput();
    // Every contour point goes to its place on the panoramic image (column, 0, row).
    vtkNew<vtkPoints> placed;
    placed->SetNumberOfPoints(world->GetNumberOfPoints());
    for (vtkIdType i = 0; i < world->GetNumberOfPoints(); ++i) {
        double p[3], position[3];
        world->GetPoint(i, p);
        panoramic->WorldToCPR(p, position, nullptr, -1, true);
        placed->SetPoint(i, position[0], 0.0, position[2]);
    }
    m_panoramicSection->SetPoints(placed);
    m_panoramicSection->SetLines(world->GetLines());
    return true;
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
        RemoveSlab();
        break;
    case 3:
        if (m_added)
            m_view->RemoveProp(m_actor);
        m_added = false;
        RemoveSlab();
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
    if (m_panoramicSection)
        return m_panoramicSection;
    return m_toWorld->GetOutput();
}
