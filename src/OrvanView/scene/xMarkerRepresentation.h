// xMarkerRepresentation: one tooth-position marker as one planning view draws it: a solid
// sphere at the marker's position, a larger translucent halo around it and a text label
// whose lower-left corner sits on the marker's projected centre. It only draws; the
// marker's VTK object creates one per view, forwards position, text, colour, halo radius,
// visibility and the view's life events, and drops it when the marker leaves the view.
// Positions are world coordinates of the volume. The label follows the camera of its
// view. GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QColor>
#include <QString>

#include <vtkSmartPointer.h>

#include <optional>

class vtkActor;
class vtkSphereSource;
class vtkTextActor;
class xViewWidgetBase;

class xMarkerRepresentation : public IxItemRepresentationEvent, public IxViewWidgetCameraEvent
{
public:
    // Without a position (null) the sphere, the halo and the label start invisible.
    xMarkerRepresentation(xViewWidgetBase *view, const double *position, double radius, const QString &text,
                          const QColor &color);
    ~xMarkerRepresentation() override;
    xMarkerRepresentation(const xMarkerRepresentation &) = delete;
    xMarkerRepresentation &operator=(const xMarkerRepresentation &) = delete;

    void SetPosition(const double point[3]);
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    // The label's 2D colour, the halo and the sphere; the label's text stays white.
    void SetColor(double red, double green, double blue);
    // Below 1e-5 (absolute) the halo is hidden and keeps its radius.
    void SetHaloRadius(double radius);
    // Does nothing when unchanged; otherwise shows or hides all three props (the halo too)
    // and re-places the label.
    void SetVisible(int visible);
    int GetVisible() const { return m_visible.value_or(1); }
    bool IsHaloShown() const;
    // Life event of the view: 0 shown and 2 updated add the props, 1 hidden removes them,
    // 3 destroyed removes them and forgets the view.
    void OnViewWidgetEvent(int code);
    // Re-places the label when the camera of the attached view changed.
    void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) override;
    // Puts the label's lower-left corner on the projected marker centre (whole pixels).
    void PlaceLabel();

    vtkActor *GetSphereActor() const { return m_sphereActor; }
    vtkActor *GetHaloActor() const { return m_haloActor; }
    vtkTextActor *GetLabel() const { return m_label; }

private:
    void AddProps();
    void RemoveProps();

    std::optional<int> m_visible;
    xViewWidgetBase *m_view;
    xViewWidgetBase *m_labelView;
    QString m_text;
    vtkSmartPointer<vtkSphereSource> m_sphere;
    vtkSmartPointer<vtkSphereSource> m_halo;
    vtkSmartPointer<vtkActor> m_sphereActor;
    vtkSmartPointer<vtkActor> m_haloActor;
    vtkSmartPointer<vtkTextActor> m_label;
};
