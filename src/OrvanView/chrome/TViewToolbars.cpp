#include "OrvanView/chrome/TViewToolbars.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TImageSlider.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "common/Settings.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace toolbars_detail {

const char *const kStyle = "QToolButton, QPushButton { color: white; background: rgba(30, 40, 50, 160); "
                           "border: 1px solid rgba(200, 210, 220, 90); padding: 2px 6px; }"
                           "QToolButton:hover, QPushButton:hover { background: rgba(60, 90, 120, 200); }";

// Applies a window to every slice presenter of the workspace.
void ApplyWindowToSlicePresenters(double width, double level)
{
    TMainForm *form = ViewerMainForm();
    if (!form)
        return;
    for (TPresenterWindow *presenter : form->layoutManager()->GetPresenters())
        if (auto *slices = qobject_cast<TPresenterWindow2D *>(presenter)) {
            slices->SetWindowLevel(width, level);
            if (slices->isVisible())
                slices->RenderViews();
        }
}

} // namespace toolbars_detail
} // namespace

// ---------------------------------------------------------------- base

TViewToolbar::TViewToolbar(QWidget *parent) : QWidget(parent)
{
    setStyleSheet(QLatin1String(toolbars_detail::kStyle));
    setWindowOpacity(0.7);
}

void TViewToolbar::SetHovered(bool hovered)
{
    m_hovered = hovered;
    setWindowOpacity(hovered ? 1.0 : 0.7);
    update();
}

QToolButton *TViewToolbar::AddButton(const QString &text, const QString &name)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setObjectName(name);
    layout()->addWidget(button);
    return button;
}

// ---------------------------------------------------------------- slice toolbar

TMPRToolbar::TMPRToolbar(TPresenterWindow *presenter) : TViewToolbar(presenter), m_presenter(presenter)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    QToolButton *contrast = AddButton(tr("Contrast"), QStringLiteral("contrastButton"));
    m_contrastMenu = new QMenu(contrast);
    struct Entry {
        const char *name;
        const char *text;
    };
    for (const Entry &entry : {Entry{"defaultContrast", "Default Contrast"}, Entry{"autoContrast", "Auto Contrast"},
                               Entry{"setdefaultContrast", "Set Current as Default"}}) {
        QAction *action = m_contrastMenu->addAction(tr(entry.text));
        action->setObjectName(QLatin1String(entry.name));
    }
    contrast->setMenu(m_contrastMenu);
    contrast->setPopupMode(QToolButton::InstantPopup);
    connect(m_contrastMenu, &QMenu::triggered, this, &TMPRToolbar::contrastMenuSlot);
    QToolButton *fit = AddButton(tr("Fit"), QStringLiteral("FitViewToImage"));
    connect(fit, &QToolButton::clicked, this, [this] {
        m_presenter->FitViewsToImage();
        m_presenter->UpdateViews();
    });
    QToolButton *oneToOne = AddButton(tr("1:1"), QStringLiteral("FitView1_1"));
    connect(oneToOne, &QToolButton::clicked, this, [this] {
        m_presenter->FitViewsOneToOne();
        m_presenter->UpdateViews();
    });
    m_implantLayout = AddButton(tr("Slider"), QStringLiteral("implantLayoutButton"));
    m_implantLayout->setCheckable(true);
    m_implantLayout->setChecked(true);
    m_implantLayout->hide();
    connect(m_implantLayout, &QToolButton::toggled, this, [this](bool on) {
        if (auto *slices = qobject_cast<TPresenterWindow2D *>(m_presenter))
            if (TImplantLayoutSlider *slider = slices->GetImplantLayoutSlider())
                slider->setVisible(on);
    });
    adjustSize();
}

void TMPRToolbar::ShowImplantLayoutButton(bool show)
{
    m_implantLayout->setVisible(show);
    adjustSize();
}

void TMPRToolbar::UpdateState()
{
    adjustSize();
}

void TMPRToolbar::contrastMenuSlot(QAction *action)
{
    TRawData *volume = TRawData::Current();
    if (!action || !volume)
        return;
    const QString name = action->objectName();
    if (name == QLatin1String("defaultContrast")) {
        toolbars_detail::ApplyWindowToSlicePresenters(volume->defaultWindowWidth, volume->defaultWindowLevel);
    } else if (name == QLatin1String("autoContrast")) {
        int width = 0, level = 0;
        volume->GetFullRangeWindow(width, level);
        toolbars_detail::ApplyWindowToSlicePresenters(width, level);
    } else if (name == QLatin1String("setdefaultContrast")) {
        xViewWidgetBase *view = m_presenter->GetCurrentView();
        if (!view)
            return;
        double window[2];
        view->GetWindowLevel(window);
        const int low = int(window[1] - window[0] / 2), high = int(window[1] + window[0] / 2);
        volume->defaultWindowWidth = high - low;
        volume->defaultWindowLevel = (low + high) / 2;
        WriteIntSetting(QString(), QStringLiteral("Override_DefaultWL"), 1);
        WriteIntSetting(QString(), QStringLiteral("DefaultWW"), volume->defaultWindowWidth);
        WriteIntSetting(QString(), QStringLiteral("DefaultWL"), volume->defaultWindowLevel);
    }
}

TCPRToolbar::TCPRToolbar(TPresenterWindow *presenter) : TMPRToolbar(presenter)
{
    if (QToolButton *oneToOne = findChild<QToolButton *>(QStringLiteral("FitView1_1")))
        oneToOne->hide();
    adjustSize();
}

// ---------------------------------------------------------------- 3D toolbar

T3DToolbar::T3DToolbar(TPresenterWindow *presenter) : TViewToolbar(presenter), m_presenter(presenter)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    QToolButton *orientation = AddButton(tr("Orientation"), QStringLiteral("orientationButton"));
    m_orientationMenu = new QMenu(this);
    struct Entry {
        const char *text;
        int kind; // 0 frontal, 1 lateral, 2 axial
        int sign;
    };
    for (const Entry &entry : {Entry{"Front", 0, 1}, Entry{"Back", 0, -1}, Entry{"Right", 1, 1}, Entry{"Left", 1, -1},
                               Entry{"Bottom", 2, 1}, Entry{"Top", 2, -1}}) {
        QAction *action = m_orientationMenu->addAction(tr(entry.text));
        const int kind = entry.kind, sign = entry.sign;
        connect(action, &QAction::triggered, this, [this, kind, sign] {
            auto *view = qobject_cast<xViewWidget3D *>(m_presenter->GetCurrentView());
            if (!view)
                return;
            if (kind == 0)
                view->SetFrontalView(sign, true);
            else if (kind == 1)
                view->SetLateralView(sign);
            else
                view->SetAxialView(sign);
        });
    }
    orientation->setMenu(m_orientationMenu);
    orientation->setPopupMode(QToolButton::InstantPopup);
    QToolButton *reset = AddButton(tr("Reset"), QStringLiteral("resetCameraButton"));
    connect(reset, &QToolButton::clicked, this, [this] {
        if (auto *view = qobject_cast<xViewWidget3D *>(m_presenter->GetCurrentView())) {
            view->ResetCameraWithZoom(0.78);
            view->UpdateView(true);
        }
    });
    adjustSize();
}

// ---------------------------------------------------------------- zappers

TMPRZapperToolbar::TMPRZapperToolbar(TPresenterWindow *parent, TPresenterWindow2D *bound)
    : TViewToolbar(parent), m_bound(bound)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Vertical, this);
    column->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &TMPRZapperToolbar::SliderMoved);
    UpdateState();
}

void TMPRZapperToolbar::SetHintText(const QString &text)
{
    setToolTip(text);
    m_slider->setToolTip(text);
}

void TMPRZapperToolbar::UpdateState()
{
    if (!m_bound)
        return;
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(0, int(std::lround(m_bound->GetSliceRange() * 10)));
    m_slider->setValue(int(std::lround(m_bound->GetSlicePosition() * 10)));
}

void TMPRZapperToolbar::SliderMoved(int value)
{
    if (m_bound)
        m_bound->SetSlicePosition(value / 10.0);
}

TCPRZapperToolbar::TCPRZapperToolbar(TPresenterWindow *parent) : TViewToolbar(parent), m_presenter(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Vertical, this);
    column->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &TCPRZapperToolbar::SliderMoved);
    UpdateState();
}

void TCPRZapperToolbar::UpdateState()
{
    auto *view = qobject_cast<xViewWidgetCPR *>(m_presenter->GetCurrentView());
    const bool curve = view && view->HasImage();
    m_slider->setEnabled(curve);
    if (!curve)
        return;
    int dims[3];
    view->GetImageDimensions(dims);
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(0, std::max(dims[0] - 1, 0));
    m_slider->setValue(std::max(view->GetCurrentIndex(), 0));
}

void TCPRZapperToolbar::SliderMoved(int value)
{
    auto *view = qobject_cast<xViewWidgetCPR *>(m_presenter->GetCurrentView());
    if (!view || !view->HasImage())
        return;
    const TCPRReslicer *curve = view->GetCurveSource();
    if (value < 0 || value >= curve->GetNumberOfPoints())
        return;
    view->SetPlaneOrigin(curve->GetPoints() + 3 * std::size_t(value));
    view->UpdateView(true);
}

// ---------------------------------------------------------------- finish toolbar

TFinishToolbar::TFinishToolbar(QWidget *parent, const QString &finishText) : TViewToolbar(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    m_finish = new QPushButton(finishText, this);
    m_finish->setObjectName(QStringLiteral("finishButton"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_finish);
    row->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &TFinishToolbar::cancelled);
    adjustSize();
}

// ---------------------------------------------------------------- implant layout slider

TImplantLayoutSlider::TImplantLayoutSlider(QWidget *parentView) : QWidget(parentView)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_slider = new TImageSlider(this);
    m_slider->setOrientation(Qt::Horizontal);
    ApplySliderStyle(m_slider);
    m_slider->setRange(-89, 89);
    m_slider->setMouseTracking(true);
    setMouseTracking(true);
    row->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this, &TImplantLayoutSlider::valueChanged);
    // It moves the dental coordinate control along the panoramic curve: without one it
    // has nothing to move.
    TMainForm *form = ViewerMainForm();
    const bool usable = form && form->controls() && form->controls()->HasDentalCoordinate();
    setEnabled(usable);
    if (!usable)
        setToolTip(tr("Draw a panoramic curve first"));
}

void TImplantLayoutSlider::SetAngle(int value)
{
    m_slider->setValueSilently(value);
}

bool TImplantLayoutSlider::IsOverHandle(const QPoint &position) const
{
    return m_slider->HandleRect().contains(m_slider->mapFrom(this, position));
}

// The inner slider handles its own mouse events and passes them on (TImageSlider), so
// these see every press, move and release over it.
void TImplantLayoutSlider::mousePressEvent(QMouseEvent *event)
{
    m_pressValue = m_slider->value();
    QWidget::mousePressEvent(event);
}

void TImplantLayoutSlider::mouseReleaseEvent(QMouseEvent *event)
{
    m_releaseValue = m_slider->value();
    if (IsOverHandle(event->pos()) && m_releaseValue == m_pressValue)
        Q_EMIT resetSignal();
    QWidget::mouseReleaseEvent(event);
}

void TImplantLayoutSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr("Drag to change the angle.\nClick to Reset Angle."));
    QWidget::mouseMoveEvent(event);
}

TPresenterWindow2D *TMPRZapperToolbar::GetBoundPresenter() const
{
    return m_bound;
}
