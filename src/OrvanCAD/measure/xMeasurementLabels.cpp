// Measurement labels: the main label with its leader line, and the arcs, angle labels
// and segment-length labels of polylines and angles.
#include "OrvanCAD/measure/xMeasurementWidget.h"

#include "OrvanCAD/core/QVTKWidgetCAD.h"
#include "OrvanCAD/core/TCADObjectType.h"
#include "OrvanCAD/mesh/xGeometry.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace {
namespace measurement_labels_detail {

constexpr double kDegrees = 57.29577951308232;

QString OneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

// Turns v by angle degrees about the unit axis (a rotation about the origin).
void Rotate(double v[3], const double axis[3], double angle)
{
    const double t = vtkMath::RadiansFromDegrees(angle);
    const double c = std::cos(t), s = std::sin(t);
    double cross[3];
    vtkMath::Cross(axis, v, cross);
    const double dot = vtkMath::Dot(axis, v);
    for (int k = 0; k < 3; ++k)
        v[k] = v[k] * c + cross[k] * s + axis[k] * dot * (1.0 - c);
}

} // namespace measurement_labels_detail
} // namespace

vtkSmartPointer<vtkTextActor> xMeasurementWidget::NewLabel() const
{
    const double ratio = QVTKWidgetCAD::DesktopPixelRatio();
    auto label = vtkSmartPointer<vtkTextActor>::New();
    vtkTextProperty *style = label->GetTextProperty();
    const QString font = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/fonts/Roboto-Regular.ttf");
    // Without the font file VTK would draw no text at all: its built-in face is kept.
    if (QFileInfo::exists(font)) {
        style->SetFontFamily(VTK_FONT_FILE);
        style->SetFontFile(font.toUtf8().constData());
    }
    style->SetFontSize(int(kFontSize * ratio));
    style->SetColor(1.0, 1.0, 1.0);
    style->SetVerticalJustification(VTK_TEXT_BOTTOM);
    style->SetJustification(VTK_TEXT_LEFT);
    style->BoldOn();
    style->ShadowOn();
    return label;
}

void xMeasurementWidget::UpdateMainLabel(xViewWidget *view)
{
    ViewProps *props = FindView(view);
    if (!props)
        return;
    props->leaderActor->SetVisibility(props->mainLabel->GetVisibility());
    if (m_pointsData->GetNumberOfPoints() == 0)
        return;
    const std::array<double, 3> &measured = m_type == CADMeasureAngle && m_count > 1 ? m_points[1] : m_points[0];
    m_leader->SetPoint1(measured.data());
    m_leader->SetPoint2(m_anchor.data());
    m_leader->Update();
    double display[3];
    view->WorldToDisplay(m_anchor.data(), display);
    props->mainLabel->SetPosition(display[0] + kPixelUnit * 0.5 * QVTKWidgetCAD::DesktopPixelRatio(), display[1]);
    if (m_type == CADMeasurePolyline) {
        double total = 0;
        for (int k = 0; k + 1 < m_count; ++k)
            total += std::sqrt(vtkMath::Distance2BetweenPoints(m_points[size_t(k)].data(), m_points[size_t(k + 1)].data()));
        m_text = measurement_labels_detail::OneDecimal(total) + QStringLiteral(" mm");
    }
    props->mainLabel->SetInput(m_text.toStdString().c_str());
}

bool xMeasurementWidget::HitMainLabel(int x, int y, xViewWidget *view) const
{
    const ViewProps *props = FindView(view);
    if (!props || !props->mainLabel->GetVisibility())
        return false;
    double size[2] = {0, 0};
    props->mainLabel->GetSize(view->GetMainRenderer(), size);
    const double *position = props->mainLabel->GetPosition();
    return position[0] <= x && x <= position[0] + size[0] && position[1] <= y && y <= position[1] + size[1];
}

void xMeasurementWidget::ClearLabels(LabelMap &labels)
{
    for (auto &byVertex : labels)
        for (auto &byView : byVertex.second)
            byView.first->RemoveProp(byView.second);
    labels.clear();
}

void xMeasurementWidget::ClearVertexLabels()
{
    m_shapeData->Initialize();
    ClearLabels(m_angleLabels);
    ClearLabels(m_lengthLabels);
}

vtkTextActor *xMeasurementWidget::FindLabel(const LabelMap &labels, int k, xViewWidget *view)
{
    const auto entry = labels.find(k);
    if (entry == labels.end())
        return nullptr;
    const auto label = entry->second.find(view);
    return label == entry->second.end() ? nullptr : label->second.Get();
}

void xMeasurementWidget::BuildVertexLabels(int n, xViewWidget *view)
{
    using namespace measurement_labels_detail;
    ViewProps *props = FindView(view);
    if (!props || n < 3)
        return;
    const auto place = [&](LabelMap &labels, int k) {
        vtkSmartPointer<vtkTextActor> label = NewLabel();
        label->VisibilityOn();
        labels[k][view] = label;
        view->AddActor(label, false, 0);
        return label.Get();
    };
    for (int k = 0; k <= n - 3; ++k)
        place(m_angleLabels, k);
    for (int k = 0; k <= n - 2; ++k)
        place(m_lengthLabels, k);

    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(vtkIdType(kArcPoints) * (n - 2));
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    for (int k = 0; k < n - 2; ++k) {
        lines->InsertNextCell(kArcPoints);
        for (int j = 0; j < kArcPoints; ++j)
            lines->InsertCellPoint(vtkIdType(kArcPoints) * k + j);
    }

    const double offset = kPixelUnit * 0.5 * QVTKWidgetCAD::DesktopPixelRatio();
    const auto placeAt = [&](vtkTextActor *label, const double world[3]) {
        double display[3];
        view->WorldToDisplay(world, display);
        label->SetPosition(display[0] + offset, display[1]);
    };
    const auto lengthText = [](const std::array<double, 3> &a, const std::array<double, 3> &b) {
        return OneDecimal(std::sqrt(vtkMath::Distance2BetweenPoints(a.data(), b.data()))) + QStringLiteral("mm");
    };
    const double s0 = props->scales->GetNumberOfTuples() > 0 ? props->scales->GetValue(0) : 1.0;
    for (int i = 1; i <= n - 2; ++i) {
        const std::array<double, 3> &prev = m_points[size_t(i - 1)], &p = m_points[size_t(i)],
                                    &next = m_points[size_t(i + 1)];
        double a[3] = {prev[0] - p[0], prev[1] - p[1], prev[2] - p[2]};
        if (vtkMath::Norm(a) > 0)
            vtkMath::Normalize(a);
        const double b[3] = {next[0] - p[0], next[1] - p[1], next[2] - p[2]};
        double axis[3];
        vtkMath::Cross(a, b, axis);
        if (vtkMath::Norm(axis) > 0)
            vtkMath::Normalize(axis);
        const double theta = AngleBetween(a, b);
        const double step = theta / (kArcPoints - 1) * kDegrees;

        m_text = OneDecimal(theta * kDegrees) + QStringLiteral("\u00B0");
        vtkTextActor *angle = m_angleLabels[i - 1][view];
        angle->SetInput(m_text.toStdString().c_str());
        placeAt(angle, p.data());

        vtkTextActor *length = m_lengthLabels[i - 1][view];
        length->SetInput(lengthText(prev, p).toStdString().c_str());
        const double middle[3] = {(prev[0] + p[0]) / 2, (prev[1] + p[1]) / 2, (prev[2] + p[2]) / 2};
        placeAt(length, middle);

        double direction[3] = {a[0], a[1], a[2]};
        const double radius = 4.0 * kGlyphSize * s0;
        for (int j = 0; j < kArcPoints; ++j) {
            points->SetPoint(vtkIdType(kArcPoints) * (i - 1) + j, p[0] + radius * direction[0],
                             p[1] + radius * direction[1], p[2] + radius * direction[2]);
            Rotate(direction, axis, step);
        }
    }
    const std::array<double, 3> &a = m_points[size_t(n - 2)], &b = m_points[size_t(n - 1)];
    vtkTextActor *last = m_lengthLabels[n - 2][view];
    last->SetInput(lengthText(a, b).toStdString().c_str());
    const double middle[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    placeAt(last, middle);

    m_shapeData->SetPoints(points);
    m_shapeData->SetLines(lines);
    m_pointsData->Modified();
    m_shapeData->Modified();
    props->shapeMapper->SetInputData(m_shapeData);
    props->shapeActor->SetMapper(props->shapeMapper);
    props->shapeActor->VisibilityOn();
}
