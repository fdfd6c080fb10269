// TCubeIndicator: the orientation widget in the lower left corner of a view: a small 3D
// view (a CAD view of kind 8, which takes no part in the CAD scene) showing a head model
// from the direction of the view's camera. In the 3D view it is also a button that opens
// the orientation menu. It never takes mouse interaction of its own.
//
// The head model is "<application folder>/../Resources/head_model.stl". The inner camera
// keeps the distance it had after the first show. GUI thread only.
#pragma once

#include <QImage>
#include <QWidget>

#include <vtkSmartPointer.h>

class QMenu;
class vtkActor;
class vtkCamera;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkSTLReader;
class x3DViewWidget;

class TCubeIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit TCubeIndicator(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TCubeIndicator() override;

    void SetMenu(QMenu *menu);
    QMenu *GetMenu() const { return m_menu; }
    // direction of projection and view-up of the camera to follow.
    void SetOrientation(const double direction[3], const double viewUp[3]);
    void SetBackground(const double first[3], const double second[3]);
    void SetBackgroundColors(const QColor &first, const QColor &second);
    vtkRenderer *GetRenderer() const;
    x3DViewWidget *GetInnerView() const { return m_view; }
    double GetCameraDistance() const { return m_cameraDistance; }
    int GetRenderCount() const { return m_renders; }
    // The picture of the inner view.
    QImage Grab();

public Q_SLOTS:
    void OnCameraChange(vtkCamera *camera);

protected:
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Render();
    void RenderWhenReady(int tries);

    QMenu *m_menu = nullptr;
    x3DViewWidget *m_view = nullptr;
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkPolyDataMapper> m_mapper;
    vtkSmartPointer<vtkSTLReader> m_reader;
    double m_cameraDistance = -1;
    bool m_hovered = false;
    bool m_hasOrientation = false;
    double m_direction[3] = {0, 0, 1};
    double m_viewUp[3] = {0, 1, 0};
    int m_renders = 0;
};
