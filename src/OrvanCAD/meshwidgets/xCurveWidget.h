// xCurveWidget: edits a spline curve drawn on the surface of a mesh actor. Its control
// points are shown as handles and joined by a spline; in the main 3D view a left drag on
// a handle moves that control point over the surface. Given initial control points the
// curve is closed and starts from them.
//
// The widget takes part in pointer competitions (Query): only in the main 3D view, it
// picks the surface point under the pointer on its own actor and wins when its nearest
// control point is not farther from that point than the record's distance. After every
// change of its control points it calls its change callback with them.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <vtkSmartPointer.h>

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class vtkActor;
class vtkCellPicker;
class vtkGlyph3DMapper;
class vtkParametricFunctionSource;
class vtkParametricSpline;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkSphereSource;
class xVisualObject;

class xCurveWidget : public xWidget
{
public:
    using ChangeCallback = std::function<void(vtkPolyData *controlPoints)>;

    // actor: the surface the curve lies on (not owned); initialPoints (may be null): the
    // first control points, which make the curve closed; params: an owned parameter
    // object or null.
    xCurveWidget(vtkActor *actor, xVisualObject *object, vtkPolyData *initialPoints, std::unique_ptr<QObject> params,
                 const QString &name, bool flag1, bool flag2, bool flag3);
    ~xCurveWidget() override;

    QString GetName() const override { return m_name; }
    std::vector<xParamsListEntry> GetParams() const override;
    vtkPolyData *GetControlPoints() const { return m_controlPoints; }
    bool IsClosed() const { return m_closed; }
    xVisualObject *GetObject() const { return m_object; }
    void SetChangeCallback(ChangeCallback callback) { m_changeCallback = std::move(callback); }
    bool HasChangeCallback() const { return bool(m_changeCallback); }
    // The control point being dragged, -1 when none.
    int GetDraggedIndex() const { return m_dragged; }

    bool Query(int x, int y, int modifiers, xViewWidget *view, xWidgetPickInfo &record) override;
    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;

private:
    struct ViewProps {
        vtkSmartPointer<vtkGlyph3DMapper> handleMapper;
        vtkSmartPointer<vtkActor> handles;
        vtkSmartPointer<vtkPolyDataMapper> curveMapper;
        vtkSmartPointer<vtkActor> curve;
    };

    // The surface point of the actor under (x, y) in view; false when the pointer misses it.
    bool PickSurface(int x, int y, xViewWidget *view, double point[3]);
    int NearestControlPoint(const double point[3], double &distance) const;
    void UpdateCurve();
    void Changed();

    vtkActor *m_actor;
    xVisualObject *m_object;
    std::unique_ptr<QObject> m_params;
    QString m_name;
    bool m_closed = false;
    vtkSmartPointer<vtkPolyData> m_controlPoints;
    vtkSmartPointer<vtkCellPicker> m_picker;
    vtkSmartPointer<vtkParametricSpline> m_spline;
    vtkSmartPointer<vtkParametricFunctionSource> m_curveSource;
    vtkSmartPointer<vtkSphereSource> m_handle;
    std::map<xViewWidget *, ViewProps> m_views;
    ChangeCallback m_changeCallback;
    int m_hovered = -1;
    int m_dragged = -1;
};
