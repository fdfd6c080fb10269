#include "OrvanView/presenters/TPresenterWindow2D.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TViewToolbars.h"
#include "OrvanView/presenters/TCrossSectionLayout.h"
#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/VectorMath.h"
#include "common/CXml.h"
#include "common/SimpleLogger.h"

#include <QImage>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <vector>

TPresenterWindow2D::TPresenterWindow2D(QWidget *parent, Qt::WindowFlags flags) : TPresenterWindow(parent, flags)
{}

TPresenterWindow2D::~TPresenterWindow2D() = default;

// ---------------------------------------------------------------- view

bool TPresenterWindow2D::CreateView(int type)
{
    m_presenterViewType = type;
    m_seriesViewType = type;
    m_sliderAnchor[0] = m_sliderAnchor[1] = 0;
    if (m_views[0])
        return false;
    TRawData *volume = TRawData::Current();
    xViewWidget2D *view = nullptr;
    if (type >= 0 && type <= 2)
        view = new xViewWidget2D(this, type, volume, Qt::WindowFlags(), QSurfaceFormat::defaultFormat());
    else if (type == 4)
        view = new xViewWidgetCPR(this, type, volume, Qt::WindowFlags(), QSurfaceFormat::defaultFormat());
    else
        return false;
    m_views[0] = view;
    view->setGeometry(0, 0, 100, 200);
    struct Colours {
        double view[4];
        QColor frame;
    };
    const Colours colours[] = {{{1, 0, 0, 1}, Qt::red},
                               {{0, 0, 1, 1}, Qt::blue},
                               {{0, 1, 0, 1}, Qt::green},
                               {{0, 0, 0, 0}, Qt::black},
                               {{1, 1, 1, 1}, Qt::white}};
    const Colours &c = colours[type];
    view->SetViewColor(c.view[0], c.view[1], c.view[2], c.view[3]);
    SetFrameColor(c.frame);
    std::copy(c.view, c.view + 4, m_viewColor);
    if (type == 4)
        m_toolbar = new TCPRToolbar(this);
    else
        m_toolbar = new TMPRToolbar(this);
    if (m_showZappers) {
        if (type == 4) {
            m_zapper = new TCPRZapperToolbar(this);
        } else {
            auto *zapper = new TMPRZapperToolbar(this, this);
            zapper->setFixedWidth(37);
            m_zapper = zapper;
            zapper->show();
        }
    }
    view->show();
    m_toolbar->raise();
    return true;
}

void TPresenterWindow2D::SetVisible(bool visible)
{
    setVisible(visible);
}

// ---------------------------------------------------------------- series

void TPresenterWindow2D::CreateCrossSections(int columns, int rows)
{
    LogLine(QStringLiteral("START CreateCrossSection"));
    auto *first = static_cast<xViewWidget2D *>(m_views[0]);
    if (!first)
        return;
    const int mode = first->GetRenderMode();
    const double thickness = first->GetSlabThickness();
    m_seriesViewType = first->GetViewType();
    // At most 30 members: the series keeps what fits.
    columns = std::clamp(columns, 1, 30);
    rows = std::clamp(rows, 1, 30 / columns);
    for (int i = 1; i < m_viewCount; ++i) {
        delete m_views[std::size_t(i)];
        m_views[std::size_t(i)] = nullptr;
    }
    m_columns = columns;
    m_rows = rows;
    m_viewCount = columns * rows;
    m_crossSections->SetCount(m_viewCount);
    if (m_viewCount == 1) {
        LayoutViews(width(), height());
        first->SetViewColor(m_viewColor[0], m_viewColor[1], m_viewColor[2], m_viewColor[3]);
    } else {
        double origin[3], normal[3], y[3], x[3];
        first->GetOrigin(origin);
        first->GetNormal(normal);
        first->GetYAxis(y);
        first->GetXAxis(x);
        for (int i = 1; i < m_viewCount; ++i) {
            auto *view = new xViewWidget2D(this, m_seriesViewType, TRawData::Current(), Qt::WindowFlags(),
                                           QSurfaceFormat::defaultFormat());
            view->setGeometry(0, 0, 100, 200);
            view->SetViewColor(1, 1, 1, 1);
            view->SetPlane(origin, normal, y, x);
            view->SetRenderMode(mode, thickness);
            m_views[std::size_t(i)] = view;
            view->show();
        }
        for (int i = 0; i < m_viewCount; ++i) {
            m_views[std::size_t(i)]->SetViewType(m_seriesViewType);
            m_views[std::size_t(i)]->SetCubeAllowed(false);
        }
        m_views[0]->SetViewColor(1, 1, 0, 1);
        GetCurrentView()->SetViewColor(m_viewColor[0], m_viewColor[1], m_viewColor[2], m_viewColor[3]);
        m_views[std::size_t(m_viewCount - 1)]->SetViewColor(0, 1, 1, 1);
        SyncCrossSectionLayout(nullptr);
        UpdateSeriesOrigins();
        LayoutViews(width(), height());
    }
    UpdateToolbars();
    if (m_toolbar)
        m_toolbar->raise();
    if (m_zapper)
        m_zapper->raise();
    LogLine(QStringLiteral("END CreateCrossSection"));
}

void TPresenterWindow2D::ClearCrossSections()
{
    LogLine(QStringLiteral("START ClearCrossSections"));
    xViewWidgetBase *first = m_views[0];
    if (first && GetCurrentView()) {
        double origin[3];
        GetCurrentView()->GetOrigin(origin);
        first->SetPlaneOrigin(origin);
        first->SetCubeAllowed(true);
    }
    m_sliderAnchor[0] = m_sliderAnchor[1] = 0;
    delete m_implantSlider;
    m_implantSlider = nullptr;
    for (int i = 1; i < m_viewCount; ++i) {
        delete m_views[std::size_t(i)];
        m_views[std::size_t(i)] = nullptr;
    }
    m_columns = m_rows = m_viewCount = 1;
    m_crossSections->SetCount(1);
    m_crossSections->SetCurve(nullptr);
    if (first)
        first->SetViewColor(m_viewColor[0], m_viewColor[1], m_viewColor[2], m_viewColor[3]);
    LayoutViews(width(), height());
    UpdateToolbars();
    LogLine(QStringLiteral("END ClearCrossSections"));
}

void TPresenterWindow2D::SyncCrossSectionLayout(TCurveSource *curve)
{
    m_crossSections->SetCurve(curve);
    xViewWidgetBase *current = GetCurrentView();
    if (!current)
        return;
    double origin[3], x[3], y[3], normal[3];
    current->GetOrigin(origin);
    current->GetXAxis(x);
    current->GetYAxis(y);
    current->GetNormal(normal);
    m_crossSections->SetFrame(origin, x, y, normal);
}

void TPresenterWindow2D::UpdateSeriesOrigins()
{
    for (int i = 0; i < m_viewCount; ++i) {
        double centre[3];
        m_crossSections->GetCentreOf(i, centre);
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->SetPlaneOrigin(centre);
    }
}

void TPresenterWindow2D::SetCrossSectionCentre(const double point[3])
{
    m_crossSections->SetCentre(point);
    if (m_viewCount == 1) {
        if (xViewWidgetBase *view = m_views[0])
            view->SetPlaneOrigin(point);
        return;
    }
    UpdateSeriesOrigins();
}

void TPresenterWindow2D::SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                                  const double xAxis[3])
{
    if (xViewWidgetBase *current = GetCurrentView())
        current->SetPlane(origin, normal, yAxis, xAxis);
    if (m_viewCount > 1) {
        for (int i = 0; i < m_viewCount; ++i)
            if (m_views[std::size_t(i)] != GetCurrentView())
                m_views[std::size_t(i)]->SetPlane(origin, normal, yAxis, xAxis);
        SyncCrossSectionLayout(nullptr);
        UpdateSeriesOrigins();
    }
}

void TPresenterWindow2D::RotatePlanes(double angle, const double axis[3])
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->RotatePlane(angle, axis);
    SyncCrossSectionLayout(nullptr);
}

void TPresenterWindow2D::SetCrossSectionSpacing(double spacing)
{
    if (m_viewCount > 1)
        m_crossSections->SetSpacing(spacing);
    // No dental coordinate control moves the series along a panoramic curve yet.
    UpdateSeriesOrigins();
}

void TPresenterWindow2D::MoveCrossSections(double a, double b, const double point[3], const double axis[3], int mode,
                                           bool recentre)
{
    TMainForm *form = ViewerMainForm();
    TCurveSource *curve = form ? form->items3D()->GetCPRCurveSource() : nullptr;
    SyncCrossSectionLayout(curve);
    double offset[3] = {0, 0, 0};
    TCrossSectionLayout::Plane middle;
    if ((mode == 1 || mode == 2) && m_crossSections->GetPlane(m_viewCount / 2, middle)) {
        SubtractVectors(point, middle.origin, offset);
        if (mode == 2) {
            double normal[3], x[3], y[3];
            NormalizedCross(middle.yAxis, axis, normal);
            NormalizedCross(normal, middle.yAxis, x);
            NormalizedCross(x, normal, y);
            m_crossSections->SetCurve(nullptr);
            m_crossSections->SetFrame(point, x, y, normal);
        }
    }
    for (int i = 0; i < m_viewCount; ++i) {
        TCrossSectionLayout::Plane plane;
        xViewWidgetBase *view = m_views[std::size_t(i)];
        if (!view || !m_crossSections->GetPlane(i, plane, mode == 1 ? offset : nullptr))
            continue;
        const int e = GetBLOrientation(plane.origin, plane.normal, plane.yAxis, plane.xAxis) < 0 ? -1 : 1;
        if (mode == 2)
            ScaleVector(plane.normal, -1.0);
        double origin[3];
        view->GetOrigin(origin);
        view->SetPlane(origin, plane.normal, plane.yAxis, plane.xAxis);
        if (mode == 0 || mode == 1)
            view->RotatePlane(-e * a, plane.xAxis);
        if (mode == 1 || mode == 2)
            view->RotatePlane(e * b, axis);
        else
            view->RotatePlane(e * b, plane.yAxis);
        if (recentre)
            view->CenterOn(nullptr);
    }
}

// ---------------------------------------------------------------- bookmarks and states

void TPresenterWindow2D::AddBookmark(int id)
{
    BookmarkLayout record;
    record.id = id;
    record.columns = m_columns;
    record.rows = m_rows;
    GetCurrentOrigin(record.origin);
    m_bookmarkLayouts.append(record);
    if (m_views[0])
        m_views[0]->AddBookmark(id);
}

void TPresenterWindow2D::RestoreBookmark(int id)
{
    const auto found = std::find_if(m_bookmarkLayouts.begin(), m_bookmarkLayouts.end(),
                                    [id](const BookmarkLayout &record) { return record.id == id; });
    if (found == m_bookmarkLayouts.end())
        return;
    SetCrossSectionCentre(found->origin);
    xViewWidgetBase *first = m_views[0];
    if (!first)
        return;
    first->RestoreBookmark(id);
    double window[2];
    first->GetWindowLevel(window);
    for (int i = 1; i < m_viewCount; ++i)
        m_views[std::size_t(i)]->SetWindowLevel(window[0], window[1]);
}

void TPresenterWindow2D::RemoveBookmark(int id)
{
    if (m_views[0])
        m_views[0]->RemoveBookmark(id);
}

void TPresenterWindow2D::ClearBookmarks()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->ClearBookmarks();
}

void TPresenterWindow2D::SaveBookmarks(CXml &document, const QString &prefix)
{
    std::vector<TPresenterBookmark> records;
    for (const BookmarkLayout &layout : m_bookmarkLayouts)
        records.push_back({layout.id, layout.columns, layout.rows});
    SavePresenterBookmarks(document, prefix, records);
    if (m_views[0])
        m_views[0]->SaveBookmarks(document, prefix + QStringLiteral("PRESENTER_WINDOW::"));
}

void TPresenterWindow2D::LoadBookmarks(const CXml &document, const QString &prefix)
{
    std::vector<TPresenterBookmark> records;
    LoadPresenterBookmarks(document, prefix, records);
    for (const TPresenterBookmark &record : records) {
        BookmarkLayout layout; // the origins are not stored
        layout.id = record.id;
        layout.columns = record.columns;
        layout.rows = record.rows;
        m_bookmarkLayouts.append(layout);
    }
    if (m_views[0])
        m_views[0]->LoadBookmarks(document, prefix + QStringLiteral("PRESENTER_WINDOW::"));
}

void TPresenterWindow2D::SaveFilterSettings(CXml &document, const QString &prefix)
{
    xViewWidgetBase *first = m_views[0];
    if (!first)
        return;
    document.SetInt(prefix + QStringLiteral("RENDER_MODE"), first->GetRenderMode());
    document.SetDouble(prefix + QStringLiteral("THICKNESS"), first->GetSlabThickness());
}

void TPresenterWindow2D::LoadFilterSettings(const CXml &document, const QString &prefix)
{
    int mode = 0;
    double thickness = 0;
    if (document.GetInt(prefix + QStringLiteral("RENDER_MODE"), mode) != 0)
        return;
    document.GetDouble(prefix + QStringLiteral("THICKNESS"), thickness);
    SetFilterMode(mode, std::max(0.0, thickness));
}

void TPresenterWindow2D::SaveImageStates(CXml &document, const QString &prefix)
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->SaveSliceState(document,
                                 prefix + QStringLiteral("IMAGE_") + QString::number(i) + QStringLiteral("::"));
}

void TPresenterWindow2D::LoadImageStates(const CXml &document, const QString &prefix)
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->LoadSliceState(document,
                                 prefix + QStringLiteral("IMAGE_") + QString::number(i) + QStringLiteral("::"));
}

// ---------------------------------------------------------------- updates

void TPresenterWindow2D::UpdateViews()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->UpdateView(true);
    UpdateImplantLayoutSlider();
}

void TPresenterWindow2D::RenderViews()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->UpdateView(true);
}

void TPresenterWindow2D::RecentreViews()
{
    for (int i = 0; i < m_viewCount; ++i) {
        xViewWidgetBase *view = m_views[std::size_t(i)];
        if (!view || !view->isVisible() || view->GetViewType() == 4)
            continue;
        double origin[3];
        view->GetOrigin(origin);
        view->CenterOn(origin);
    }
}

void TPresenterWindow2D::FitViews()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->FitToWindow();
}

void TPresenterWindow2D::ReloadViews()
{
    RecentreViews();
    UpdateViews();
}

void TPresenterWindow2D::RefreshViews()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->UpdateView(false);
    UpdateImplantLayoutSlider();
}

void TPresenterWindow2D::RotateCoordinateSystem(int steps)
{
    TMainForm *form = ViewerMainForm();
    if (form && form->controls())
        form->controls()->RotateActiveCoordinateSystem(steps * 0.08726646259971647, GetCurrentView());
}

void TPresenterWindow2D::GrabImage(QImage &image)
{
    if (xViewWidgetBase *view = GetCurrentView())
        view->GrabImage(image);
}

void TPresenterWindow2D::PlaceCubeIndicators()
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->PlaceCubeIndicator();
}

void TPresenterWindow2D::SaveCurrentImage(const QString &)
{
    ViewerReport *report = ViewerReport::Instance();
    xViewWidgetBase *view = GetCurrentView();
    if (!report || !view)
        return;
    view->SaveImage(report->Document(), report->ImagePrefix(), report->ObjectPrefix());
    if (TMainForm *form = ViewerMainForm())
        form->ReportImageAdded(report->ImagePrefix());
}

void TPresenterWindow2D::SetFilterMode(int mode, double thickness)
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->SetRenderMode(mode, thickness);
}

void TPresenterWindow2D::SetThickness(double thickness)
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->SetSlabThickness(thickness);
}

void TPresenterWindow2D::SetWindowLevel(double width, double level)
{
    for (int i = 0; i < m_viewCount; ++i)
        if (xViewWidgetBase *view = m_views[std::size_t(i)])
            view->SetWindowLevel(width, level);
}

void TPresenterWindow2D::GetCurrentWindowLevel(double out[2]) const
{
    if (xViewWidgetBase *view = GetCurrentView())
        view->GetWindowLevel(out);
}

void TPresenterWindow2D::ResetCoordinates()
{
    TMainForm *form = ViewerMainForm();
    if (form && form->controls())
        form->controls()->ResetActiveCoordinateSystem();
    UpdateViews();
}

// ---------------------------------------------------------------- implant layout slider

void TPresenterWindow2D::resetImplantLayoutSlider(int value)
{
    if (m_implantSlider)
        m_implantSlider->SetValueSilently(value);
}

void TPresenterWindow2D::UpdateImplantLayoutSliderButton()
{
    if (auto *toolbar = qobject_cast<TMPRToolbar *>(m_toolbar.data())) {
        toolbar->ShowImplantLayoutButton(true);
        toolbar->UpdateState();
    }
}

void TPresenterWindow2D::UpdateImplantLayoutSlider()
{
    TMainForm *form = ViewerMainForm();
    if (!form || !form->ready)
        return;
    const int layout = form->layoutManager()->layoutType();
    if (m_presenterViewType != 1 || (layout != 8 && layout != 32)) {
        delete m_implantSlider;
        m_implantSlider = nullptr;
        return;
    }
    xViewWidgetBase *current = GetCurrentView();
    if (!current)
        return;
    const QRect g = current->geometry();
    if (m_implantSlider && m_sliderAnchor[0] == g.left() && m_sliderAnchor[1] == g.width())
        return;
    m_sliderAnchor[0] = g.left();
    m_sliderAnchor[1] = g.width();
    delete m_implantSlider;
    m_implantSlider = new TImplantLayoutSlider(current);
    const int w = current->width(), h = current->height();
    m_implantSlider->setGeometry(w / 4, h - m_implantSlider->sizeHint().height() / 2 - 10, w / 2, 20);
    UpdateImplantLayoutSliderButton();
    m_implantSlider->show();
    m_implantSlider->SetValueSilently(int(form->controls()->GetDentalCoordinateValue()));
    connect(m_implantSlider, SIGNAL(valueChanged(int)), form, SLOT(implantLayoutSliderChanged(int)));
    connect(m_implantSlider, SIGNAL(resetSignal()), form, SLOT(implantLayoutSliderReset()));
}

// ---------------------------------------------------------------- zapper positions

void TPresenterWindow2D::GetSliceSpan(double &position, double &range) const
{
    position = range = 0;
    const xViewWidgetBase *view = GetCurrentView();
    const TRawData *volume = TRawData::Current();
    if (!view || !volume)
        return;
    double origin[3], normal[3], iso[3];
    const_cast<xViewWidgetBase *>(view)->GetOrigin(origin);
    const_cast<xViewWidgetBase *>(view)->GetNormal(normal);
    volume->GetIsotropicDimensions(iso);
    // The extreme corners of the volume box along the normal.
    double nearest = 0, farthest = 0;
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        const double c[3] = {(corner & 1) ? iso[0] : 0.0, (corner & 2) ? iso[1] : 0.0, (corner & 4) ? iso[2] : 0.0};
        const double along = Dot(c, normal);
        if (first || along < nearest)
            nearest = along;
        if (first || along > farthest)
            farthest = along;
        first = false;
    }
    position = volume->VoxelsToMM(Dot(origin, normal) - nearest);
    range = volume->VoxelsToMM(farthest - nearest);
}

double TPresenterWindow2D::GetSlicePosition() const
{
    double position, range;
    GetSliceSpan(position, range);
    return position;
}

double TPresenterWindow2D::GetSliceRange() const
{
    double position, range;
    GetSliceSpan(position, range);
    return range;
}

void TPresenterWindow2D::SetSlicePosition(double millimetres)
{
    xViewWidgetBase *view = GetCurrentView();
    const TRawData *volume = TRawData::Current();
    if (!view || !volume)
        return;
    const double move = volume->MMToVoxels(millimetres - GetSlicePosition());
    double origin[3], normal[3];
    view->GetOrigin(origin);
    view->GetNormal(normal);
    for (int a = 0; a < 3; ++a)
        origin[a] += move * normal[a];
    SetCrossSectionCentre(origin);
    RenderViews();
}
