// xFrameWidget: the frame the view layout keeps for one view kind. It makes the view of
// its kind as a child (inset by the colour scheme's frame border), carries the slice
// slider and the toolbar, orientation cube and busy indicator that the application
// supplies through the document's host services, and announces camera changes of its
// view (NotifyCameraChange, once per modification).
//
// Thread safety: GUI thread only.
#pragma once

#include <QOpenGLWidget>
#include <QSlider>
#include <QWidget>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include <functional>

class vtkActor;
class vtkRenderer;
class xViewWidget;

// The slice slider of a frame.
class xViewSlider : public QSlider
{
    Q_OBJECT
public:
    xViewSlider(int value, int viewKind, QWidget *parent);
    int GetViewKind() const { return m_kind; }

private:
    int m_kind;
};

// The busy indicator of a view: a spinning animation while started.
class xSpinningProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit xSpinningProgressIndicator(QWidget *parent = nullptr);
    bool IsAnimated() const { return m_timerId != 0; }

public Q_SLOTS:
    void startAnimation();
    void stopAnimation();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_timerId = 0;
    int m_angle = 0;
};

// A vtkCommand that calls a stored function.
class xCallbackCommand : public vtkCommand
{
public:
    static xCallbackCommand *New() { return new xCallbackCommand; }
    void SetFunction(std::function<void(vtkObject *, unsigned long)> function) { m_function = std::move(function); }
    void Execute(vtkObject *caller, unsigned long eventId, void *) override
    {
        if (m_function)
            m_function(caller, eventId);
    }

private:
    std::function<void(vtkObject *, unsigned long)> m_function;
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

private:
    void PlaceChildren();

    int m_kind;
    xViewWidget *m_view = nullptr;
    QWidget *m_toolbar = nullptr;
    xViewSlider *m_slider = nullptr;
    QWidget *m_orientationCube = nullptr;
    vtkSmartPointer<xCallbackCommand> m_cameraCommand;
    unsigned long m_cameraObserver = 0;
    QWidget *m_busyIndicator = nullptr;
};
