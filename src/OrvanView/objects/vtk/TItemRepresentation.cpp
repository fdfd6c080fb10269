#include "OrvanView/objects/vtk/TItemRepresentation.h"

#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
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

#include <cmath>

// ---------------------------------------------------------------- cut cache

int TCutCache::Find(const double origin[3], const double normal[3], double slabKey, double curveKey) const
{
    for (int i = 0; i < kSize; ++i) {
        const Entry &entry = m_entries[std::size_t(i)];
        if (curveKey > 0) {
            if (std::fabs(entry.curveKey - curveKey) < 1e-5)
                return i;
            continue;
        }
        if (entry.slabKey < 0 || std::fabs(entry.slabKey - slabKey) >= 1e-5)
            continue;
        bool sameNormal = true, sameOrigin = true;
        double along = 0.0;
        for (int k = 0; k < 3; ++k) {
            sameNormal = sameNormal && std::fabs(entry.normal[k] - normal[k]) <= 1e-6;
            sameOrigin = sameOrigin && std::fabs(entry.origin[k] - origin[k]) <= 1e-6;
            along += (origin[k] - entry.origin[k]) * entry.normal[k];
        }
        if (sameNormal && (sameOrigin || std::fabs(along) < 1e-6))
            return i;
    }
    return -1;
}

int TCutCache::Store(vtkPolyData *cut, const double origin[3], const double normal[3], double slabKey,
                     double curveKey)
{
    const int index = m_next;
    Entry &entry = m_entries[std::size_t(index)];
    if (cut) {
        entry.outline = vtkSmartPointer<vtkPolyData>::New();
        entry.outline->ShallowCopy(cut);
    } else {
        entry.outline = nullptr;
    }
    for (int k = 0; k < 3; ++k) {
        entry.origin[k] = origin[k];
        entry.normal[k] = normal[k];
    }
    entry.slabKey = slabKey;
    entry.curveKey = curveKey;
    m_next = (m_next + 1) % kSize;
    return index;
}

void TCutCache::Clear()
{
    for (Entry &entry : m_entries) {
        entry.outline = nullptr;
        entry.slabKey = entry.curveKey = -1.0;
    }
    m_next = 0;
}

vtkPolyData *TCutCache::Get(int index) const
{
    return index >= 0 && index < kSize ? m_entries[std::size_t(index)].outline.Get() : nullptr;
}

// ---------------------------------------------------------------- representation

TItemRepresentation::TItemRepresentation(xViewWidgetBase *view, vtkPolyData *mesh, vtkTransform *pose,
                                         vtkTransform *inversePose)
    : m_view(view), m_mesh(mesh), m_pose(pose), m_inversePose(inversePose),
      m_plane(vtkSmartPointer<vtkPlane>::New()), m_cutter(vtkSmartPointer<vtkCutter2>::New()),
      m_toWorld(vtkSmartPointer<vtkTransformPolyDataFilter>::New()), m_actor(vtkSmartPointer<vtkActor>::New())
{
    m_cutter->SetCutFunction(m_plane);
    m_cutter->SetInputData(m_mesh);
    m_noCut = vtkSmartPointer<vtkPolyData>::New();
    m_toWorld->SetInputData(m_noCut);
    m_toWorld->SetTransform(m_pose);
    BuildActor();
    SetLineWidth(2.0, 3.0);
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
    m_notifies = false;
    SetLineWidth(1.0, 2.0);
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
    SetLineWidth(1.0, 1.0);
}

void TItemRepresentation::SetLineWidth(double onScreen, double inExport)
{
    // Pixel widths grow with the desktop's device pixel ratio; exported pictures get bolder lines.
    const double width = m_view && m_view->IsExportView() ? inExport : onScreen;
    m_actor->GetProperty()->SetLineWidth(float(width * QVTKWidgetCAD::DesktopPixelRatio()));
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
    m_cache.Clear();
}

void TItemRepresentation::ClearCache()
{
    m_valid = false;
    m_cache.Clear();
}

vtkPolyData *TItemRepresentation::CachedCut(const double origin[3], const double normal[3], double slabKey,
                                            double curveKey)
{
    int hit = m_cache.Find(origin, normal, slabKey, curveKey);
    if (hit < 0) {
        m_cutter->Update();
        ++m_cutCount;
        hit = m_cache.Store(m_cutter->GetOutput(), origin, normal, slabKey, curveKey);
    }
    vtkPolyData *cut = m_cache.Get(hit);
    return cut ? cut : m_noCut.Get();
}

void TItemRepresentation::NotifyRedrawn(bool panoramic)
{
    if (!m_notifies || !m_view)
        return;
    TMainForm *form = ViewerMainForm();
    if (!form)
        return;
    const bool contour = m_toWorld->GetOutput()->GetNumberOfPoints() > 0 ||
                         (m_panoramicSection && m_panoramicSection->GetNumberOfPoints() > 0);
    // An outline: the panoramic notice for the panoramic view, the plain one elsewhere.
    form->eventManager()->NotifyRepresentationUpdated(
        this, xEventManager::kOutlineRepresentation, panoramic ? xEventManager::kPanoramicViewType : 0, m_view,
        m_mesh.Get(), panoramic || !m_segment ? contour : false);
}

void TItemRepresentation::Refresh()
{
    if (m_view && m_segment) {
        m_toWorld->Update();
        m_valid = true;
        NotifyRedrawn(false);
        return;
    }
    if (!m_view || !m_mesh || m_mesh->GetNumberOfPoints() == 0)
        return;
    if (qobject_cast<xViewWidgetCPR *>(m_view)) {
        m_valid = RefreshPanoramic();
        NotifyRedrawn(true);
        return;
    }
    double origin[3], normal[3], o[3], n[3];
    m_view->GetOrigin(origin);
    m_view->GetNormal(normal);
    m_inversePose->TransformPoint(origin, o);
    m_inversePose->TransformVector(normal, n);
    m_plane->SetOrigin(o);
    m_plane->SetNormal(n);
    m_toWorld->SetInputData(CachedCut(origin, normal, m_view->GetSlabThickness(), -1.0));
    m_toWorld->Update();
    RefreshSlab(o, n);
    m_valid = true;
    NotifyRedrawn(false);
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
    // The function copies the curve into the object's frame again only when the curve or
    // the object moved; then the cached panoramic cuts are stale.
    if (m_curveSurface->SetCurve(curve, m_inversePose))
        m_cache.Clear();
    double key = 0.0;
    const double *samples = curve->GetPoints();
    for (int i = 0; i < curve->GetNumberOfPoints(); ++i)
        key += std::fabs(samples[3 * i]) + 2 * std::fabs(samples[3 * i + 1]) + 10 * std::fabs(samples[3 * i + 2]);
    const double one[3] = {1, 1, 1}, up[3] = {0, 0, 1};
    m_toWorld->SetInputData(CachedCut(one, up, 0.0, key));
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
    ClearCache();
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
