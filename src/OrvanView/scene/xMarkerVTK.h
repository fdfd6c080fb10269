// xMarkerVTK: a point marker with a text label shown in one view: a small sphere and a
// text that faces the camera. The 3D view's hover marker and the tooth-marker preview use
// it. GUI thread only.
#pragma once

#include <QColor>
#include <QString>

#include <vtkSmartPointer.h>

class vtkActor;
class vtkBillboardTextActor3D;
class vtkSphereSource;
class xViewWidgetBase;

class xMarkerVTK
{
public:
    xMarkerVTK(xViewWidgetBase *view, const double point[3], const QString &text, const QColor &color, double size);
    ~xMarkerVTK();
    xMarkerVTK(const xMarkerVTK &) = delete;
    xMarkerVTK &operator=(const xMarkerVTK &) = delete;

    void SetPosition(const double point[3]);
    void SetText(const QString &text);
    void SetVisible(bool visible);
    bool IsVisible() const;
    void GetPosition(double out[3]) const;
    QString GetText() const { return m_text; }

private:
    xViewWidgetBase *m_view;
    QString m_text;
    vtkSmartPointer<vtkSphereSource> m_sphere;
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkBillboardTextActor3D> m_label;
};
