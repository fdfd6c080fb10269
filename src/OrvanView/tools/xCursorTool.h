// xCursorTool: the cross-hair of the planning views. The coordinate-system control
// defines the slice planes; in every 2D planning view (never in a 3D view) the tool draws
// the other planes' lines with their handles, the slab boundaries and slab lines, the
// centre marker, and the preview of a series export, all with the geometry and colours
// the control answers for the view, the item kind and the index. It lets the user rotate
// the planes with the hot spots, move a plane with its line handle, widen a plane into a
// slab and spread the slab's slices; a rotation shows a translucent sector with its angle.
//
// Item kinds (the control's codes): 0 centre marker, 1 hot spot, 2 line handle, 6 slab
// line, 7 slab boundary, 9 main line. Lines, bands, slab lines and hot spots are 2D props
// in display pixels; the centre marker and the line handles are spheres in world
// coordinates; all of them sit in the view's overlay layer. Pixel sizes follow the
// desktop's device pixel ratio. GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xExportSlicePreview.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>

#include <array>
#include <map>
#include <memory>
#include <optional>

class TCoordinateSystem;
class vtkPlane;

class xCursorTool : public xActiveTool, public IxViewWidgetCameraEvent
{
public:
    // A 2D polyline or band prop in display pixels.
    struct Item2D {
        vtkSmartPointer<vtkPolyData> geometry;
        vtkSmartPointer<vtkActor2D> actor;
    };
    // Everything the tool draws in one view.
    struct ViewItems {
        vtkSmartPointer<vtkActor> centre;
        bool full = false; // the presenter's main view: every item, not only the centre
        std::array<Item2D, 2> mainLines;
        std::array<Item2D, 2> slabHandles;
        std::array<Item2D, 2> slabBands;
        std::array<Item2D, 9> slabLines;
        std::array<vtkSmartPointer<vtkActor2D>, 4> hotSpots;
        std::array<double, 8> hotSpotCentres{}; // display x, y per hot spot
        std::array<vtkSmartPointer<vtkActor>, 4> handles;
        std::array<double, 8> handleCentres{}; // display x, y per line handle
        std::unique_ptr<xExportSlicePreview> preview;
    };

    // The control is not owned; its display mode is copied (hidden draws like full).
    explicit xCursorTool(TCoordinateSystem *control);
    ~xCursorTool() override;

    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                     xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int code) override;
    void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) override;
    // Shows or hides the export previews of every view.
    void SetActive(bool active) override;

    // The export cross whose slices the views preview (none: the previews stay as they are).
    void SetExportCross(const xExportCrossState &cross) { m_exportCross = cross; }
    void ClearExportCross() { m_exportCross.reset(); }

    // Re-places every item of the view from the control.
    void RefreshView(xViewWidgetBase *view);

    TCoordinateSystem *GetControl() const { return m_control; }
    int GetDisplayMode() const { return m_displayMode; }
    const ViewItems *GetItems(const xViewWidgetBase *view) const;
    int GetViewCount() const { return int(m_views.size()); }
    int GetHoverKind() const { return m_hoverKind; }
    int GetHoverIndex() const { return m_hoverIndex; }
    double GetHotSpotRadius() const { return m_hotSpotRadius; }
    vtkActor *GetSectorActor() const { return m_sectorActor; }
    vtkPolyData *GetSector() const { return m_sector; }
    vtkTextActor *GetSectorLabel() const { return m_sectorLabel; }

    // The polyline of a main line from a to b (display pixels) for a display mode, around
    // the centre c: stubs of 80 pixels (normal), the whole line (full, hidden), or stubs
    // and two pieces 20 to 60 pixels either side of the centre (small). Pairs of points.
    static std::vector<std::array<double, 2>> MainLineSegments(const double a[2], const double b[2],
                                                               const double c[2], int mode);
    // The rotation sector around c from s to r (radius 2a, 2 degree steps): points and
    // triangles.
    static vtkSmartPointer<vtkPolyData> BuildSector(const double c[3], const double s[3], const double r[3],
                                                    double a);
    // The angle label: absolute degrees, one decimal, field width 3, then the degree sign.
    static QString AngleText(double degrees);

private:
    ViewItems &ItemsOf(xViewWidgetBase *view);
    void RemoveItems(xViewWidgetBase *view, ViewItems &items);
    bool Drives(xViewWidgetBase *view) const;
    void PlaceCentre(xViewWidgetBase *view, ViewItems &items);
    void PlaceMainLines(xViewWidgetBase *view, ViewItems &items);
    void PlaceSlabItems(xViewWidgetBase *view, ViewItems &items);
    void PlaceHotSpots(xViewWidgetBase *view, ViewItems &items);
    void PlaceHandles(xViewWidgetBase *view, ViewItems &items);
    void PlaceSlabLines(xViewWidgetBase *view, ViewItems &items);
    void ApplyCentreRule(xViewWidgetBase *view, ViewItems &items);
    bool Hover(int x, int y, xViewWidgetBase *view);
    bool Drag(int x, int y, int lastX, xViewWidgetBase *under);
    void ShowRotation(xViewWidgetBase *view);
    void RemoveRotation(xViewWidgetBase *view);
    void RefreshAll();
    double SlabDistance(int x, int y, xViewWidgetBase *under, vtkPlane *plane) const;

    TCoordinateSystem *m_control;
    vtkPlane *m_slabEndCandidate = nullptr;
    vtkPlane *m_slabSpacingCandidate = nullptr;
    vtkSmartPointer<vtkSphereSource> m_sphere;
    std::map<xViewWidgetBase *, std::unique_ptr<ViewItems>> m_views;
    double m_hotSpotRadius = 0.0;
    vtkSmartPointer<vtkImageData> m_hotSpotImage;
    vtkSmartPointer<vtkPolyData> m_sector;
    vtkSmartPointer<vtkPolyDataMapper> m_sectorMapper;
    vtkSmartPointer<vtkActor> m_sectorActor;
    vtkSmartPointer<vtkTextActor> m_sectorLabel;
    xViewWidgetBase *m_sectorView = nullptr;
    bool m_dragStarted = false;
    xViewWidgetBase *m_hoverView = nullptr;
    int m_hoverKind = 0;
    int m_hoverIndex = -1;
    int m_displayMode = 0;
    double m_lastWorld[3] = {0, 0, 0};
    double m_rotationStart[3] = {0, 0, 0};
    double m_rotationCurrent[3] = {0, 0, 0};
    double m_pivotColour[3] = {1, 1, 1};
    std::optional<xExportCrossState> m_exportCross;
};
