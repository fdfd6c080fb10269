#include "OrvanCAD/meshwidgets/xCurveWidget.h"

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkGlyph3DMapper.h>
#include <vtkMath.h>
#include <vtkParametricFunctionSource.h>
#include <vtkParametricSpline.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <limits>

namespace {
namespace curve_widget_detail {

// A handle is grabbed within this many pixels of the pointer.
constexpr double kGrabPixels = 10.0;
constexpr double kHandleRadius = 0.3; // mm
constexpr int kSamplesPerPoint = 20;

} // namespace curve_widget_detail
} // namespace

xCurveWidget::xCurveWidget(vtkActor *actor, xVisualObject *object, vtkPolyData *initialPoints,
                           std::unique_ptr<QObject> params, const QString &name, bool, bool, bool)
    : m_actor(actor), m_object(object), m_params(std::move(params)), m_name(name)
{
    using namespace curve_widget_detail;
    m_controlPoints = vtkSmartPointer<vtkPolyData>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    if (initialPoints && initialPoints->GetPoints())
        points->DeepCopy(initialPoints->GetPoints());
    m_controlPoints->SetPoints(points);
    m_closed = initialPoints != nullptr;

    m_picker = vtkSmartPointer<vtkCellPicker>::New();
    m_picker->PickFromListOn();
    if (m_actor)
        m_picker->AddPickList(m_actor);
    m_picker->SetTolerance(0.0005);

    m_spline = vtkSmartPointer<vtkParametricSpline>::New();
    m_spline->SetClosed(m_closed);
    m_curveSource = vtkSmartPointer<vtkParametricFunctionSource>::New();
    m_curveSource->SetParametricFunction(m_spline);
    m_handle = vtkSmartPointer<vtkSphereSource>::New();
    m_handle->SetRadius(kHandleRadius);
    UpdateCurve();
}

xCurveWidget::~xCurveWidget()
{
    for (auto &entry : m_views) {
        entry.first->RemoveProp(entry.second.handles);
        entry.first->RemoveProp(entry.second.curve);
    }
}

std::vector<xParamsListEntry> xCurveWidget::GetParams() const
{
    if (!m_params)
        return {};
    return {xParamsListEntry{m_name, m_params.get(), false, false}};
}

bool xCurveWidget::PickSurface(int x, int y, xViewWidget *view, double point[3])
{
    if (!m_actor || !view->GetMainRenderer()->HasViewProp(m_actor))
        return false;
    if (!m_picker->Pick(x, y, 0, view->GetMainRenderer()) || m_picker->GetActor() != m_actor)
        return false;
    m_picker->GetPickPosition(point);
    return true;
}

int xCurveWidget::NearestControlPoint(const double point[3], double &distance) const
{
    int nearest = -1;
    distance = std::numeric_limits<double>::max();
    vtkPoints *points = m_controlPoints->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        const double d = std::sqrt(vtkMath::Distance2BetweenPoints(points->GetPoint(i), point));
        if (d < distance) {
            distance = d;
            nearest = int(i);
        }
    }
    return nearest;
}

bool xCurveWidget::Query(int x, int y, int, xViewWidget *view, xWidgetPickInfo &record)
{
    if (!view || view->GetViewKind() != 0)
        return false;
    double point[3];
    if (!PickSurface(x, y, view, point))
        return false;
    double distance = 0;
    const int nearest = NearestControlPoint(point, distance);
    if (nearest < 0 || distance > record.distance)
        return false;
    record.index = nearest;
    record.distance = distance;
    record.hit = true;
    std::copy(point, point + 3, record.hitPoint);
    record.winner = this;
    return true;
}

bool xCurveWidget::OnMouseMove(int x, int y, int, xViewWidget *view)
{
    using namespace curve_widget_detail;
    if (!view || view->GetViewKind() != 0)
        return false;
    double point[3];
    if (m_leftPressed && m_dragged >= 0) {
        if (PickSurface(x, y, view, point)) {
            m_controlPoints->GetPoints()->SetPoint(m_dragged, point);
            m_controlPoints->GetPoints()->Modified();
            m_controlPoints->Modified();
            UpdateCurve();
            Changed();
        }
        return true;
    }
    m_hovered = -1;
    vtkPoints *points = m_controlPoints->GetPoints();
    double best = kGrabPixels * kGrabPixels;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double display[3];
        view->WorldToDisplay(points->GetPoint(i), display);
        const double d2 = (display[0] - x) * (display[0] - x) + (display[1] - y) * (display[1] - y);
        if (d2 <= best) {
            best = d2;
            m_hovered = int(i);
        }
    }
    return m_hovered >= 0;
}

bool xCurveWidget::OnLeftButtonDown(int, int, int, xViewWidget *)
{
    m_leftPressed = true;
    m_dragged = m_hovered;
    return m_dragged >= 0;
}

bool xCurveWidget::OnLeftButtonUp(int, int, int, xViewWidget *)
{
    m_leftPressed = false;
    const bool dragged = m_dragged >= 0;
    m_dragged = -1;
    return dragged;
}

void xCurveWidget::Changed()
{
    if (m_changeCallback)
        m_changeCallback(m_controlPoints);
}

void xCurveWidget::UpdateCurve()
{
    using namespace curve_widget_detail;
    const vtkIdType n = m_controlPoints->GetNumberOfPoints();
    if (n < 2)
        return; // nothing to join: the views hide the curve
    m_spline->SetPoints(m_controlPoints->GetPoints());
    m_spline->Modified();
    m_curveSource->SetUResolution(int(n) * kSamplesPerPoint);
    m_curveSource->Modified();
}

void xCurveWidget::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (!view)
        return;
    auto found = m_views.find(view);
    if (renderMode == 3) {
        if (found != m_views.end()) {
            view->RemoveProp(found->second.handles);
            view->RemoveProp(found->second.curve);
            m_views.erase(found);
        }
        return;
    }
    if (renderMode != 0 && renderMode != 2)
        return;
    if (found == m_views.end()) {
        if (renderMode != 0)
            return;
        ViewProps props;
        props.handleMapper = vtkSmartPointer<vtkGlyph3DMapper>::New();
        props.handleMapper->SetInputData(m_controlPoints);
        props.handleMapper->SetSourceConnection(m_handle->GetOutputPort());
        props.handleMapper->ScalingOff();
        props.handles = vtkSmartPointer<vtkActor>::New();
        props.handles->SetMapper(props.handleMapper);
        props.handles->GetProperty()->SetColor(1.0, 0.85, 0.0);
        props.handles->PickableOff();
        props.curveMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        props.curveMapper->SetInputConnection(m_curveSource->GetOutputPort());
        props.curveMapper->ScalarVisibilityOff();
        props.curve = vtkSmartPointer<vtkActor>::New();
        props.curve->SetMapper(props.curveMapper);
        props.curve->GetProperty()->SetColor(0.0, 0.6, 1.0);
        props.curve->GetProperty()->SetLineWidth(2.0f);
        props.curve->PickableOff();
        view->AddActor(props.handles, false, 0);
        view->AddActor(props.curve, false, 0);
        found = m_views.emplace(view, props).first;
    }
    found->second.curve->SetVisibility(m_controlPoints->GetNumberOfPoints() >= 2);
    found->second.handles->SetVisibility(m_controlPoints->GetNumberOfPoints() > 0);
}
