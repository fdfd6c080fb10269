#include "OrvanCAD/core/xFrameWidget.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QTimerEvent>
#include <vtkCamera.h>
#include <vtkRenderer.h>

xViewSlider::xViewSlider(int value, int viewKind, QWidget *parent) : QSlider(Qt::Vertical, parent), m_kind(viewKind)
{
    setValue(value);
}

xSpinningProgressIndicator::xSpinningProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setFixedSize(32, 32);
}

void xSpinningProgressIndicator::startAnimation()
{
    if (!m_timerId)
        m_timerId = startTimer(40);
    show();
}

void xSpinningProgressIndicator::stopAnimation()
{
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = 0;
    hide();
}

void xSpinningProgressIndicator::timerEvent(QTimerEvent *)
{
    m_angle = (m_angle + 30) % 360;
    update();
}

void xSpinningProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    for (int i = 0; i < 12; ++i) {
        painter.setPen(QPen(QColor(255, 255, 255, 255 - i * 18), 2));
        painter.drawLine(QPointF(0, -6), QPointF(0, -12));
        painter.rotate(-30);
    }
}

xViewWidget *xFrameWidget::CreateViewForKind(int kind, QWidget *parent)
{
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    switch (kind) {
    case 1:
    case 2:
    case 3: return new xMPRViewWidget(kind, parent, Qt::WindowFlags(), format);
    case 4:
    case 5: return new xDentalCurveViewWidget(kind, parent, Qt::WindowFlags(), format);
    case 0:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12: return new x3DViewWidget(kind, parent, Qt::WindowFlags(), format);
    default: return nullptr; // 8, 11 and unknown kinds have no view
    }
}

xFrameWidget::xFrameWidget(int kind, QWidget *parent, Qt::WindowFlags flags) : QOpenGLWidget(parent, flags), m_kind(kind)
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

    m_slider = new xViewSlider(0, kind, this);
    m_slider->show();

    if (m_view) {
        m_cameraCommand->SetFunction([this](vtkObject *, unsigned long) { Q_EMIT NotifyCameraChange(m_view->GetCamera()); });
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
    if (!m_view)
        return;
    static const double directions[6][3] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const int index = std::clamp(static_cast<int>(viewOrientation), 0, 5);
    vtkCamera *camera = m_view->GetCamera();
    double focal[3];
    camera->GetFocalPoint(focal);
    const double distance = camera->GetDistance();
    camera->SetPosition(focal[0] + directions[index][0] * distance, focal[1] + directions[index][1] * distance,
                        focal[2] + directions[index][2] * distance);
    // Looking along z (top, bottom) the view-up is y; otherwise it is z.
    const bool alongZ = index >= ViewOrientationTop;
    camera->SetViewUp(0, alongZ ? 1 : 0, alongZ ? 0 : 1);
    m_view->Render();
}

void xFrameWidget::enterEvent(QEvent *event)
{
    QOpenGLWidget::enterEvent(event);
    Q_EMIT NotifyEnterEvent();
    if (isVisible())
        update();
}

void xFrameWidget::leaveEvent(QEvent *event)
{
    QOpenGLWidget::leaveEvent(event);
    Q_EMIT NotifyLeaveEvent();
    if (isVisible())
        update();
}

void xFrameWidget::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    PlaceChildren();
}

void xFrameWidget::PlaceChildren()
{
    const int border = xColorScheme::Instance().viewFrameBorder;
    const QRect inner = rect().adjusted(border, border, -border, -border);
    if (m_view)
        m_view->setGeometry(inner);
    const int sliderWidth = 16;
    m_slider->setGeometry(inner.right() - sliderWidth, inner.top() + inner.height() / 4, sliderWidth,
                          inner.height() / 2);
    if (m_toolbar)
        m_toolbar->move(inner.topLeft());
    if (m_orientationCube) {
        const int side = xColorScheme::Instance().frameCornerSize;
        m_orientationCube->setGeometry(inner.right() - side, inner.bottom() - side, side, side);
    }
    if (m_busyIndicator)
        m_busyIndicator->move(inner.center() - QPoint(m_busyIndicator->width() / 2, m_busyIndicator->height() / 2));
}
