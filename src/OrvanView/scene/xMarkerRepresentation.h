// xMarkerRepresentation: a point marker as one view draws it: a halo sphere at the point
// and a text that faces the camera beside it. A radius below 1e-5 hides the sphere.
// GUI thread only.
#pragma once

#include <QString>

#include <vtkSmartPointer.h>

class vtkActor;
class vtkBillboardTextActor3D;
class vtkSphereSource;
class xViewWidgetBase;

class xMarkerRepresentation
{
public:
    xMarkerRepresentation(xViewWidgetBase *view, const double point[3], double size, const QString &text,
                          double red, double green, double blue);
    ~xMarkerRepresentation();
    xMarkerRepresentation(const xMarkerRepresentation &) = delete;
    xMarkerRepresentation &operator=(const xMarkerRepresentation &) = delete;

    void SetPosition(const double point[3]);
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    void SetColor(double red, double green, double blue);
    void SetVisibility(int visible);
    int GetVisibility() const { return m_visible; }
    // Below 1e-5 (absolute) the sphere is hidden, otherwise shown with that radius.
    void SetRadius(double radius);
    bool IsSphereShown() const;
    // Re-places the text at the marker's position.
    void UpdateLabel();
    // 0 shown and 2 changed: the props are in the view; 1 hidden: out of it; 3 destroyed:
    // out of it and the view forgotten.
    void OnViewEvent(int type, int flag);

private:
    void Add();
    void Remove();

    xViewWidgetBase *m_view;
    QString m_text;
    int m_visible = 1;
    bool m_sphereShown = true;
    bool m_added = false;
    vtkSmartPointer<vtkSphereSource> m_sphere;
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkBillboardTextActor3D> m_label;
};
