// xFrameWidget: the frame the view layout keeps for one view kind. It makes the view of
// its kind as a child (inset by the colour scheme's frame border), carries the slice
// slider and the toolbar, orientation cube and busy indicator that the application
// supplies through the document's host services, and announces camera changes of its
// view (NotifyCameraChange, once per modification).
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/vtk/xCallbackCommand.h"

#include <QColor>
#include <QOpenGLWidget>
#include <QSlider>
#include <QWidget>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include <functional>

class vtkActor;
class vtkProp;
class vtkRenderer;
class xViewWidget;

class xFrameWidget;

// The slice slider of a frame: moves the CAD volume's slice centre along the view normal
// (one step = one millimetre against the normal). Range [-40, 40] in the dental-curve
// view (kind 5), else [0, 100]; hidden in the main 3D view (kind 0).
class xViewSlider : public QSlider
{
    Q_OBJECT
public:
    explicit xViewSlider(xFrameWidget *frame);
    int GetViewKind() const;
    int GetLastValue() const { return m_lastValue; }
    // Sets range and value from the current slice without emitting signals.
    void SyncToSlice();

public Q_SLOTS:
    void SliceChanged(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    xFrameWidget *m_frame;
    int m_lastValue = 0;
};

// The style sheet of the program's sliders (handle images from the resources folder).
void ApplySliderStyle(QWidget *widget);

// The busy indicator of a view: ten dots, 36 degrees apart, fading backwards from the
// leading one, advancing 36 degrees every delay milliseconds while animated.
class xSpinningProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit xSpinningProgressIndicator(QWidget *parent = nullptr);
    bool IsAnimated() const { return m_timerId != -1; }
    int animationDelay() const { return m_delay; }
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    QColor color() const { return m_color; }
    int GetAngle() const { return m_angle; }
    void setDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor &color);
    QSize sizeHint() const override { return QSize(50, 50); }

public Q_SLOTS:
    void startAnimation();
    void stopAnimation();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 100;
    bool m_displayedWhenStopped = false;
    QColor m_color = Qt::white;
};

enum TViewOrientation : int {
    ViewOrientationFront = 0,
    ViewOrientationBack,
    ViewOrientationLeft,
    ViewOrientationRight,
    ViewOrientationTop,
    ViewOrientationBottom
};

class xFrameWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    xFrameWidget(int kind, QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~xFrameWidget() override;

    // The view made for a kind: slice views for 1-3, dental-curve views for 4-5, none for
    // 8, 11 and kinds above 12, a 3D view otherwise.
    static xViewWidget *CreateViewForKind(int kind, QWidget *parent);

    int GetViewKind() const { return m_kind; }
    xViewWidget *GetView() const { return m_view; }
    QWidget *GetToolbar() const { return m_toolbar; }
    xViewSlider *GetSlider() const { return m_slider; }
    QWidget *GetOrientationCube() const { return m_orientationCube; }
    QWidget *GetBusyIndicator() const { return m_busyIndicator; }
    vtkRenderer *FindRendererOfActor(vtkActor *actor) const;
    void setUpdatesEnabled(bool enable);
    void SetViewUpdatesEnabled(bool enable);
    bool RemoveProp(vtkProp *prop);
    void CopyCameraFrom(xFrameWidget *other, bool notify);
    // The border colour for the view kind, bright while the mouse is over the frame.
    static QColor FrameColor(int kind, bool hovered);
    bool IsHovered() const { return m_hovered; }

Q_SIGNALS:
    void NotifyLeaveEvent();
    void NotifyEnterEvent();
    void NotifyCameraChange(void *camera);

public Q_SLOTS:
    void OnViewOrientation(TViewOrientation viewOrientation);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PlaceChildren();
    bool m_hovered = false;

    int m_kind;
    xViewWidget *m_view = nullptr;
    QWidget *m_toolbar = nullptr;
    xViewSlider *m_slider = nullptr;
    QWidget *m_orientationCube = nullptr;
    vtkSmartPointer<xCallbackCommand> m_cameraCommand;
    unsigned long m_cameraObserver = 0;
    QWidget *m_busyIndicator = nullptr;
};
