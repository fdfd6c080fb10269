#include "OrvanCAD/meshwidgets/xGingivaSlotWidget.h"

#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/params/xGingivaSlotSetupParams.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <QObject>

#include <cmath>

namespace {
namespace gingiva_slot_detail {

using Point = xGingivaSlotWidget::Point;

constexpr double kMagenta[3] = {1, 0, 1};
constexpr double kGreen[3] = {0, 1, 0};
constexpr int kControl = 3;
constexpr int kAlt = 5;

Point Add(const Point &a, const Point &b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Point Sub(const Point &a, const Point &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point Scale(const Point &a, double s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}
double Dot(const Point &a, const Point &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point Cross(const Point &a, const Point &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point Normalised(Point a)
{
    vtkMath::Normalize(a.data());
    return a;
}
Point Mid(const Point &a, const Point &b)
{
    return Scale(Add(a, b), 0.5);
}

// The signed angle of the pointer's turn about the display point m (z 0), with the sign
// convention of the caller (positive cross product negates when negateOnPositive).
double TurnAngle(const double m[3], const double current[3], const double previous[3], bool negateOnPositive)
{
    const double c[3] = {current[0] - m[0], current[1] - m[1], 0};
    const double p[3] = {previous[0] - m[0], previous[1] - m[1], 0};
    double angle = AngleBetween(c, p);
    const double cross = (previous[1] - m[1]) * (current[0] - m[0]) - (current[1] - m[1]) * (previous[0] - m[0]);
    if (negateOnPositive ? cross > 0 : cross < 0)
        angle = -angle;
    return angle;
}

} // namespace gingiva_slot_detail
} // namespace

using namespace gingiva_slot_detail;

xGingivaSlotWidget::xGingivaSlotWidget()
    : m_corners{{{-1, -1, 0.5}, {-1, 1, 0.5}, {1, 1, 0.5}, {1, -1, 0.5}}},
      m_slotMesh(vtkSmartPointer<vtkPolyData>::New()), m_slotMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      m_slotActor(vtkSmartPointer<vtkActor>::New()), m_sphere(vtkSmartPointer<vtkSphereSource>::New()),
      m_params(std::make_unique<xGingivaSlotSetupParams>())
{
    m_slotMapper->SetInputData(m_slotMesh);
    m_slotActor->SetMapper(m_slotMapper);
    m_sphere->SetRadius(1);
    m_sphere->SetThetaResolution(50);
    m_sphere->SetPhiResolution(50);
    for (int i = 0; i < kHandleCount; ++i) {
        m_handleMappers[size_t(i)] = vtkSmartPointer<vtkPolyDataMapper>::New();
        m_handleMappers[size_t(i)]->SetInputConnection(m_sphere->GetOutputPort());
        m_handleActors[size_t(i)] = vtkSmartPointer<vtkActor>::New();
        m_handleActors[size_t(i)]->SetMapper(m_handleMappers[size_t(i)]);
        m_handleActors[size_t(i)]->GetProperty()->SetColor(kMagenta[0], kMagenta[1], kMagenta[2]);
    }
    if (xInputMode *input = xInputMode::Get())
        input->xActiveCameraEventSource::Add(this);
}

xGingivaSlotWidget::~xGingivaSlotWidget()
{
    if (xInputMode *input = xInputMode::Get())
        input->xActiveCameraEventSource::Remove(this);
    RemoveFromView();
}

QString xGingivaSlotWidget::GetName() const
{
    return QObject::tr("Gingiva Slot Widget");
}

std::vector<xParamsListEntry> xGingivaSlotWidget::GetParams() const
{
    return {xParamsListEntry{GetName(), m_params.get(), false, false}};
}

vtkActor *xGingivaSlotWidget::GetSlotActor() const
{
    return m_slotActor;
}

vtkActor *xGingivaSlotWidget::GetHandleActor(int i) const
{
    return m_handleActors[size_t(i)];
}

xGingivaSlotWidget::Point xGingivaSlotWidget::GetHandlePosition(int i) const
{
    if (i < 4)
        return m_corners[size_t(i)];
    return i == 4 ? m_m01 : i == 5 ? m_m23 : m_depthHandle;
}

void xGingivaSlotWidget::BuildSlotMesh(vtkPolyData *mesh, const Point corners[4], const Point &normal, double depth)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i < 4; ++i) // the far face
        points->InsertNextPoint(Add(corners[i], Scale(normal, depth)).data());
    for (int i = 0; i < 4; ++i) // the outline
        points->InsertNextPoint(corners[i].data());
    auto quads = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType far[4] = {0, 1, 2, 3}, start[4] = {0, 1, 5, 4}, end[4] = {2, 3, 7, 6};
    quads->InsertNextCell(4, far);
    quads->InsertNextCell(4, start);
    quads->InsertNextCell(4, end);
    mesh->SetPoints(points);
    mesh->SetPolys(quads);
    mesh->Modified();
}

void xGingivaSlotWidget::SetFromLine(const double start[3], double end[3], xViewWidget *view)
{
    m_view = view;
    const Point s{start[0], start[1], start[2]};
    Point e;
    ProjectPointOnPlane(end, start, m_normal.data(), e.data());
    for (int k = 0; k < 3; ++k)
        end[k] = e[k];
    const Point line = Sub(e, s);
    const double length = std::sqrt(Dot(line, line));
    const Point u = length > 0 ? Scale(line, 1 / length) : line;
    const Point w = Normalised(Cross(u, m_normal));
    const Point centre = Mid(s, e);
    const Point half = Scale(u, length / 2);
    const Point across = Scale(w, 0.75 * length);
    m_corners[0] = Sub(Sub(centre, half), across);
    m_corners[1] = Add(Sub(centre, half), across);
    m_corners[2] = Add(Add(centre, half), across);
    m_corners[3] = Sub(Add(centre, half), across);
    Update();
}

bool xGingivaSlotWidget::SetDepth(double depth)
{
    m_depth = depth;
    Update();
    return true;
}

void xGingivaSlotWidget::RecomputeHandles()
{
    m_m01 = Mid(m_corners[0], m_corners[1]);
    m_m23 = Mid(m_corners[2], m_corners[3]);
    m_depthHandle = Add(Mid(m_m01, m_m23), Scale(m_normal, m_depth));
}

void xGingivaSlotWidget::Update()
{
    if (!m_view)
        return;
    BuildSlotMesh(m_slotMesh, m_corners.data(), m_normal, m_depth);
    m_view->AddActor(m_slotActor, false, 0);
    RecomputeHandles();
    const double pixels = m_handlePixels * m_view->devicePixelRatioF();
    for (int i = 0; i < kHandleCount; ++i) {
        const Point p = GetHandlePosition(i);
        const double s = m_view->ComputeWorldScale(p.data(), m_handleRadius, pixels, 0.5);
        vtkActor *handle = m_handleActors[size_t(i)];
        handle->SetScale(s, s, s);
        handle->SetPosition(p[0], p[1], p[2]);
        m_view->AddActor(handle, false, 0);
    }
}

void xGingivaSlotWidget::RemoveFromView()
{
    if (!m_view)
        return;
    m_view->RemoveProp(m_slotActor);
    for (auto &handle : m_handleActors)
        m_view->RemoveProp(handle);
}

void xGingivaSlotWidget::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (!view || view->GetViewKind() != 0)
        return;
    if (renderMode == 2) {
        m_view = view;
        Update();
    } else if (renderMode == 3 && view == m_view) {
        RemoveFromView();
    }
}

void xGingivaSlotWidget::OnActiveCameraChanged(IxActiveCameraEvent *, xViewWidget *)
{
    Update();
}

int xGingivaSlotWidget::PickHandle(int x, int y) const
{
    if (!m_view)
        return -1;
    const double limit = 1.25 * m_handlePixels * m_handlePixels;
    for (int i = 0; i < kHandleCount; ++i) {
        double display[3];
        m_view->WorldToDisplay(m_handleActors[size_t(i)]->GetPosition(), display);
        const double dx = display[0] - x, dy = display[1] - y;
        if (dx * dx + dy * dy < limit)
            return i;
    }
    return -1;
}

void xGingivaSlotWidget::PaintHandles(int active)
{
    for (int i = 0; i < kHandleCount; ++i) {
        const double *colour = i == active ? kGreen : kMagenta;
        m_handleActors[size_t(i)]->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
    }
}

bool xGingivaSlotWidget::OnMouseMove(int x, int y, int modifiers, xViewWidget *)
{
    const int previousX = m_lastX, previousY = m_lastY;
    m_lastX = x;
    m_lastY = y;
    if (!m_view)
        return false;
    PaintHandles(-1);
    if (!m_leftPressed) {
        const int h = PickHandle(x, y);
        PaintHandles(h);
        const bool changed = h != m_hovered;
        m_hovered = h;
        return changed;
    }
    if (m_dragged < 0)
        m_dragged = PickHandle(x, y);
    if (m_dragged < 0)
        return false;
    const double current[3] = {double(x), double(y), 0}, previous[3] = {double(previousX), double(previousY), 0};
    double worldCurrent[3], worldPrevious[3];
    m_view->DisplayToWorld(current, worldCurrent);
    m_view->DisplayToWorld(previous, worldPrevious);
    const Point shift{worldCurrent[0] - worldPrevious[0], worldCurrent[1] - worldPrevious[1],
                      worldCurrent[2] - worldPrevious[2]};
    const int k = m_dragged;
    if (k <= 3 && modifiers == kControl) {
        const Point edge = k <= 1 ? Normalised(Sub(m_corners[0], m_corners[1])) : Normalised(Sub(m_corners[2], m_corners[3]));
        m_corners[size_t(k)] = Add(m_corners[size_t(k)], Scale(edge, Dot(shift, edge)));
    } else if (k <= 3 && modifiers == kAlt) {
        m_depth += Dot(shift, m_normal);
    } else if (k <= 3) {
        const Point &mid = k <= 1 ? m_m01 : m_m23;
        double m[3];
        m_view->WorldToDisplay(mid.data(), m);
        m[2] = 0;
        const double angle = TurnAngle(m, current, previous, true);
        Point half = Sub(k <= 1 ? m_corners[0] : m_corners[2], mid);
        const double length = std::sqrt(Dot(half, half));
        half = Normalised(half);
        double axis[3] = {m_normal[0], m_normal[1], m_normal[2]};
        double rotation[3][4];
        AxisAngleToMatrix(axis, angle, rotation);
        ApplyRotationTransposed(half.data(), rotation);
        half = Scale(Normalised(half), length);
        const Point centre = mid;
        if (k <= 1) {
            m_corners[0] = Add(centre, half);
            m_corners[1] = Sub(centre, half);
        } else {
            m_corners[2] = Add(centre, half);
            m_corners[3] = Sub(centre, half);
        }
    } else if (k <= 5 && modifiers == kControl) {
        double q[3];
        m_view->WorldToDisplay(m_depthHandle.data(), q);
        q[2] = 0;
        const double angle = TurnAngle(q, current, previous, false);
        double axis[3];
        m_view->GetViewPlaneNormal(axis);
        vtkMath::Normalize(axis);
        double rotation[3][4];
        double rotationAxis[3] = {axis[0], axis[1], axis[2]};
        AxisAngleToMatrix(rotationAxis, angle, rotation);
        ApplyRotationTransposed(m_normal.data(), rotation);
        const Point pivot = m_depthHandle;
        for (Point *p : {&m_corners[0], &m_corners[1], &m_corners[2], &m_corners[3], &m_m01, &m_m23}) {
            Point turned;
            RotatePointAboutAxis(p->data(), angle, axis, pivot.data(), turned.data());
            *p = turned;
        }
    } else if (k <= 5) {
        const Point edge = k == 4 ? Sub(m_corners[0], m_corners[1]) : Sub(m_corners[2], m_corners[3]);
        const Point across = Normalised(Cross(m_normal, edge));
        const Point move = Scale(across, Dot(shift, across));
        const int a = k == 4 ? 0 : 2;
        m_corners[size_t(a)] = Add(m_corners[size_t(a)], move);
        m_corners[size_t(a + 1)] = Add(m_corners[size_t(a + 1)], move);
    } else {
        for (Point &corner : m_corners)
            corner = Add(corner, shift);
        m_m01 = Add(m_m01, shift);
        m_m23 = Add(m_m23, shift);
        m_depthHandle = Add(m_depthHandle, shift);
    }
    PaintHandles(k);
    Update();
    return true;
}

bool xGingivaSlotWidget::OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = true;
    m_lastX = x; // the press starts with no movement: it only picks the handle to drag
    m_lastY = y;
    return OnMouseMove(x, y, modifiers, view);
}

bool xGingivaSlotWidget::OnLeftButtonUp(int, int, int, xViewWidget *)
{
    m_dragged = -1;
    m_leftPressed = false;
    return false;
}
