#include "OrvanCAD/core/x2DSliceIndicators.h"

#include "OrvanCAD/core/xViewWidget.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>

namespace {
namespace slice_indicators_detail {
constexpr double kHighlight[3] = {1.0, 1.0, 0.0};
constexpr double kHandlePixels = 20.0;
} // namespace slice_indicators_detail
} // namespace

bool ClipLineToViewRect(double a[2], double b[2], const double rect[4])
{
    // Liang-Barsky: the parameter range of the segment inside each pair of edges.
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a[0] - rect[0], rect[2] - a[0], a[1] - rect[1], rect[3] - a[1]};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double a0[2] = {a[0], a[1]};
    a[0] = a0[0] + t0 * dx;
    a[1] = a0[1] + t0 * dy;
    b[0] = a0[0] + t1 * dx;
    b[1] = a0[1] + t1 * dy;
    return true;
}

x2DSliceIndicators::x2DSliceIndicators(xViewWidget *view) : m_indicatorView(view)
{
    for (std::size_t i = 0; i < 2; ++i) {
        m_lineGeometry[i] = vtkSmartPointer<vtkPolyData>::New();
        auto mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
        mapper->SetInputData(m_lineGeometry[i]);
        m_lines[i] = vtkSmartPointer<vtkActor2D>::New();
        m_lines[i]->SetMapper(mapper);
        m_lines[i]->PickableOff();
        m_lineColors[i] = {1.0, 1.0, 1.0};
        view->AddProp(m_lines[i], true);
    }
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetRadius(1.0);
    sphere->SetThetaResolution(24);
    sphere->SetPhiResolution(24);
    for (auto &handle : m_handles) {
        auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        mapper->SetInputConnection(sphere->GetOutputPort());
        handle = vtkSmartPointer<vtkActor>::New();
        handle->SetMapper(mapper);
        handle->PickableOff();
        handle->VisibilityOff();
        view->AddProp(handle, true);
    }
    for (auto &letter : m_letterActors) {
        letter = vtkSmartPointer<vtkTextActor>::New();
        letter->GetTextProperty()->SetFontSize(16);
        letter->GetTextProperty()->SetJustificationToCentered();
        letter->GetTextProperty()->SetVerticalJustificationToCentered();
        letter->PickableOff();
        view->AddProp(letter, true);
    }
    ClearHighlight();
}

x2DSliceIndicators::~x2DSliceIndicators()
{
    for (auto &line : m_lines)
        m_indicatorView->RemoveProp(line);
    for (auto &handle : m_handles)
        m_indicatorView->RemoveProp(handle);
    for (auto &letter : m_letterActors)
        m_indicatorView->RemoveProp(letter);
}

double x2DSliceIndicators::PixelRatio() const
{
    return m_indicatorView->devicePixelRatioF();
}

void x2DSliceIndicators::SetLineColor(int line, const double rgb[3])
{
    m_lineColors[static_cast<std::size_t>(line)] = {rgb[0], rgb[1], rgb[2]};
    ClearHighlight();
}

void x2DSliceIndicators::PlaceLineThrough(int line, const double centre[3], const double direction[3])
{
    const int *size = m_indicatorView->GetMainRenderer()->GetSize();
    const double rect[4] = {0, 0, double(size[0]), double(size[1])};
    double far0[3], far1[3];
    for (int i = 0; i < 3; ++i) {
        far0[i] = centre[i] + 1e6 * direction[i];
        far1[i] = centre[i] - 1e6 * direction[i];
    }
    double d0[3], d1[3];
    m_indicatorView->WorldToDisplay(far0, d0);
    m_indicatorView->WorldToDisplay(far1, d1);
    if (!ClipLineToViewRect(d0, d1, rect))
        return;
    d0[2] = d1[2] = 0.0;
    double w0[3], w1[3];
    m_indicatorView->DisplayToWorld(d0, w0);
    m_indicatorView->DisplayToWorld(d1, w1);
    SetLineEnds(line, d0, d1, w0, w1);
}

void x2DSliceIndicators::SetLineEnds(int line, const double d0[2], const double d1[2], const double w0[3],
                                     const double w1[3])
{
    const auto i = static_cast<std::size_t>(line);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(d0[0], d0[1], 0.0);
    points->InsertNextPoint(d1[0], d1[1], 0.0);
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType ends[2] = {0, 1};
    cells->InsertNextCell(2, ends);
    m_lineGeometry[i]->SetPoints(points);
    m_lineGeometry[i]->SetLines(cells);
    m_lineGeometry[i]->Modified();
    m_lineSet[i] = true;
    const double *world[2] = {w0, w1};
    const double *display[2] = {d0, d1};
    for (std::size_t end = 0; end < 2; ++end) {
        vtkActor *handle = m_handles[2 * i + end];
        handle->SetPosition(world[end][0], world[end][1], world[end][2]);
        const double scale = m_indicatorView->ComputeWorldScale(
            world[end], 1.0, slice_indicators_detail::kHandlePixels * PixelRatio(), 0.5);
        handle->SetScale(scale, scale, scale);
        handle->VisibilityOn();
        m_handleDisplay[2 * i + end] = {display[end][0], display[end][1]};
    }
}

bool x2DSliceIndicators::GetLineEnds(int line, double d0[2], double d1[2]) const
{
    const auto i = static_cast<std::size_t>(line);
    if (!m_lineSet[i])
        return false;
    d0[0] = m_handleDisplay[2 * i][0];
    d0[1] = m_handleDisplay[2 * i][1];
    d1[0] = m_handleDisplay[2 * i + 1][0];
    d1[1] = m_handleDisplay[2 * i + 1][1];
    return true;
}

void x2DSliceIndicators::ShowLetters()
{
    m_letters = GetOrientationLetters();
    const int *size = m_indicatorView->GetMainRenderer()->GetSize();
    const double w = size[0], h = size[1], margin = 14.0 * PixelRatio();
    const double places[4][2] = {{w / 2, h - margin}, {w / 2, margin}, {margin, h / 2}, {w - margin, h / 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        const QString letter = i < static_cast<std::size_t>(m_letters.size()) ? QString(m_letters[int(i)]) : QString();
        m_letterActors[i]->SetInput(letter.toUtf8().constData());
        m_letterActors[i]->SetDisplayPosition(int(places[i][0]), int(places[i][1]));
    }
}

void x2DSliceIndicators::ClearHighlight()
{
    m_highlighted = -1;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto &c = m_lineColors[i];
        m_lines[i]->GetProperty()->SetColor(c[0], c[1], c[2]);
        m_lines[i]->GetProperty()->SetLineWidth(static_cast<float>(PixelRatio()));
        for (std::size_t end = 0; end < 2; ++end)
            m_handles[2 * i + end]->GetProperty()->SetColor(c[0], c[1], c[2]);
    }
}

void x2DSliceIndicators::Highlight(int part)
{
    ClearHighlight();
    m_highlighted = part;
    if (part < 0 || part >= kHandleCount)
        return;
    const double *c = slice_indicators_detail::kHighlight;
    m_handles[static_cast<std::size_t>(part)]->GetProperty()->SetColor(c[0], c[1], c[2]);
    m_lines[static_cast<std::size_t>(part / 2)]->GetProperty()->SetLineWidth(static_cast<float>(2 * PixelRatio()));
}

bool x2DSliceIndicators::HitTest(int x, int y, int &index) const
{
    index = -1;
    const double reach = slice_indicators_detail::kHandlePixels * PixelRatio() / 2 * PixelRatio();
    double best = reach;
    for (int i = 0; i < kHandleCount; ++i) {
        if (!m_lineSet[static_cast<std::size_t>(i / 2)])
            continue;
        const auto &d = m_handleDisplay[static_cast<std::size_t>(i)];
        const double distance = std::hypot(d[0] - x, d[1] - y);
        if (distance <= best) {
            best = distance;
            index = i;
        }
    }
    return index >= 0;
}
