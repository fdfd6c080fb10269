#include "OrvanCAD/core/xFrameWidget.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QTimerEvent>
#include <vtkCamera.h>
#include <vtkRenderer.h>

namespace {
namespace frame_widget_detail {

bool IsCurvedLayout(int type)
{
    return type == 4 || type == 7 || type == 9 || type == 10 || type == 11;
}

} // namespace frame_widget_detail
} // namespace

void ApplySliderStyle(QWidget *widget)
{
    const QString folder = QCoreApplication::applicationDirPath();
    widget->setStyleSheet(
        QStringLiteral("QSlider:horizontal{min-height: 21px;max-height: 21px;background: transparent;}"
                       "QSlider::groove:horizontal{border: none;background: rgba(205, 229, 255, 50%);height: 4px;}"
                       "QSlider::handle:horizontal{background: transparent;image: url(") +
        folder + QStringLiteral("/../Resources/icons/slider-ind_H.png") +
        QStringLiteral(");width: 47px;margin: -21px 0px;}"
                       "QSlider:vertical{min-width: 35px;max-width: 35px;background: transparent;}"
                       "QSlider::groove:vertical{border: none;background: rgba(205, 229, 255, 50%);width: 4px;}"
                       "QSlider::handle:vertical{background: transparent;image: url(") +
        folder + QStringLiteral("/../Resources/icons/slider-ind_V.png") +
        QStringLiteral(");height: 35px;margin: 0px -35px;}"));
}

xViewSlider::xViewSlider(xFrameWidget *frame) : QSlider(Qt::Vertical, frame), m_frame(frame)
{
    ApplySliderStyle(this);
    setGeometry(frame->width() - 46, frame->height() / 4, 37, frame->height() / 2);
    raise();
    if (GetViewKind() == 5)
        setRange(-40, 40);
    else
        setRange(0, 100);
    setValue(0);
    m_lastValue = 0;
    connect(this, SIGNAL(valueChanged(int)), this, SLOT(SliceChanged(int)));
}

int xViewSlider::GetViewKind() const
{
    return m_frame->GetViewKind();
}

void xViewSlider::SliceChanged(int value)
{
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    xViewLayout *layout = xViewLayout::Get();
    xViewWidget *view = m_frame->GetView();
    if (!volume || !layout || !view)
        return;
    double normal[3];
    view->GetViewPlaneNormal(normal);
    const int diff = m_lastValue - value;
    m_lastValue = value;
    if (frame_widget_detail::IsCurvedLayout(layout->GetLayoutType()) && xDocument::GetResliceRef()->get() &&
        (GetViewKind() == 5 || GetViewKind() == 2)) {
        // The curved reslice record moves its own offset; the views follow its notice.
        if (xDocumentState *state = xDocumentState::Get())
            state->RenderViews(nullptr);
        return;
    }
    const auto centre = volume->GetImageCenter();
    volume->SetImageCenter(centre[0] + normal[0] * diff, centre[1] + normal[1] * diff, centre[2] + normal[2] * diff);
    if (xInputMode *input = xInputMode::Get())
        input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceChanged, 0);
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
}

void xViewSlider::SyncToSlice()
{
    if (!xDocument::GetVolumeRef()->get() || !xViewLayout::Get())
        return;
    const QSignalBlocker blocker(this);
    m_lastValue = value();
}

void xViewSlider::mousePressEvent(QMouseEvent *event)
{
    QSlider::mousePressEvent(event);
    event->ignore();
}

void xViewSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    event->ignore();
}

void xViewSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    event->ignore();
}

void xViewSlider::wheelEvent(QWheelEvent *event)
{
    SliceChanged(static_cast<int>(value() + event->angleDelta().y() / 120.0));
}

void xViewSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QPainter painter(this);
    painter.setPen(Qt::white);
    const QString text = QString::number(value());
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    painter.drawText(handle.center().x() - textWidth / 2, handle.center().y() + 5, text);
}

void xViewSlider::resizeEvent(QResizeEvent *event)
{
    QSlider::resizeEvent(event);
    if (QWidget *parent = parentWidget())
        setGeometry(parent->width() - 46, parent->height() / 4, 37, parent->height() / 2);
    // The main 3D view has no slider. Visibility is only ever lowered here: showing from
    // inside a resize that a show is delivering would re-enter Qt's show handling.
    if (GetViewKind() == 0 && isVisible())
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
}

xSpinningProgressIndicator::xSpinningProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void xSpinningProgressIndicator::startAnimation()
{
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void xSpinningProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void xSpinningProgressIndicator::setDelay(int delay)
{
    const bool running = m_timerId != -1;
    if (running)
        killTimer(m_timerId);
    m_delay = delay;
    m_timerId = running ? startTimer(m_delay, Qt::CoarseTimer) : -1;
}

void xSpinningProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void xSpinningProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void xSpinningProgressIndicator::timerEvent(QTimerEvent *)
{
    m_angle = (m_angle + 36) % 360;
    update();
}

void xSpinningProgressIndicator::paintEvent(QPaintEvent *)
{
    if (m_timerId == -1 && !m_displayedWhenStopped)
        return;
    const int d = std::min(width(), height()) - 1;
    const double dotRadius = 0.08 * d;
    const double orbit = 0.45 * d - dotRadius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 10; ++i) {
        QColor dot = m_color;
        dot.setAlphaF(1.0 - i / 9.0);
        painter.save();
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_angle - 36.0 * i);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(orbit, 0), dotRadius, dotRadius);
        painter.restore();
    }
}

xViewWidget *xFrameWidget::CreateViewForKind(int kind, QWidget *parent)
{
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    switch (kind) {
    case 1:
    case 2:
    case 3:
        return new xMPRViewWidget(kind, parent, Qt::WindowFlags(), format);
    case 4:
    case 5:
        return new xDentalCurveViewWidget(kind, parent, Qt::WindowFlags(), format);
    case 0:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
        return new x3DViewWidget(kind, parent, Qt::WindowFlags(), format);
    default:
        return nullptr; // 8, 11 and unknown kinds have no view
    }
}

xFrameWidget::xFrameWidget(int kind, QWidget *parent, Qt::WindowFlags flags)
    : QOpenGLWidget(parent, flags), m_kind(kind)
{
    m_view = CreateViewForKind(kind, this);
    setStyleSheet(QStringLiteral("background-color: rgba(128, 128, 128, 100%);"));
    m_cameraCommand = vtkSmartPointer<xCallbackCommand>::New();

    // Decorations come from the application; an empty service answers nothing.
    if (xDocument *document = xDocument::Instance()) {
        xDocumentHostServices &services = document->Services();
        auto ask = [this](const std::function<QWidget *(QWidget *)> &service, QWidget *&slot) {
            if (!service)
                return;
            if (QWidget *widget = service(this)) {
                delete slot;
                slot = widget;
            }
        };
        ask(services.CreateViewToolbar, m_toolbar);
        ask(services.CreateViewOrientationCube, m_orientationCube);
        ask(services.CreateViewProgressIndicator, m_busyIndicator);
    }
    if (auto *spinner = qobject_cast<xSpinningProgressIndicator *>(m_busyIndicator))
        spinner->hide();

    m_slider = new xViewSlider(this);
    m_slider->setVisible(kind != 0);

    if (m_view) {
        m_cameraCommand->SetFunction(
            [this](vtkObject *, unsigned long) { Q_EMIT NotifyCameraChange(m_view->GetCamera()); });
        m_cameraObserver = m_view->GetCamera()->AddObserver(vtkCommand::ModifiedEvent, m_cameraCommand);
    }
    PlaceChildren();
}

xFrameWidget::~xFrameWidget()
{
    if (m_view && m_cameraObserver)
        m_view->GetCamera()->RemoveObserver(m_cameraObserver);
    m_cameraCommand->SetFunction(nullptr);
    m_cameraCommand = nullptr;
    delete m_busyIndicator;
    delete m_orientationCube;
    delete m_toolbar;
    delete m_view;
}

vtkRenderer *xFrameWidget::FindRendererOfActor(vtkActor *actor) const
{
    return m_view ? m_view->FindRendererOfActor(actor) : nullptr;
}

void xFrameWidget::setUpdatesEnabled(bool enable)
{
    QOpenGLWidget::setUpdatesEnabled(enable);
    if (m_view)
        m_view->setUpdatesEnabled(enable);
}

void xFrameWidget::OnViewOrientation(TViewOrientation viewOrientation)
{
    if (m_view)
        m_view->SetViewOrientation(static_cast<int>(viewOrientation), true);
}

void xFrameWidget::SetViewUpdatesEnabled(bool enable)
{
    if (m_view)
        m_view->setUpdatesEnabled(enable);
}

bool xFrameWidget::RemoveProp(vtkProp *prop)
{
    return m_view ? m_view->RemoveProp(prop) : false;
}

void xFrameWidget::CopyCameraFrom(xFrameWidget *other, bool notify)
{
    if (m_view && other && other->GetView())
        m_view->CopyCamera(other->GetView()->GetCamera(), notify);
}

QColor xFrameWidget::FrameColor(int kind, bool hovered)
{
    switch (kind) {
    case 1:
    case 4:
        return hovered ? QColor(0, 255, 0) : QColor(0, 170, 0);
    case 2:
        return hovered ? QColor(0, 0, 255) : QColor(0, 0, 170);
    case 3:
        return hovered ? QColor(255, 0, 0) : QColor(170, 0, 0);
    case 5:
        return hovered ? QColor(255, 0, 255) : QColor(170, 0, 170);
    default:
        return hovered ? QColor(Qt::lightGray) : QColor(Qt::darkGray);
    }
}

void xFrameWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FrameColor(m_kind, m_hovered));
}

void xFrameWidget::enterEvent(QEvent *event)
{
    QOpenGLWidget::enterEvent(event);
    m_hovered = true;
    if (isVisible()) {
        Q_EMIT NotifyEnterEvent();
        update();
    }
}

void xFrameWidget::leaveEvent(QEvent *event)
{
    QOpenGLWidget::leaveEvent(event);
    m_hovered = false;
    if (isVisible()) {
        Q_EMIT NotifyLeaveEvent();
        update();
    }
}

void xFrameWidget::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    PlaceChildren();
}

void xFrameWidget::PlaceChildren()
{
    const int border = xColorScheme::Instance().viewFrameBorder;
    const int side = xColorScheme::Instance().frameCornerSize;
    if (m_view)
        m_view->setGeometry(border, border, width() - 2 * border, height() - 2 * border);
    const QRect view = m_view ? m_view->geometry() : rect();
    m_slider->setGeometry(view.width() - 46, view.height() / 4, 37, view.height() / 2);
    if (m_toolbar)
        m_toolbar->move(border, border);
    if (m_orientationCube) // bottom-left corner
        m_orientationCube->setGeometry(border + 1, height() - side - border - 1, side, side);
    if (m_busyIndicator) // bottom-right corner
        m_busyIndicator->setGeometry(width() - side - border - 1, height() - side - border - 1, side, side);
}
