// Measurement model and mouse handling; the display and the labels are in
// xMeasurementDisplay.cpp and xMeasurementLabels.cpp.
#include "OrvanCAD/measure/xMeasurementWidget.h"

#include "OrvanCAD/core/TCADObjectType.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xPickWidget.h"
#include "OrvanCAD/mesh/xGeometry.h"

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkPolyData.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <QObject>

#include <limits>

const std::array<unsigned char, 4> xMeasurementWidget::kPointColor{{255, 0, 255, 128}};
const std::array<unsigned char, 4> xMeasurementWidget::kHighlightColor{{0, 255, 0, 128}};

xMeasurementWidget::xMeasurementWidget(xObject *argument)
{
    m_type = argument ? CADObjectTypeOf(argument->GetProperty(QStringLiteral("Type"))) : CADObjectNone;
    m_capacity = m_type == CADMeasureAngle ? 3 : m_type == CADMeasurePolyline ? 100 : 2;
    // Annotations show the text the user enters, unknown types none.
    m_text = m_type == CADMeasureAngle ? QStringLiteral("0\u00B0") : QString();
    m_points.assign(size_t(m_capacity), std::array<double, 3>{{0, 0, 0}});
    BuildDisplayObjects();
    if (xInputMode *input = xInputMode::Get())
        input->xActiveCameraEventSource::Add(this);
}

xMeasurementWidget::~xMeasurementWidget()
{
    if (xInputMode *input = xInputMode::Get())
        input->xActiveCameraEventSource::Remove(this);
    ClearLabels(m_angleLabels);
    ClearLabels(m_lengthLabels);
    while (!m_views.empty())
        RemoveViewProps(m_views.back().first);
}

void xMeasurementWidget::Finish()
{
    m_capacity = m_count;
    m_previewActive = false;
    UpdateAll();
}

void xMeasurementWidget::UpdateAll()
{
    RebuildPoints();
    UpdateViews();
}

void xMeasurementWidget::OnActiveCameraChanged(IxActiveCameraEvent *, xViewWidget *)
{
    UpdateAll();
}

void xMeasurementWidget::PickPoint(xViewWidget *view, int x, int y, double point[3]) const
{
    xInputMode *input = xInputMode::Get();
    auto *pick = input ? dynamic_cast<xPickWidget *>(input->GetPickWidgetRef().get()) : nullptr;
    if (view->GetViewKind() == 0 && pick) {
        const double *picked = pick->GetPickedPoint();
        std::copy(picked, picked + 3, point);
        return;
    }
    view->GetWorldPointAt(x, y, point);
}

void xMeasurementWidget::ProjectOnSlicePlane(xViewWidget *view, double point[3]) const
{
    double normal[3];
    view->GetViewPlaneNormal(normal);
    double origin[3];
    if (xCADVolume *volume = xDocument::GetVolumeRef()->get()) {
        const std::array<double, 3> centre = volume->GetFirstItemPoint();
        std::copy(centre.begin(), centre.end(), origin);
    } else {
        // Without a volume: the plane through the camera's focal point.
        view->GetCamera()->GetFocalPoint(origin);
    }
    const double p[3] = {point[0], point[1], point[2]};
    ProjectPointOnPlane(p, origin, normal, point);
}

bool xMeasurementWidget::UpdatePreviewPoint(int x, int y, xViewWidget *view)
{
    if (m_count == 0 || m_count >= m_capacity || m_type < CADMeasurePolyline || m_type > CADMeasureCircle)
        return false;
    double point[3];
    PickPoint(view, x, y, point);
    ProjectOnSlicePlane(view, point);
    m_points[size_t(m_count)] = {point[0], point[1], point[2]};
    return true;
}

void xMeasurementWidget::SetPointColor(int index, const std::array<unsigned char, 4> &color)
{
    if (index < 0 || index >= m_colors->GetNumberOfTuples())
        return;
    for (int c = 0; c < 4; ++c)
        m_colors->SetTypedComponent(index, c, color[size_t(c)]);
}

bool xMeasurementWidget::Hover(int x, int y, xViewWidget *view)
{
    if (UpdatePreviewPoint(x, y, view)) {
        m_previewActive = true;
        UpdateAll();
        return true;
    }
    m_previewActive = false;

    if (HitMainLabel(x, y, view)) {
        if (m_selected >= 0 && m_selected < m_count) {
            SetPointColor(m_selected, kPointColor);
            m_colors->Modified();
            if (vtkRenderWindow *window = view->renderWindow())
                window->Render();
        }
        m_labelHovered = true;
        m_selected = -1;
        return true;
    }

    int hit = -1;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < m_count; ++i) {
        double display[3];
        view->WorldToDisplay(m_points[size_t(i)].data(), display);
        const double dx = display[0] - x, dy = display[1] - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            hit = i;
        }
    }
    if (best > kHoverRadius2)
        hit = -1;

    bool colorsChanged = false;
    if (m_selected != -1 || hit != -1) {
        if (m_selected >= 0 && m_selected < m_count)
            SetPointColor(m_selected, kPointColor);
        m_selected = hit;
        if (hit != -1)
            SetPointColor(hit, kHighlightColor);
        colorsChanged = true;
    }
    m_labelHovered = false;
    if (colorsChanged) {
        m_colors->Modified();
        if (vtkRenderWindow *window = view->renderWindow())
            window->Render();
    }
    return m_selected != -1;
}

bool xMeasurementWidget::OnMouseMove(int x, int y, int, xViewWidget *view)
{
    if (!view || !IsShownIn(view))
        return false;
    if (!m_leftPressed)
        return Hover(x, y, view);

    const auto add = [](std::array<double, 3> &target, const double p[3], const std::array<double, 3> &from) {
        for (int k = 0; k < 3; ++k)
            target[size_t(k)] += p[k] - from[size_t(k)];
    };

    if (m_selected == -1 && !m_previewActive && m_labelHovered) {
        // Drag the main label: only its anchor moves.
        double p[3];
        PickPoint(view, x, y, p);
        if (!m_dragStarted) {
            m_lastDrag = {p[0], p[1], p[2]};
            m_dragStarted = true;
            return true;
        }
        add(m_anchor, p, m_lastDrag);
        UpdateAll();
        m_lastDrag = {p[0], p[1], p[2]};
        return true;
    }

    if (m_selected != -1 && !m_previewActive && !m_labelHovered) {
        // Drag the selected point.
        double p[3];
        PickPoint(view, x, y, p);
        if (view->GetViewKind() != 0)
            ProjectOnSlicePlane(view, p);
        if (!m_dragStarted) {
            m_lastDrag = {p[0], p[1], p[2]};
            m_dragStarted = true;
        }
        if (m_selected < m_count) {
            add(m_points[size_t(m_selected)], p, m_lastDrag);
            UpdateAll();
            m_lastDrag = {p[0], p[1], p[2]};
        }
        return true;
    }

    // Place the next point.
    if (m_count >= m_capacity)
        return false;
    m_dragStarted = true;
    double p[3];
    PickPoint(view, x, y, p);
    if (view->GetViewKind() != 0)
        ProjectOnSlicePlane(view, p);
    m_points[size_t(m_count)] = {p[0], p[1], p[2]};
    m_lastDrag = m_points[size_t(m_count)];
    m_selected = m_count;
    ++m_count;
    if (m_count == 1)
        m_anchor = m_points[0];
    if (m_type == CADMeasureAngle) {
        // The first click stays the vertex (index 1) between the two arm ends.
        if (m_count == 1)
            m_points[1] = m_points[2] = m_points[0];
        else if (m_count == 2)
            std::swap(m_points[0], m_points[1]);
    }
    if (UpdatePreviewPoint(x, y, view)) {
        ++m_selected;
        m_previewActive = true;
    } else {
        m_previewActive = false;
    }
    if (m_count == m_capacity) {
        view->RealignSlice();
        if (m_type == CADMeasureAnnotation)
            m_annotationPending = true; // asked when the press ends
    }
    UpdateAll();
    return true;
}

bool xMeasurementWidget::OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = true;
    UpdateRenderProperty(view, m_count == 0 ? 0 : 2);
    return OnMouseMove(x, y, modifiers, view);
}

bool xMeasurementWidget::OnLeftButtonUp(int, int, int, xViewWidget *)
{
    m_leftPressed = false;
    m_labelHovered = false;
    const bool dragStarted = m_dragStarted;
    m_dragStarted = false;
    if (dragStarted && m_type == CADMeasurePolyline && m_count == m_capacity)
        UpdateAll();
    if (m_annotationPending) {
        m_annotationPending = false;
        AskAnnotationText();
    }
    return dragStarted;
}

bool xMeasurementWidget::OnRightButtonUp(int, int, int, xViewWidget *)
{
    m_rightPressed = false;
    m_labelHovered = false;
    if (m_type == CADMeasurePolyline && m_count < m_capacity) {
        m_capacity = m_count;
        m_previewActive = false;
        UpdateAll();
        return true;
    }
    return false;
}

void xMeasurementWidget::AskAnnotationText()
{
    xDocument *document = xDocument::Instance();
    if (!document || !document->Services().AskText)
        return;
    bool ok = false;
    const QString text = document->Services().AskText(document->GetMainWindow(), QObject::tr("Annotation"),
                                                      QObject::tr("Text"), 0, m_text, &ok, false);
    if (!ok)
        return;
    m_text = text;
    UpdateAll();
    for (auto &entry : m_views)
        entry.first->Render();
}
