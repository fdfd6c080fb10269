// xMarkerVTK: a labelled point marker (tooth markers, registration points, the 3D view's
// hover marker) with one xMarkerRepresentation in each view where it is to be seen.
// A marker made in the surface view shows only in surface views; any other shows in the
// 3D view always, never in the panoramic or surface views, and in the other slice views
// while it lies less than 10 units from their slice plane. The views' notices keep the
// representations in step: a marker that leaves a slice's band loses its representation
// there and gets a new one when it comes back. It takes no part in undo. GUI thread only.
#pragma once

#include "OrvanView/scene/TUndoObject.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>

class xMarkerRepresentation;
class xViewWidgetBase;

class xMarkerVTK : public TUndoObject
{
    Q_OBJECT
public:
    xMarkerVTK(xViewWidgetBase *view, const double point[3], const QString &text, const QColor &color, double size);
    ~xMarkerVTK() override;

    int SaveUndoState(int created = 0) override;
    int RestoreUndoState(int slot) override;

    // A view's notice (0 shown, 1 hidden, 2 changed, 3 destroyed).
    void OnViewWidgetEvent(xViewWidgetBase *view, int type);
    bool IsShownInView(xViewWidgetBase *view) const;
    void SetPosition(const double point[3]);
    void GetPosition(double out[3]) const;
    // An empty text is kept but leaves the representations' labels as they were.
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    // Also the visibility given to representations made later.
    void SetVisible(int visible);
    bool IsVisible() const { return m_visible != 0; }
    void SetRadiusInView(xViewWidgetBase *view, double radius);
    void UpdateLabels();
    xMarkerRepresentation *GetRepresentation(xViewWidgetBase *view) const;
    bool IsSurfaceMarker() const { return m_surfaceMarker; }

private:
    QHash<xViewWidgetBase *, std::shared_ptr<xMarkerRepresentation>> m_representations;
    float m_color[4];
    QString m_text;
    int m_eventFlag = 1;
    int m_visible = 1;
    double m_position[3];
    double m_size;
    bool m_surfaceMarker;
};
