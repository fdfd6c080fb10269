// xGingivaSlotWidget ("Gingiva Slot Widget"): one editable slot of the gingiva slot tool,
// an open box of a given depth drawn in the main 3D view with seven drag handles.
//
// Geometry (world millimetres): corners P0..P3 of the outline, edge handles M01 and M23
// (midpoints of the two end edges), depth direction N and depth d, depth handle D =
// (M01 + M23) / 2 + d N. Handles in index order: P0, P1, P2, P3, M01, M23, D. The surface
// is the far face and the walls over the two end edges (P0-P1 and P2-P3); the outline
// face and the side walls stay open.
//
// Dragging (left button): a corner turns its end edge about the edge's midpoint in the
// plane normal to N (with Control it slides along its edge, with Alt it changes the
// depth); an edge handle moves its edge across itself (with Control the whole slot turns
// about the viewing axis through D); the depth handle moves the whole slot. Handles keep
// their on-screen size (10 pixels times the device pixel ratio) as the camera zooms.
//
// Nothing is drawn until the render hook attaches the main 3D view; removing the slot
// from the view (render mode 3) or destroying it leaves none of its actors there.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xWidget.h"

#include <vtkSmartPointer.h>

#include <array>
#include <memory>

class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkSphereSource;
class xGingivaSlotSetupParams;

class xGingivaSlotWidget : public xWidget, public IxActiveCameraEvent
{
public:
    using Point = std::array<double, 3>;
    static constexpr int kHandleCount = 7;

    xGingivaSlotWidget();
    ~xGingivaSlotWidget() override;

    QString GetName() const override;
    std::vector<xParamsListEntry> GetParams() const override;

    // The outline from a line picked on the model: |E - S| long along it, 1.5 |E - S|
    // wide across it; the end point is projected onto the plane through S normal to N.
    void SetFromLine(const double start[3], double end[3], xViewWidget *view);
    bool SetDepth(double depth);
    void Update();

    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;
    void OnActiveCameraChanged(IxActiveCameraEvent *sender, xViewWidget *view) override;

    // The handle within about 11 pixels of (x, y), the lowest index first; -1 for none.
    int PickHandle(int x, int y) const;
    static void BuildSlotMesh(vtkPolyData *mesh, const Point corners[4], const Point &normal, double depth);

    const Point &GetCorner(int i) const { return m_corners[size_t(i)]; }
    Point GetHandlePosition(int i) const;
    const Point &GetNormal() const { return m_normal; }
    double GetDepth() const { return m_depth; }
    int GetDraggedHandle() const { return m_dragged; }
    int GetHoveredHandle() const { return m_hovered; }
    xViewWidget *GetView() const { return m_view; }
    vtkActor *GetSlotActor() const;
    vtkActor *GetHandleActor(int i) const;

private:
    void RecomputeHandles();
    void RemoveFromView();
    void PaintHandles(int active);

    std::array<Point, 4> m_corners;
    Point m_m01{{-1, 0, 0.5}}, m_m23{{1, 0, 0.5}}, m_depthHandle{{0, 0, 10.5}};
    Point m_normal{{0, 0, 1}};
    double m_depth = 10;
    const double m_handleRadius = 1;
    const double m_handlePixels = 10;

    vtkSmartPointer<vtkPolyData> m_slotMesh;
    vtkSmartPointer<vtkPolyDataMapper> m_slotMapper;
    vtkSmartPointer<vtkActor> m_slotActor;
    vtkSmartPointer<vtkSphereSource> m_sphere;
    std::array<vtkSmartPointer<vtkPolyDataMapper>, kHandleCount> m_handleMappers;
    std::array<vtkSmartPointer<vtkActor>, kHandleCount> m_handleActors;
    std::unique_ptr<xGingivaSlotSetupParams> m_params;

    xViewWidget *m_view = nullptr;
    int m_dragged = -1;
    int m_hovered = -1;
    int m_lastX = 0, m_lastY = 0;
};
