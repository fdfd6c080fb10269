#include "OrvanView/tools/xCursorTool.h"

#include "OrvanCAD/meshio/xQImageToImageSource.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/tools/ToolLabelFont.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPixmap>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {
namespace cursor_detail {

constexpr double kStub = 80.0;
constexpr int kRotate = 1, kMoveLine = 2, kSlabSpacing = 6, kSlabEnd = 7;

double Ratio()
{
    return QVTKWidgetCAD::DesktopPixelRatio();
}

bool Is3D(const xViewWidgetBase *view)
{
    const int type = view->GetViewType();
    return type == 3 || type == 7 || type == 8;
}

// A 2D prop for polylines (or triangles) in display pixels.
xCursorTool::Item2D MakeItem2D(bool band)
{
    xCursorTool::Item2D item;
    item.geometry = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPolyDataMapper2D> mapper;
    mapper->SetInputData(item.geometry);
    item.actor = vtkSmartPointer<vtkActor2D>::New();
    item.actor->SetMapper(mapper);
    item.actor->PickableOff();
    item.actor->GetProperty()->SetLineWidth(float(Ratio()));
    if (band) {
        item.actor->GetProperty()->SetOpacity(0.3);
        item.actor->GetProperty()->SetColor(1, 0, 0);
    }
    item.actor->VisibilityOff();
    return item;
}

// Segments (pairs of points) as the line cells of a polydata.
void SetSegments(vtkPolyData *geometry, const std::vector<std::array<double, 2>> &points)
{
    vtkNew<vtkPoints> p;
    vtkNew<vtkCellArray> lines;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        const vtkIdType a = p->InsertNextPoint(points[i][0], points[i][1], 0.0);
        const vtkIdType b = p->InsertNextPoint(points[i + 1][0], points[i + 1][1], 0.0);
        const vtkIdType ids[2] = {a, b};
        lines->InsertNextCell(2, ids);
    }
    geometry->Initialize();
    geometry->SetPoints(p);
    geometry->SetLines(lines);
    geometry->Modified();
}

// The two end stubs of a line from a to b, each of the given length.
void AddEndStubs(const double a[2], const double b[2], double length, std::vector<std::array<double, 2>> &out)
{
    const double total = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (total < 1e-6)
        return;
    const double u[2] = {(b[0] - a[0]) / total, (b[1] - a[1]) / total};
    const double l = std::min(length, total / 2);
    out.push_back({a[0], a[1]});
    out.push_back({a[0] + l * u[0], a[1] + l * u[1]});
    out.push_back({b[0], b[1]});
    out.push_back({b[0] - l * u[0], b[1] - l * u[1]});
}

// Whether the pointer lies within 8 pixels of the segment.
bool NearSegment(double x, double y, const double a[2], const double b[2])
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length2 = dx * dx + dy * dy;
    if (length2 < 1e-12)
        return false;
    if (x < std::min(a[0], b[0]) - 8 || x > std::max(a[0], b[0]) + 8 || y < std::min(a[1], b[1]) - 8 ||
        y > std::max(a[1], b[1]) + 8)
        return false;
    const double distance = std::fabs((x - a[0]) * dy - (y - a[1]) * dx) / std::sqrt(length2);
    return distance < 8.0;
}

// Whether the pointer is near one of the two 80-pixel end stubs of a line.
bool NearEndStubs(double x, double y, const double a[2], const double b[2])
{
    std::vector<std::array<double, 2>> stubs;
    AddEndStubs(a, b, kStub, stubs);
    for (std::size_t i = 0; i + 1 < stubs.size(); i += 2)
        if (NearSegment(x, y, stubs[i].data(), stubs[i + 1].data()))
            return true;
    return false;
}

void SetCursor(xViewWidgetBase *view, int kind)
{
    if (!view)
        return;
    if (kind == kRotate) {
        const QPixmap picture(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../Resources/cursors/CURSOR-03a.png"));
        if (!picture.isNull()) {
            view->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
            return;
        }
    }
    view->setCursor(Qt::PointingHandCursor);
}

} // namespace cursor_detail
} // namespace

using namespace cursor_detail;

xCursorTool::xCursorTool(TCoordinateSystem *control)
    : m_control(control), m_sphere(vtkSmartPointer<vtkSphereSource>::New()),
      m_hotSpotImage(vtkSmartPointer<vtkImageData>::New())
{
    m_sphere->SetThetaResolution(50);
    m_sphere->SetPhiResolution(50);
    m_sphere->SetRadius(1.0);
    LoadCursorImage(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/hotspots/H01.png"),
                    m_hotSpotImage, Ratio());
    int dims[3];
    m_hotSpotImage->GetDimensions(dims);
    m_hotSpotRadius = std::max(dims[0], dims[1]) / 2.0;
    m_displayMode = m_control ? m_control->GetDisplayMode() : 0;
    if (m_displayMode == 1)
        m_displayMode = 2; // a tool built while hidden draws like full
    if (TMainForm *form = ViewerMainForm())
        form->CameraEventSource().Add(this);
}

xCursorTool::~xCursorTool()
{
    if (TMainForm *form = ViewerMainForm())
        form->CameraEventSource().Remove(this);
    RemoveRotation(m_sectorView);
    for (auto &[view, items] : m_views)
        RemoveItems(view, *items);
    m_views.clear();
}

const xCursorTool::ViewItems *xCursorTool::GetItems(const xViewWidgetBase *view) const
{
    const auto found = m_views.find(const_cast<xViewWidgetBase *>(view));
    return found == m_views.end() ? nullptr : found->second.get();
}

bool xCursorTool::Drives(xViewWidgetBase *view) const
{
    return m_control && m_control->IsShown() && view && view->isVisible();
}

// ---------------------------------------------------------------- items per view

xCursorTool::ViewItems &xCursorTool::ItemsOf(xViewWidgetBase *view)
{
    std::unique_ptr<ViewItems> &slot = m_views[view];
    if (!slot)
        slot = std::make_unique<ViewItems>();
    ViewItems &items = *slot;
    if (!items.centre) {
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(m_sphere->GetOutputPort());
        items.centre = vtkSmartPointer<vtkActor>::New();
        items.centre->SetMapper(mapper);
        items.centre->PickableOff();
        vtkProperty *material = items.centre->GetProperty();
        material->SetAmbient(0.0);
        material->SetDiffuse(1.0);
        material->SetSpecular(1.0);
        material->SetSpecularPower(128.0);
        material->SetOpacity(0.5);
        view->AddPropToLayer(items.centre, 1);
    }
    if (!items.preview)
        items.preview = std::make_unique<xExportSlicePreview>(view);
    if (view->IsCurrentView() && !items.full) {
        items.full = true;
        for (int i = 0; i < 2; ++i) {
            items.mainLines[std::size_t(i)] = MakeItem2D(false);
            items.slabHandles[std::size_t(i)] = MakeItem2D(false);
            items.slabBands[std::size_t(i)] = MakeItem2D(true);
        }
        for (Item2D &line : items.slabLines)
            line = MakeItem2D(false);
        for (auto &spot : items.hotSpots) {
            vtkNew<vtkImageMapper> mapper;
            mapper->SetInputData(m_hotSpotImage);
            mapper->SetColorWindow(255);
            mapper->SetColorLevel(127.5);
            spot = vtkSmartPointer<vtkActor2D>::New();
            spot->SetMapper(mapper);
            spot->PickableOff();
            spot->VisibilityOff();
        }
        for (auto &handle : items.handles) {
            vtkNew<vtkPolyDataMapper> mapper;
            mapper->SetInputConnection(m_sphere->GetOutputPort());
            handle = vtkSmartPointer<vtkActor>::New();
            handle->SetMapper(mapper);
            handle->PickableOff();
            handle->GetProperty()->DeepCopy(items.centre->GetProperty());
            handle->VisibilityOff();
        }
        for (const auto *group : {&items.mainLines, &items.slabHandles, &items.slabBands})
            for (const Item2D &item : *group)
                view->AddPropToLayer(item.actor, 1);
        for (const Item2D &item : items.slabLines)
            view->AddPropToLayer(item.actor, 1);
        for (const auto &spot : items.hotSpots)
            view->AddPropToLayer(spot, 1);
        for (const auto &handle : items.handles)
            view->AddPropToLayer(handle, 1);
    }
    if (!items.full)
        items.centre->VisibilityOff();
    return items;
}

void xCursorTool::RemoveItems(xViewWidgetBase *view, ViewItems &items)
{
    if (items.preview)
        items.preview->Release();
    items.preview.reset();
    if (!view)
        return;
    view->RemoveProp(items.centre);
    for (const auto *group : {&items.mainLines, &items.slabHandles, &items.slabBands})
        for (const Item2D &item : *group)
            view->RemoveProp(item.actor);
    for (const Item2D &item : items.slabLines)
        view->RemoveProp(item.actor);
    for (const auto &spot : items.hotSpots)
        view->RemoveProp(spot);
    for (const auto &handle : items.handles)
        view->RemoveProp(handle);
}

void xCursorTool::OnViewWidgetEvent(xViewWidgetBase *view, int code)
{
    if (!view || !m_control || Is3D(view))
        return;
    if (code == 3) {
        const auto found = m_views.find(view);
        if (found != m_views.end()) {
            if (m_sectorView == view)
                RemoveRotation(view);
            RemoveItems(view, *found->second);
            m_views.erase(found);
        }
        if (m_hoverView == view)
            m_hoverView = nullptr;
        return;
    }
    if (code == 0 || code == 2) {
        ItemsOf(view);
        RefreshView(view);
    }
}

void xCursorTool::OnViewCameraChanged(IxViewWidgetCameraEvent *, void *view)
{
    for (auto &[known, items] : m_views)
        if (static_cast<void *>(known) == view)
            RefreshView(known);
}

void xCursorTool::SetActive(bool active)
{
    xActiveTool::SetActive(active);
    for (auto &[view, items] : m_views)
        if (items->preview)
            items->preview->SetShown(active);
}

void xCursorTool::RefreshView(xViewWidgetBase *view)
{
    const auto found = m_views.find(view);
    if (found == m_views.end())
        return;
    ViewItems &items = *found->second;
    if (Drives(view)) {
        PlaceCentre(view, items);
        if (items.full) {
            PlaceMainLines(view, items);
            PlaceSlabItems(view, items);
            PlaceHotSpots(view, items);
            PlaceHandles(view, items);
            PlaceSlabLines(view, items);
        }
    }
    if (m_exportCross && items.preview)
        items.preview->Update(*m_exportCross);
}

void xCursorTool::RefreshAll()
{
    for (auto &[view, items] : m_views)
        view->UpdateView(true); // each view notifies, so the tool's own refresh runs
}

void xCursorTool::ApplyCentreRule(xViewWidgetBase *view, ViewItems &items)
{
    TMainForm *form = ViewerMainForm();
    const int layout = form && form->layoutManager() ? form->layoutManager()->layoutType() : 0;
    const int type = view->GetViewType();
    // Shown in the coronal and sagittal views while a panoramic curve is drawn.
    const bool rule = items.full && layout == 15 && (type == 1 || type == 2);
    items.centre->SetVisibility(rule ? 1 : 0);
}

void xCursorTool::PlaceCentre(xViewWidgetBase *view, ViewItems &items)
{
    double first[3], second[3];
    if (!m_control->GetItemLine(first, second, view, 0, 1, 0))
        return;
    items.centre->SetPosition(first);
    const double pixel = 1.0 / std::max(view->WorldLengthToPixels(1.0), 1e-9);
    items.centre->SetScale(6.0 * Ratio() * pixel); // 12 pixels across
    double rgb[3];
    m_control->GetItemColor(view, 0, 1, 0, rgb);
    items.centre->GetProperty()->SetColor(rgb);
    if (!(m_hoverKind == kRotate && m_hoverView == view))
        ApplyCentreRule(view, items);
}

std::vector<std::array<double, 2>> xCursorTool::MainLineSegments(const double a[2], const double b[2],
                                                                 const double c[2], int mode)
{
    std::vector<std::array<double, 2>> out;
    if (mode == 1 || mode == 2) {
        out.push_back({a[0], a[1]});
        out.push_back({b[0], b[1]});
        return out;
    }
    AddEndStubs(a, b, kStub, out);
    if (mode == 3) {
        const double total = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (total < 1e-6)
            return out;
        const double u[2] = {(b[0] - a[0]) / total, (b[1] - a[1]) / total};
        for (const double side : {-1.0, 1.0}) {
            out.push_back({c[0] + side * 20 * u[0], c[1] + side * 20 * u[1]});
            out.push_back({c[0] + side * 60 * u[0], c[1] + side * 60 * u[1]});
        }
    }
    return out;
}

void xCursorTool::PlaceMainLines(xViewWidgetBase *view, ViewItems &items)
{
    double centreWorld[3], ignored[3], centre[3];
    m_control->GetItemLine(centreWorld, ignored, view, 0, 1, 0);
    view->WorldToDisplay(centreWorld, centre);
    for (int line = 1; line <= 2; ++line) {
        Item2D &item = items.mainLines[std::size_t(line - 1)];
        double a[3], b[3];
        const bool shown = m_control->GetItemLine(a, b, view, 9, line, 0) != 0;
        if (shown)
            SetSegments(item.geometry, MainLineSegments(a, b, centre, m_displayMode));
        double rgb[3];
        m_control->GetItemColor(view, 9, line, 0, rgb);
        item.actor->GetProperty()->SetColor(rgb);
        item.actor->SetVisibility(shown ? 1 : 0);
    }
}

void xCursorTool::PlaceSlabItems(xViewWidgetBase *view, ViewItems &items)
{
    for (int line = 1; line <= 2; ++line) {
        Item2D &handle = items.slabHandles[std::size_t(line - 1)];
        Item2D &band = items.slabBands[std::size_t(line - 1)];
        double p1[3], p2[3], m1[3], m2[3];
        const bool plus = m_control->GetItemLine(p1, p2, view, 7, line, 1) != 0;
        const bool minus = plus && m_control->GetItemLine(m1, m2, view, 7, line, -1) != 0;
        if (!minus) {
            handle.actor->VisibilityOff();
            band.actor->VisibilityOff();
            continue;
        }
        std::vector<std::array<double, 2>> stubs;
        AddEndStubs(p1, p2, kStub, stubs);
        AddEndStubs(m1, m2, kStub, stubs);
        SetSegments(handle.geometry, stubs);
        double rgb[3];
        m_control->GetItemColor(view, 7, line, 0, rgb);
        handle.actor->GetProperty()->SetColor(rgb);
        handle.actor->VisibilityOn();
        // Two filled rectangles between the boundaries, one at each end.
        vtkNew<vtkPoints> points;
        vtkNew<vtkCellArray> triangles;
        auto quad = [&](const double *a0, const double *a1, const double *b0, const double *b1) {
            const double la = std::hypot(a1[0] - a0[0], a1[1] - a0[1]);
            const double lb = std::hypot(b1[0] - b0[0], b1[1] - b0[1]);
            if (la < 1e-6 || lb < 1e-6)
                return;
            const double ea = std::min(kStub, la / 2) / la, eb = std::min(kStub, lb / 2) / lb;
            const vtkIdType i0 = points->InsertNextPoint(a0[0], a0[1], 0);
            const vtkIdType i1 = points->InsertNextPoint(a0[0] + ea * (a1[0] - a0[0]), a0[1] + ea * (a1[1] - a0[1]), 0);
            const vtkIdType i2 = points->InsertNextPoint(b0[0] + eb * (b1[0] - b0[0]), b0[1] + eb * (b1[1] - b0[1]), 0);
            const vtkIdType i3 = points->InsertNextPoint(b0[0], b0[1], 0);
            const vtkIdType t1[3] = {i0, i1, i2}, t2[3] = {i0, i2, i3};
            triangles->InsertNextCell(3, t1);
            triangles->InsertNextCell(3, t2);
        };
        quad(p1, p2, m1, m2);
        quad(p2, p1, m2, m1);
        band.geometry->Initialize();
        band.geometry->SetPoints(points);
        band.geometry->SetPolys(triangles);
        band.geometry->Modified();
        band.actor->GetProperty()->SetColor(rgb);
        band.actor->VisibilityOn();
    }
}

void xCursorTool::PlaceHotSpots(xViewWidgetBase *view, ViewItems &items)
{
    int dims[3];
    m_hotSpotImage->GetDimensions(dims);
    for (int number = 0; number < 4; ++number) {
        auto &spot = items.hotSpots[std::size_t(number)];
        double a[3], b[3];
        const int line = number / 2 + 1;
        const bool shown = m_control->GetItemLine(a, b, view, 1, line, 0) != 0;
        const double *point = number % 2 == 0 ? a : b;
        if (shown) {
            items.hotSpotCentres[std::size_t(2 * number)] = point[0];
            items.hotSpotCentres[std::size_t(2 * number + 1)] = point[1];
            spot->SetPosition(point[0] - dims[0] / 2.0, point[1] - dims[1] / 2.0);
        }
        spot->SetVisibility(shown ? 1 : 0);
    }
}

void xCursorTool::PlaceHandles(xViewWidgetBase *view, ViewItems &items)
{
    m_control->UpdatePanoramicGeometry();
    const double pixel = 1.0 / std::max(view->WorldLengthToPixels(1.0), 1e-9);
    for (int number = 0; number < 4; ++number) {
        auto &handle = items.handles[std::size_t(number)];
        double a[3], b[3];
        const int line = number / 2 + 1;
        const bool shown = m_control->GetItemLine(a, b, view, 2, line, 0) != 0;
        if (shown) {
            const double *point = number % 2 == 0 ? a : b;
            items.handleCentres[std::size_t(2 * number)] = point[0];
            items.handleCentres[std::size_t(2 * number + 1)] = point[1];
            double world[3];
            view->DisplayToWorld(point[0], point[1], world);
            handle->SetPosition(world);
            handle->SetScale(10.0 * Ratio() * pixel); // 20 pixels across
            double rgb[3];
            m_control->GetItemColor(view, 2, line, 0, rgb);
            handle->GetProperty()->SetColor(rgb);
        }
        handle->SetVisibility(shown ? 1 : 0);
    }
}

void xCursorTool::PlaceSlabLines(xViewWidgetBase *view, ViewItems &items)
{
    const int type = view->GetViewType();
    if (type == 5 || type == 6)
        return; // cross-section and tangent views show no slab lines
    for (Item2D &line : items.slabLines)
        line.actor->VisibilityOff();
    int which = 0;
    const int count = m_control->SlabLineCount(view, &which);
    if (count < 2)
        return;
    std::size_t next = 0;
    for (int i = 0; i < count && next < items.slabLines.size(); ++i) {
        if (i == count / 2)
            continue; // the slice itself is the main line
        double a[3], b[3];
        Item2D &item = items.slabLines[next++];
        if (!m_control->GetItemLine(a, b, view, 6, i, 0))
            continue;
        std::vector<std::array<double, 2>> stubs;
        AddEndStubs(a, b, i == 0 || i == count - 1 ? kStub : kStub * 2.0 / 3.0, stubs);
        SetSegments(item.geometry, stubs);
        double rgb[3];
        m_control->GetItemColor(view, 6, which, 0, rgb);
        item.actor->GetProperty()->SetColor(rgb);
        item.actor->VisibilityOn();
    }
}

// ---------------------------------------------------------------- hover and drag

bool xCursorTool::OnMouseMove(int x, int y, int lastX, int, int, xViewWidgetBase *view, xToolPickInfo *)
{
    if (!view || !m_control || Is3D(view))
        return false;
    if (m_leftHeld)
        return Drag(x, y, lastX, view);
    return Hover(x, y, view);
}

bool xCursorTool::Hover(int x, int y, xViewWidgetBase *view)
{
    const auto found = m_views.find(view);
    m_slabEndCandidate = m_slabSpacingCandidate = nullptr;
    int kind = 0, index = -1;
    // Slab boundary stubs.
    for (int line = 1; line <= 2 && index < 0; ++line)
        for (int direction : {-1, 1}) {
            double a[3], b[3];
            if (m_control->GetItemLine(a, b, view, 7, line, direction) && NearEndStubs(x, y, a, b)) {
                m_slabEndCandidate = m_control->GetItemPlane(view, line, 7, direction);
                kind = kSlabEnd;
                index = 1;
                break;
            }
        }
    // The outer slab lines override a boundary.
    if (found != m_views.end() && found->second->full) {
        int which = 0;
        const int count = m_control->SlabLineCount(view, &which);
        if (count >= 2)
            for (int i : {0, count - 1}) {
                double a[3], b[3];
                if (m_control->GetItemLine(a, b, view, 6, i, 0) && NearEndStubs(x, y, a, b)) {
                    m_slabSpacingCandidate = m_control->GetItemPlane(view, i, 6, 0);
                    kind = kSlabSpacing;
                    index = 1;
                    break;
                }
            }
    }
    if (found != m_views.end()) {
        ViewItems &items = *found->second;
        ApplyCentreRule(view, items);
        // Hot spots.
        double best = 1e299;
        // The nearest visible one of four items whose display centres are within reach.
        const auto nearest = [&](const auto &actors, const auto &centres, double within, int itemKind) {
            for (int number = 0; number < 4 && items.full; ++number) {
                if (!actors[std::size_t(number)]->GetVisibility())
                    continue;
                const double dx = x - centres[std::size_t(2 * number)];
                const double dy = y - centres[std::size_t(2 * number + 1)];
                const double d2 = dx * dx + dy * dy;
                if (d2 < best && d2 < within * within) {
                    best = d2;
                    kind = itemKind;
                    index = number;
                }
            }
        };
        nearest(items.hotSpots, items.hotSpotCentres, m_hotSpotRadius, kRotate);
        if (kind == kRotate) {
            view->DisplayToWorld(x, y, m_rotationStart);
            std::copy(m_rotationStart, m_rotationStart + 3, m_rotationCurrent);
            m_control->GetItemColor(view, 1, index / 2 + 1, 0, m_pivotColour);
            items.centre->VisibilityOn();
        }
        // Line handles: nearer than the best so far and within reach.
        nearest(items.handles, items.handleCentres, 10.0 * Ratio(), kMoveLine);
        if (kind == kMoveLine && m_hoverKind == kRotate)
            ApplyCentreRule(view, items);
    }
    view->UpdateView(false);
    m_hoverView = view;
    m_hoverKind = index < 0 ? 0 : kind;
    m_hoverIndex = index;
    if (index < 0)
        return false;
    if (kind == kRotate)
        SetCursor(view, kRotate);
    return true;
}

double xCursorTool::SlabDistance(int x, int y, xViewWidgetBase *under, vtkPlane *plane) const
{
    double world[3], slice[3], normal[3];
    under->DisplayToWorld(x, y, world);
    under->GetOrigin(slice);
    plane->GetNormal(normal);
    const double d[3] = {world[0] - slice[0], world[1] - slice[1], world[2] - slice[2]};
    return 2.0 * std::fabs(vtkMath::Dot(d, normal));
}

bool xCursorTool::Drag(int x, int y, int lastX, xViewWidgetBase *under)
{
    if (m_hoverIndex < 0 || !m_hoverView)
        return false;
    double world[3];
    m_hoverView->DisplayToWorld(x, y, world);
    if (!m_dragStarted) {
        std::copy(world, world + 3, m_lastWorld);
        m_dragStarted = true;
        return true;
    }
    switch (m_hoverKind) {
    case kRotate:
        m_control->Rotate(m_lastWorld, world, m_hoverView);
        std::copy(world, world + 3, m_rotationCurrent);
        ShowRotation(under);
        RefreshAll();
        SetCursor(m_hoverView, kRotate);
        break;
    case kMoveLine: {
        const bool panoramic = m_hoverView->GetViewType() == 4;
        const double position[3] = {panoramic ? double(x - lastX) : double(x), double(y), 0.0};
        m_control->MoveLine(position, m_hoverView, m_hoverIndex / 2 + 1);
        RefreshAll();
        SetCursor(m_hoverView, kMoveLine);
        break;
    }
    case kSlabSpacing:
        if (m_slabSpacingCandidate) {
            const int slices = m_control->SlabSliceCount(m_slabSpacingCandidate);
            if (slices > 1)
                m_control->SetSlabSpacing(m_slabSpacingCandidate,
                                          SlabDistance(x, y, under, m_slabSpacingCandidate) / (slices - 1));
            RefreshAll();
        }
        SetCursor(m_hoverView, kSlabSpacing);
        break;
    case kSlabEnd:
        if (m_slabEndCandidate) {
            m_control->SetSlabThickness(m_slabEndCandidate, SlabDistance(x, y, under, m_slabEndCandidate));
            RefreshAll();
        }
        SetCursor(m_hoverView, kSlabEnd);
        break;
    default: break;
    }
    std::copy(world, world + 3, m_lastWorld);
    return true;
}

bool xCursorTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_leftHeld = true;
    m_dragStarted = false;
    return OnMouseMove(x, y, x, y, modifiers, view, nullptr);
}

bool xCursorTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *view)
{
    m_leftHeld = false;
    if (m_dragStarted && m_hoverKind == kRotate && view) {
        const auto found = m_views.find(view);
        if (found != m_views.end())
            ApplyCentreRule(view, *found->second);
        RemoveRotation(m_sectorView);
        view->UpdateView(false);
    }
    return false;
}

// ---------------------------------------------------------------- rotation feedback

vtkSmartPointer<vtkPolyData> xCursorTool::BuildSector(const double c[3], const double s[3], const double r[3],
                                                      double a)
{
    double u[3] = {s[0] - c[0], s[1] - c[1], s[2] - c[2]};
    double v[3] = {r[0] - c[0], r[1] - c[1], r[2] - c[2]};
    vtkMath::Normalize(u);
    vtkMath::Normalize(v);
    double axis[3];
    vtkMath::Cross(u, v, axis);
    vtkMath::Normalize(axis);
    const double theta = std::acos(std::clamp(vtkMath::Dot(u, v), -1.0, 1.0)) * 57.29577951308232;
    const int count = std::max(1, int(std::ceil(theta / 2.0)));
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(c);
    points->InsertNextPoint(c[0] + 2 * a * u[0], c[1] + 2 * a * u[1], c[2] + 2 * a * u[2]);
    for (int i = 1; i < count; ++i) {
        vtkNew<vtkTransform> turn;
        turn->RotateWXYZ(i * theta / count, axis);
        double w[3] = {2 * a * u[0], 2 * a * u[1], 2 * a * u[2]}, turned[3];
        turn->TransformVector(w, turned);
        points->InsertNextPoint(c[0] + turned[0], c[1] + turned[1], c[2] + turned[2]);
    }
    points->InsertNextPoint(c[0] + 2 * a * v[0], c[1] + 2 * a * v[1], c[2] + 2 * a * v[2]);
    vtkNew<vtkCellArray> triangles;
    for (vtkIdType i = 0; i < count; ++i) {
        const vtkIdType ids[3] = {0, i + 1, i + 2};
        triangles->InsertNextCell(3, ids);
    }
    auto sector = vtkSmartPointer<vtkPolyData>::New();
    sector->SetPoints(points);
    sector->SetPolys(triangles);
    return sector;
}

QString xCursorTool::AngleText(double degrees)
{
    return QStringLiteral("%1").arg(std::fabs(degrees), 3, 'f', 1) + QChar(0xB0);
}

void xCursorTool::ShowRotation(xViewWidgetBase *view)
{
    if (!view || view->GetViewType() == 4)
        return; // never in a panoramic view
    if (m_sectorView && m_sectorView != view)
        RemoveRotation(m_sectorView);
    double c[3], n[3];
    view->GetOrigin(c);
    view->GetNormal(n);
    const double a = view->GetCamera() ? view->GetCamera()->GetParallelScale() / 3.0 : 10.0;
    m_sector = BuildSector(c, m_rotationStart, m_rotationCurrent, a);
    if (!m_sectorActor) {
        m_sectorMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        m_sectorActor = vtkSmartPointer<vtkActor>::New();
        m_sectorActor->SetMapper(m_sectorMapper);
        m_sectorActor->PickableOff();
        m_sectorLabel = vtkSmartPointer<vtkTextActor>::New();
        vtkTextProperty *text = m_sectorLabel->GetTextProperty();
        ApplyToolLabelFont(text);
        text->SetFontSize(24);
        text->SetColor(1, 1, 1);
        text->SetVerticalJustificationToTop();
        text->SetJustificationToLeft();
        text->BoldOn();
        text->ShadowOff();
    }
    m_sectorMapper->SetInputData(m_sector);
    m_sectorActor->GetProperty()->SetColor(m_pivotColour);
    m_sectorActor->GetProperty()->SetOpacity(0.3);
    double s[3] = {m_rotationStart[0] - c[0], m_rotationStart[1] - c[1], m_rotationStart[2] - c[2]};
    double r[3] = {m_rotationCurrent[0] - c[0], m_rotationCurrent[1] - c[1], m_rotationCurrent[2] - c[2]};
    double unit[3] = {s[0], s[1], s[2]};
    vtkMath::Normalize(unit);
    const double anchor[3] = {c[0] + a * unit[0], c[1] + a * unit[1], c[2] + a * unit[2]};
    double display[3];
    view->WorldToDisplay(anchor, display);
    m_sectorLabel->SetDisplayPosition(int(display[0]), int(display[1]));
    double cross[3];
    vtkMath::Cross(s, r, cross);
    const double angle = std::atan2(vtkMath::Dot(cross, n) / std::max(vtkMath::Norm(n), 1e-12), vtkMath::Dot(s, r));
    m_sectorLabel->SetInput(AngleText(angle * 180.0 / M_PI).toUtf8().constData());
    view->AddPropToLayer(m_sectorActor, 0);
    view->AddPropToLayer(m_sectorLabel, 0);
    m_sectorView = view;
}

void xCursorTool::RemoveRotation(xViewWidgetBase *view)
{
    if (view) {
        if (m_sectorActor)
            view->RemoveProp(m_sectorActor);
        if (m_sectorLabel)
            view->RemoveProp(m_sectorLabel);
    }
    m_sector = nullptr;
    m_sectorMapper = nullptr;
    m_sectorActor = nullptr;
    m_sectorLabel = nullptr;
    m_sectorView = nullptr;
}
