#include "OrvanView/views/TCubeIndicator.h"

#include "OrvanCAD/core/xViewWidget.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QTimer>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSTLReader.h>

#include <cmath>

TCubeIndicator::TCubeIndicator(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    m_view = new x3DViewWidget(8, this, Qt::WindowFlags(), QSurfaceFormat::defaultFormat());
    m_reader = vtkSmartPointer<vtkSTLReader>::New();
    m_reader->SetFileName((QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/head_model.stl"))
                              .toLocal8Bit()
                              .constData());
    m_reader->Update();
    m_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    m_mapper->SetInputConnection(m_reader->GetOutputPort());
    m_actor = vtkSmartPointer<vtkActor>::New();
    m_actor->SetMapper(m_mapper);
    m_actor->GetProperty()->SetAmbient(0.0);
    m_actor->GetProperty()->SetDiffuse(0.7);
    m_actor->GetProperty()->SetSpecular(0.0);
    setStyleSheet(QStringLiteral("QToolTip { color: black; }"));
    m_view->setGeometry(1, 1, std::max(width() - 2, 1), std::max(height() - 2, 1));
}

TCubeIndicator::~TCubeIndicator()
{
    if (m_view)
        m_view->GetMainRenderer()->RemoveAllViewProps();
    delete m_view;
    m_view = nullptr;
}

void TCubeIndicator::SetMenu(QMenu *menu)
{
    m_menu = menu;
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Change the Orientation"));
}

vtkRenderer *TCubeIndicator::GetRenderer() const
{
    return m_view->GetMainRenderer();
}

void TCubeIndicator::SetBackground(const double first[3], const double second[3])
{
    GetRenderer()->SetBackground(first[0], first[1], first[2]);
    GetRenderer()->SetBackground2(second[0], second[1], second[2]);
}

void TCubeIndicator::SetBackgroundColors(const QColor &first, const QColor &second)
{
    const double a[3] = {first.red() / 255.0, first.green() / 255.0, first.blue() / 255.0};
    const double b[3] = {second.red() / 255.0, second.green() / 255.0, second.blue() / 255.0};
    SetBackground(a, b);
}

void TCubeIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    vtkRenderer *renderer = GetRenderer();
    if (!renderer->HasViewProp(m_actor))
        renderer->AddViewProp(m_actor);
    vtkCamera *camera = renderer->GetActiveCamera();
    renderer->ResetCamera();
    if (m_cameraDistance < 0) {
        double position[3], focal[3];
        camera->GetPosition(position);
        camera->GetFocalPoint(focal);
        m_cameraDistance = std::sqrt(vtkMath::Distance2BetweenPoints(position, focal));
    }
    camera->Zoom(1.4);
    m_view->SetDisabled(true);
    renderer->ResetCameraClippingRange();
    if (m_hasOrientation) {
        // The reset above turned the camera; face the way the view looks again.
        const double d[3] = {m_direction[0], m_direction[1], m_direction[2]};
        const double up[3] = {m_viewUp[0], m_viewUp[1], m_viewUp[2]};
        camera->SetPosition(-d[0] * m_cameraDistance, -d[1] * m_cameraDistance, -d[2] * m_cameraDistance);
        camera->SetViewUp(up[0], up[1], up[2]);
        renderer->ResetCameraClippingRange();
    }
    RenderWhenReady(50);
}

void TCubeIndicator::RenderWhenReady(int tries)
{
    // The inner view draws once it has its OpenGL surface, which it gets after showing.
    QTimer::singleShot(tries == 50 ? 0 : 20, this, [this, tries] {
        if (!m_view->isVisible())
            return;
        if (!m_view->isValid()) {
            if (tries > 0)
                RenderWhenReady(tries - 1);
            return;
        }
        Render();
    });
}

void TCubeIndicator::OnCameraChange(vtkCamera *camera)
{
    if (!camera)
        return;
    double up[3], d[3];
    camera->GetViewUp(up);
    camera->GetDirectionOfProjection(d);
    SetOrientation(d, up);
}

void TCubeIndicator::SetOrientation(const double d[3], const double up[3])
{
    std::copy(d, d + 3, m_direction);
    std::copy(up, up + 3, m_viewUp);
    m_hasOrientation = true;
    vtkCamera *inner = GetRenderer()->GetActiveCamera();
    const double distance = m_cameraDistance < 0 ? 1.0 : m_cameraDistance;
    const double position[3] = {-d[0] * distance, -d[1] * distance, -d[2] * distance};
    double oldPosition[3], oldUp[3];
    inner->GetPosition(oldPosition);
    inner->GetViewUp(oldUp);
    if (oldPosition[0] == position[0] && oldPosition[1] == position[1] && oldPosition[2] == position[2] &&
        oldUp[0] == up[0] && oldUp[1] == up[1] && oldUp[2] == up[2])
        return;
    inner->SetPosition(position);
    inner->SetViewUp(up[0], up[1], up[2]);
    GetRenderer()->ResetCameraClippingRange();
    Render();
}

void TCubeIndicator::Render()
{
    ++m_renders;
    if (m_view->isVisible())
        m_view->GetRenderWindow()->Render();
    m_view->update();
}

QImage TCubeIndicator::Grab()
{
    if (!m_view->isVisible())
        return QImage();
    m_view->GetRenderWindow()->Render();
    return m_view->grabFramebuffer();
}

void TCubeIndicator::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_menu)
        return;
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_menu->popup(QPoint(corner.x(), corner.y() - m_menu->sizeHint().height()));
}

void TCubeIndicator::mouseMoveEvent(QMouseEvent *)
{}

void TCubeIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_hovered ? QColor(Qt::lightGray) : QColor(Qt::darkGray));
}

void TCubeIndicator::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void TCubeIndicator::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void TCubeIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(1, 1, std::max(width() - 2, 1), std::max(height() - 2, 1));
}
