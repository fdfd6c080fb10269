#include "OrvanView/objects/TViewIndicators.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/VectorMath.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
namespace indicator_detail {

void InitIndicator(TControl3D &control, int type)
{
    control.SetObjectType(type);
    control.SetEnabled(0);
    control.SetColor(QColor(Qt::blue));
}

} // namespace indicator_detail
} // namespace

// ---------------------------------------------------------------- window and level

TContrastControl::TContrastControl()
{
    TContrastControl::Init();
}

void TContrastControl::Init()
{
    TControl3D::Init();
    SetObjectType(kContrastControlObject);
    SetEnabled(0);
    SetStayOnTop(0);
}

void TContrastControl::SetWindowLevel(double window, double level)
{
    for (TPresenterWindow *owner : GetOwners())
        if (owner && !owner->Get3DView())
            for (int i = 0; i < owner->GetViewCount(); ++i)
                if (xViewWidgetBase *view = owner->GetView(i))
                    view->SetWindowLevel(window, level);
}

void TContrastControl::ChangeWindowLevel(double windowChange, double levelChange, xViewWidgetBase *view)
{
    if (view && view->GetViewType() == 3) {
        view->ChangeWindowLevel(windowChange, levelChange);
        view->UpdateView(true);
        return;
    }
    for (TPresenterWindow *owner : GetOwners()) {
        if (!owner || owner->Get3DView())
            continue;
        owner->ChangeWindowLevel(windowChange, levelChange); // renders its views when visible
    }
}

// ---------------------------------------------------------------- indicators

TMIPIndicator::TMIPIndicator()
{
    TMIPIndicator::Init();
}

void TMIPIndicator::Init()
{
    TControl3D::Init();
    indicator_detail::InitIndicator(*this, kMIPIndicatorObject);
}

TCPRMIPIndicator::TCPRMIPIndicator()
{
    TCPRMIPIndicator::Init();
}

void TCPRMIPIndicator::Init()
{
    TControl3D::Init();
    indicator_detail::InitIndicator(*this, kCPRMIPIndicatorObject);
    m_upperCount = m_lowerCount = 0;
}

void TCPRMIPIndicator::AssignOwners()
{
    TControl3D::AssignOwners();
    TMainForm *form = ViewerMainForm();
    if (form && form->layoutManager())
        AddOwner(form->layoutManager()->GetPresenterWindow(4, false));
}

TCrossIndicator::TCrossIndicator()
{
    TCrossIndicator::Init();
}

void TCrossIndicator::Init()
{
    TControl3D::Init();
    indicator_detail::InitIndicator(*this, kCrossIndicatorObject);
}

TCPRCrossIndicator::TCPRCrossIndicator()
{
    TCPRCrossIndicator::Init();
}

void TCPRCrossIndicator::Init()
{
    TCrossIndicator::Init();
    SetObjectType(kCPRCrossIndicatorObject);
}

// ---------------------------------------------------------------- stack export

TExportCrossIndicator::TExportCrossIndicator()
{
    TExportCrossIndicator::Init();
}

void TExportCrossIndicator::Init()
{
    TControl3D::Init();
    indicator_detail::InitIndicator(*this, kExportCrossIndicatorObject);
    m_view = nullptr;
}

void TExportCrossIndicator::SetView(xViewWidgetBase *view)
{
    m_view = view;
}

xViewWidgetBase *TExportCrossIndicator::GetView() const
{
    return m_view.data();
}

bool TExportCrossIndicator::SetStackParameters(double spacing, double percentage, double fullRange)
{
    TRawData *volume = TRawData::Current();
    if (!m_view || !volume || !(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(percentage))
        return false;
    const double k = fullRange != 0.0 ? 1.0 : std::clamp(percentage, 0.0, 100.0) / 100.0;
    double o[3], n[3], extent[3], start[3], end[3];
    m_view->GetOrigin(o);
    m_view->GetNormal(n);
    volume->GetIsotropicDimensions(extent);
    ProjectBoundsOnLine(n, o, extent, start, end);
    const double length = Norm(start, end);
    // A spacing so small that the stack would hold more images than any export can write
    // is refused rather than counted past the integer range.
    if (!std::isfinite(length) || length * k / spacing > kMaxImages)
        return false;
    m_spacing = spacing;
    m_percentage = percentage;
    m_fullRange = fullRange;
    CopyPoint(start, m_start);
    CopyPoint(end, m_end);
    m_stackLength = length * k;
    double u[3] = {0, 0, 0};
    if (length > 0)
        for (int a = 0; a < 3; ++a)
            u[a] = (m_end[a] - m_start[a]) / length;
    const int count = GetImageCount();
    const int half = count / 2;
    for (int a = 0; a < 3; ++a) {
        m_end[a] = o[a] + u[a] * m_stackLength / 2.0;
        m_start[a] = o[a] - u[a] * m_spacing * half;
    }
    return true;
}

int TExportCrossIndicator::GetImageCount() const
{
    if (!(m_spacing > 0))
        return 0;
    // A stack shorter than one spacing still has its image at the view's slice.
    return std::max(1, int(std::ceil(m_stackLength / m_spacing)));
}

void TExportCrossIndicator::GetStackStart(double out[3]) const
{
    CopyPoint(m_start, out);
}

void TExportCrossIndicator::GetStackEnd(double out[3]) const
{
    CopyPoint(m_end, out);
}

int TExportCrossIndicator::ExportStack(CXml &document, const QString &prefix, const QString &name, QProgressBar *bar,
                                       int step)
{
    TRawData *volume = TRawData::Current();
    const int count = GetImageCount();
    if (!m_view || !volume || count <= 0)
        return 0;
    auto temporary = std::make_unique<xViewWidget2D>(ViewerMainForm(), m_view->GetViewType(), volume);
    temporary->setGeometry(0, 0, 100, 100);
    temporary->SetStackView(true);
    m_view->BuildResliceImage();
    int dims[3];
    m_view->GetImageDimensions(dims);
    double n[3], v[3], h[3];
    m_view->GetNormal(n);
    m_view->GetYAxis(v);
    m_view->GetXAxis(h);
    double window[2];
    m_view->GetWindowLevel(window);
    temporary->SetWindowLevel(window[0], window[1]);
    const int size[2] = {dims[0], dims[1]};
    for (int i = 0; i < count; ++i) {
        double origin[3];
        for (int a = 0; a < 3; ++a)
            origin[a] = m_start[a] + i * m_spacing * n[a];
        temporary->SetPlane(origin, n, v, h);
        temporary->SetImageRect(size);
        temporary->SetDistanceFromStart(volume->VoxelsToMM(i * m_spacing));
        temporary->SaveImage(document, prefix + name, QString());
        if (bar)
            bar->setValue(bar->value() + step);
    }
    return count;
}
