// Measurement display: the shared display data, the props of each view and the update
// steps that UpdateAll runs.
#include "OrvanCAD/measure/xMeasurementWidget.h"

#include "OrvanCAD/core/QVTKWidgetCAD.h"
#include "OrvanCAD/core/TCADObjectType.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkConeSource.h>
#include <vtkFloatArray.h>
#include <vtkGlyph3DMapper.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>

namespace {
namespace measurement_display_detail {

QString ScaleArrayName(xViewWidget *view)
{
    return QString::number(qint64(reinterpret_cast<quintptr>(view)));
}

QString OneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

// Points of the circle outline.
constexpr int kCirclePoints = 64;

} // namespace measurement_display_detail
} // namespace

bool xMeasurementWidget::HasArrows() const
{
    return m_type == CADMeasureRuler || m_type == CADMeasureDistance || m_type == CADMeasureAnnotation;
}

bool xMeasurementWidget::HasShape() const
{
    return m_type >= CADMeasurePolyline && m_type <= CADMeasureCircle && m_type != CADMeasureAnnotation;
}

xMeasurementWidget::ViewProps *xMeasurementWidget::FindView(xViewWidget *view)
{
    for (auto &entry : m_views)
        if (entry.first == view)
            return &entry.second;
    return nullptr;
}

const xMeasurementWidget::ViewProps *xMeasurementWidget::FindView(xViewWidget *view) const
{
    return const_cast<xMeasurementWidget *>(this)->FindView(view);
}

template <class T>
T *xMeasurementWidget::ViewMember(xViewWidget *view, vtkSmartPointer<T> ViewProps::*member) const
{
    const ViewProps *props = FindView(view);
    return props ? (props->*member).Get() : nullptr;
}

vtkTextActor *xMeasurementWidget::GetMainLabel(xViewWidget *view) const
{
    return ViewMember(view, &ViewProps::mainLabel);
}

vtkActor *xMeasurementWidget::GetGlyphActor(xViewWidget *view) const
{
    return ViewMember(view, &ViewProps::glyphActor);
}

vtkActor *xMeasurementWidget::GetLineActor(xViewWidget *view) const
{
    return ViewMember(view, &ViewProps::lineActor);
}

vtkActor *xMeasurementWidget::GetShapeActor(xViewWidget *view) const
{
    return ViewMember(view, &ViewProps::shapeActor);
}

vtkActor *xMeasurementWidget::GetLeaderActor(xViewWidget *view) const
{
    return ViewMember(view, &ViewProps::leaderActor);
}

vtkFloatArray *xMeasurementWidget::GetScaleArray(xViewWidget *view) const
{
    return ViewMember(view, &ViewProps::scales);
}

void xMeasurementWidget::BuildDisplayObjects()
{
    m_pointsData = vtkSmartPointer<vtkPolyData>::New();
    m_pointsData->SetPoints(vtkSmartPointer<vtkPoints>::New());
    m_colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    m_colors->SetName("colors");
    m_colors->SetNumberOfComponents(4);
    m_pointsData->GetPointData()->SetScalars(m_colors);

    m_sphere = vtkSmartPointer<vtkSphereSource>::New();
    m_sphere->SetRadius(kGlyphSize);
    m_sphere->SetThetaResolution(kGlyphResolution);
    m_sphere->SetPhiResolution(kGlyphResolution);

    if (HasArrows()) {
        // The tip lies at the origin: a glyph's tip touches its point, its body lies behind.
        m_cone = vtkSmartPointer<vtkConeSource>::New();
        m_cone->SetHeight(2.0 * kGlyphSize);
        m_cone->SetRadius(kGlyphSize);
        m_cone->SetResolution(kGlyphResolution);
        m_cone->SetCenter(-kGlyphSize, 0, 0);
        m_direction = vtkSmartPointer<vtkFloatArray>::New();
        m_direction->SetName("Direction");
        m_direction->SetNumberOfComponents(3);
        m_source = vtkSmartPointer<vtkUnsignedCharArray>::New();
        m_source->SetName("Source");
        m_source->SetNumberOfComponents(1);
    }
    if (HasShape())
        m_shapeData = vtkSmartPointer<vtkPolyData>::New();
    m_leader = vtkSmartPointer<vtkLineSource>::New();
    m_leader->SetResolution(kLeaderResolution);
}

void xMeasurementWidget::CreateViewProps(xViewWidget *view)
{
    const double ratio = QVTKWidgetCAD::DesktopPixelRatio();
    m_views.emplace_back(view, ViewProps());
    ViewProps &props = m_views.back().second;

    props.scales = vtkSmartPointer<vtkFloatArray>::New();
    props.scales->SetName(measurement_display_detail::ScaleArrayName(view).toLatin1().constData());
    props.scales->SetNumberOfComponents(1);

    props.glyphMapper = vtkSmartPointer<vtkGlyph3DMapper>::New();
    props.glyphMapper->SetInputData(m_pointsData);
    if (m_type == CADMeasureRuler || m_type == CADMeasureDistance) {
        props.glyphMapper->SetSourceConnection(0, m_cone->GetOutputPort());
    } else if (m_type == CADMeasureAnnotation) {
        props.glyphMapper->SetSourceConnection(0, m_sphere->GetOutputPort());
        props.glyphMapper->SetSourceConnection(1, m_cone->GetOutputPort());
        props.glyphMapper->SourceIndexingOn();
        props.glyphMapper->SetSourceIndexArray("Source");
    } else {
        props.glyphMapper->SetSourceConnection(0, m_sphere->GetOutputPort());
    }
    props.glyphMapper->ScalingOn();
    // VTK 9 no longer scales by the array's magnitude unless told so.
    props.glyphMapper->SetScaleModeToScaleByMagnitude();
    props.glyphMapper->SetScaleArray(props.scales->GetName());
    if (m_direction) {
        props.glyphMapper->OrientOn();
        props.glyphMapper->SetOrientationArray("Direction");
    }
    props.glyphMapper->ScalarVisibilityOn();
    props.glyphMapper->SetScalarModeToUsePointFieldData();
    props.glyphMapper->SelectColorArray("colors");
    props.glyphMapper->SetColorModeToDirectScalars();
    props.glyphActor = vtkSmartPointer<vtkActor>::New();
    props.glyphActor->SetMapper(props.glyphMapper);

    const auto lineActor = [&](vtkPolyDataMapper *mapper, double r, double g, double b) {
        auto actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        actor->GetProperty()->SetColor(r, g, b);
        actor->GetProperty()->SetLineWidth(float(ratio));
        actor->PickableOff();
        return actor;
    };
    const double red = kPointColor[0] / 255.0, green = kPointColor[1] / 255.0, blue = kPointColor[2] / 255.0;
    props.lineMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    props.lineMapper->ScalarVisibilityOff();
    props.lineMapper->SetInputData(m_pointsData);
    props.lineActor = lineActor(props.lineMapper, red, green, blue);
    if (HasShape()) {
        props.shapeMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        props.shapeMapper->ScalarVisibilityOff();
        props.shapeMapper->SetInputData(m_shapeData);
        props.shapeActor = lineActor(props.shapeMapper, red, green, blue);
        props.shapeActor->VisibilityOn();
    }
    props.mainLabel = NewLabel();
    props.mainLabel->VisibilityOn();
    props.leaderMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    props.leaderMapper->ScalarVisibilityOff();
    props.leaderMapper->SetInputConnection(m_leader->GetOutputPort());
    props.leaderActor = lineActor(props.leaderMapper, 1.0, 1.0, 1.0);
    props.leaderActor->VisibilityOff();

    view->AddActor(props.glyphActor, true, 0);
    view->AddActor(props.lineActor, true, 0);
    view->AddActor(props.mainLabel, true, 0);
    view->AddActor(props.leaderActor, true, 0);
    if (props.shapeActor)
        view->AddActor(props.shapeActor, true, 0);
}

void xMeasurementWidget::RemoveViewProps(xViewWidget *view)
{
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        if (it->first != view)
            continue;
        ViewProps &props = it->second;
        m_pointsData->GetPointData()->RemoveArray(props.scales->GetName());
        for (vtkProp *prop : {static_cast<vtkProp *>(props.glyphActor), static_cast<vtkProp *>(props.lineActor),
                              static_cast<vtkProp *>(props.shapeActor), static_cast<vtkProp *>(props.mainLabel),
                              static_cast<vtkProp *>(props.leaderActor)})
            if (prop)
                view->RemoveProp(prop);
        m_views.erase(it);
        return;
    }
}

void xMeasurementWidget::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (!view)
        return;
    const bool known = IsShownIn(view);
    if (renderMode == 3) {
        if (known)
            RemoveViewProps(view);
        return;
    }
    if (renderMode != 0 && renderMode != 2)
        return;
    if (known) {
        UpdateViews();
        return;
    }
    if (renderMode == 0)
        CreateViewProps(view); // filled by the next update
}

void xMeasurementWidget::UpdateViews()
{
    // Copied: an update step may not change the set, but the labels' rebuild renders
    // through the views and a view may be dropped by a listener meanwhile.
    std::vector<xViewWidget *> views;
    for (auto &entry : m_views)
        views.push_back(entry.first);
    for (xViewWidget *view : views) {
        if (!IsShownIn(view))
            continue;
        UpdateViewVisibility(view);
        UpdateGlyphScales(view);
        UpdateShapeAndText(view);
        UpdateMainLabel(view);
    }
}

void xMeasurementWidget::RebuildPoints()
{
    const int n = ShownCount();
    vtkPoints *points = m_pointsData->GetPoints();
    if (points->GetNumberOfPoints() != n) {
        vtkPointData *pointData = m_pointsData->GetPointData();
        // Keep the views' scale arrays across the rebuild: they are resized per view.
        std::vector<vtkSmartPointer<vtkFloatArray>> scales;
        for (auto &entry : m_views)
            scales.push_back(entry.second.scales);
        m_pointsData->SetLines(nullptr);
        pointData->Initialize();
        points->Reset();
        m_colors->Reset();
        m_colors->SetNumberOfComponents(4);
        if (m_direction)
            m_direction->Reset();
        if (m_source)
            m_source->Reset();
        if (n > 0) {
            points->SetNumberOfPoints(n);
            m_colors->SetNumberOfTuples(n);
            for (int i = 0; i < n; ++i)
                SetPointColor(i, i == m_selected ? kHighlightColor : kPointColor);
            pointData->SetScalars(m_colors);
            auto lines = vtkSmartPointer<vtkCellArray>::New();
            lines->InsertNextCell(n);
            for (int i = 0; i < n; ++i)
                lines->InsertCellPoint(i);
            m_pointsData->SetLines(lines);
            if (m_direction) {
                m_direction->SetNumberOfComponents(3);
                m_direction->SetNumberOfTuples(n);
                m_direction->Fill(0.0);
                pointData->AddArray(m_direction);
            }
            if (m_source) {
                m_source->SetNumberOfComponents(1);
                m_source->SetNumberOfTuples(n);
                for (int i = 0; i < n; ++i)
                    m_source->SetValue(i, i == 0 ? 0 : 1);
                pointData->AddArray(m_source);
            }
        } else {
            pointData->SetScalars(m_colors);
        }
        for (auto &array : scales)
            pointData->AddArray(array);
    }
    for (int i = 0; i < n; ++i)
        points->SetPoint(i, m_points[size_t(i)].data());
    points->Modified();
    m_pointsData->Modified();
}

void xMeasurementWidget::UpdateViewVisibility(xViewWidget *view)
{
    ViewProps *props = FindView(view);
    if (!props)
        return;
    const bool area = m_type == CADMeasureRectangle || m_type == CADMeasureCircle;
    props->glyphActor->SetVisibility(true);
    props->lineActor->SetVisibility(!area);
}

void xMeasurementWidget::UpdateGlyphScales(xViewWidget *view)
{
    ViewProps *props = FindView(view);
    if (!props)
        return;
    const int n = int(m_pointsData->GetNumberOfPoints());
    vtkFloatArray *scales = props->scales;
    if (scales->GetNumberOfTuples() != n) {
        scales->Reset();
        scales->SetNumberOfComponents(1);
        if (n > 0)
            scales->SetNumberOfTuples(n);
        m_pointsData->GetPointData()->AddArray(scales);
    }
    const double pixels = kPixelUnit * QVTKWidgetCAD::DesktopPixelRatio();
    for (int i = 0; i < n; ++i) {
        double p[3];
        m_pointsData->GetPoint(i, p);
        scales->SetValue(i, float(view->ComputeWorldScale(p, kGlyphSize, pixels, 0.5)));
    }
    scales->Modified();
}

void xMeasurementWidget::UpdateAreaShape(xViewWidget *view)
{
    using measurement_display_detail::OneDecimal;
    m_shapeData->Initialize();
    const int n = int(m_pointsData->GetNumberOfPoints());
    vtkCamera *camera = view->GetMainRenderer()->GetActiveCamera();
    // The view plane's right and up directions.
    double up[3], direction[3], right[3];
    camera->GetViewUp(up);
    camera->GetDirectionOfProjection(direction);
    vtkMath::Cross(direction, up, right);
    vtkMath::Normalize(right);
    vtkMath::Cross(right, direction, up);
    vtkMath::Normalize(up);

    const std::array<double, 3> &p0 = m_points[0];
    const std::array<double, 3> &p1 = n > 1 ? m_points[1] : m_points[0];
    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double a = vtkMath::Dot(d, right), b = vtkMath::Dot(d, up);

    auto points = vtkSmartPointer<vtkPoints>::New();
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    const auto at = [&](double u, double v) {
        return points->InsertNextPoint(p0[0] + u * right[0] + v * up[0], p0[1] + u * right[1] + v * up[1],
                                       p0[2] + u * right[2] + v * up[2]);
    };
    double area = 0;
    if (m_type == CADMeasureRectangle) {
        area = std::abs(a * b);
        if (n > 1) {
            const vtkIdType ids[5] = {at(0, 0), at(a, 0), at(a, b), at(0, b), 0};
            lines->InsertNextCell(5, ids);
        }
    } else {
        const double radius = std::sqrt(a * a + b * b);
        area = vtkMath::Pi() * radius * radius;
        if (n > 1 && radius > 0) {
            constexpr int count = measurement_display_detail::kCirclePoints;
            lines->InsertNextCell(count + 1);
            for (int i = 0; i < count; ++i) {
                const double t = 2.0 * vtkMath::Pi() * i / count;
                lines->InsertCellPoint(at(radius * std::cos(t), radius * std::sin(t)));
            }
            lines->InsertCellPoint(0);
        }
    }
    m_shapeData->SetPoints(points);
    m_shapeData->SetLines(lines);
    m_shapeData->Modified();
    m_text = OneDecimal(area) + QStringLiteral(" mm\u00B2");
}

void xMeasurementWidget::UpdateShapeAndText(xViewWidget *view)
{
    using measurement_display_detail::OneDecimal;
    ViewProps *props = FindView(view);
    if (!props)
        return;
    const int n = int(m_pointsData->GetNumberOfPoints());
    if (props->shapeActor) {
        props->shapeActor->SetVisibility(n > 0);
        vtkRenderer *renderer = view->GetMainRenderer();
        if (n == 0 || !renderer->IsActiveCameraCreated())
            return;
        vtkCamera *camera = renderer->GetActiveCamera();
        float p0[3] = {0, 0, 0}, p1[3] = {0, 0, 0};
        double q[3];
        m_pointsData->GetPoint(0, q);
        for (int k = 0; k < 3; ++k)
            p0[k] = float(q[k]);
        if (n > 1) {
            m_pointsData->GetPoint(1, q);
            for (int k = 0; k < 3; ++k)
                p1[k] = float(q[k]);
        } else {
            std::copy(p0, p0 + 3, p1);
        }
        float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        vtkMath::Normalize(d);
        double v[3];
        camera->GetDirectionOfProjection(v);

        switch (m_type) {
        case CADMeasureRectangle:
        case CADMeasureCircle:
            UpdateAreaShape(view);
            break;
        case CADMeasureRuler:
        case CADMeasureDistance: {
            // Ticks across both ends, in the view plane.
            double t[3];
            const double dd[3] = {d[0], d[1], d[2]};
            vtkMath::Cross(v, dd, t);
            vtkMath::Normalize(t);
            vtkFloatArray *scales = props->scales;
            const double s0 = scales->GetNumberOfTuples() > 0 ? scales->GetValue(0) : 1.0;
            const double sEnd = n > 1 && scales->GetNumberOfTuples() > 1 ? scales->GetValue(1) : s0;
            const float *end = n > 1 ? p1 : p0;
            auto points = vtkSmartPointer<vtkPoints>::New();
            points->SetNumberOfPoints(4);
            for (int side = 0; side < 2; ++side) {
                const float *base = side == 0 ? p0 : end;
                const double s = 2.0 * kGlyphSize * (side == 0 ? s0 : sEnd);
                points->SetPoint(2 * side, base[0] + s * t[0], base[1] + s * t[1], base[2] + s * t[2]);
                points->SetPoint(2 * side + 1, base[0] - s * t[0], base[1] - s * t[1], base[2] - s * t[2]);
            }
            auto lines = vtkSmartPointer<vtkCellArray>::New();
            const vtkIdType first[2] = {0, 1}, second[2] = {2, 3};
            lines->InsertNextCell(2, first);
            lines->InsertNextCell(2, second);
            m_shapeData->SetPoints(points);
            m_shapeData->SetLines(lines);
            m_shapeData->Modified();
            // The cones point inwards from both ends, tips on the points.
            m_direction->SetTuple3(0, d[0], d[1], d[2]);
            if (n > 1)
                m_direction->SetTuple3(1, -d[0], -d[1], -d[2]);
            m_direction->Modified();
            const float length = std::sqrt(vtkMath::Distance2BetweenPoints(p0, p1));
            m_text = OneDecimal(length) + QStringLiteral(" mm");
            break;
        }
        case CADMeasurePolyline:
        case CADMeasureAngle:
            props->shapeActor->SetVisibility(n > 2);
            ClearVertexLabels();
            if (m_previewActive && m_count > 1)
                BuildVertexLabels(m_count + 1, view);
            else if (!m_previewActive && m_count > 2)
                BuildVertexLabels(m_count, view);
            break;
        default:
            break;
        }
    }
    if (m_type == CADMeasureAnnotation && m_direction && n > 1) {
        double a[3], b[3];
        m_pointsData->GetPoint(0, a);
        m_pointsData->GetPoint(1, b);
        for (int i = 0; i < 2; ++i)
            m_direction->SetTuple3(i, b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        m_direction->Modified();
        m_pointsData->Modified();
    }
}
