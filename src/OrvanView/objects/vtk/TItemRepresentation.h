// TItemRepresentation: the section of a scene object in one 2D view. The object's mesh is
// cut by the view's slice plane in the object's own frame (the plane brought there by
// the inverse pose) and the contour, back in world coordinates, is drawn as lines over
// the slice. The section follows the view's notices: shown and changed add the lines and
// recompute them, hidden removes them, destroyed removes them and forgets the view.
// In a view with a thick slab (and show-in-slab on) the part of the mesh between the slab's
// two planes is drawn as a surface as well. In the panoramic view the mesh is cut by the panoramic surface (the view's curve swept
// along z) instead, and the contour is drawn at its panoramic image positions.
//
// Cutting is avoided where it can be: the seven most recent cuts are kept, keyed by slice
// plane and slab thickness (a view panned within the same plane still hits), or in the
// panoramic view by the curve's checksum, where a re-cut happens only when the curve or
// the object moved. After every re-draw of a section the main window's listeners hear it
// (the panoramic view's through their panoramic notice); a segment never notifies, a
// drawn curve notifies without contour. GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <vtkSmartPointer.h>

#include <array>

class vtkActor;
class vtkClipPolyData;
class vtkCutter2;
class vtkPlane;
class vtkPolyData;
class vtkPolyDataMapper;
class xCPRPlaneFunction;
class vtkTransform;
class vtkTransformPolyDataFilter;
class xViewWidgetBase;

// The seven most recent cuts of a section, used as a ring: the eighth distinct cut
// overwrites the oldest. Slice entries are keyed by origin, normal and slab thickness,
// panoramic entries by the curve checksum.
class TCutCache
{
public:
    static constexpr int kSize = 7;
    // The first entry that serves the keys, or -1. A curve key above 0 matches entries
    // whose curve key is within 1e-5; otherwise the slab key must be within 1e-5, the
    // normal equal (1e-6 per component) and the origin equal or on the entry's plane.
    int Find(const double origin[3], const double normal[3], double slabKey, double curveKey) const;
    // Keeps a shallow copy of the cut (null: none) under the keys; answers its index.
    int Store(vtkPolyData *cut, const double origin[3], const double normal[3], double slabKey, double curveKey);
    void Clear();
    vtkPolyData *Get(int index) const;

private:
    struct Entry {
        vtkSmartPointer<vtkPolyData> outline;
        double origin[3] = {0, 0, 0};
        double normal[3] = {0, 0, 0};
        double slabKey = -1.0;
        double curveKey = -1.0;
    };
    std::array<Entry, kSize> m_entries;
    int m_next = 0;
};

class TItemRepresentation : public IxItemRepresentationEvent
{
public:
    TItemRepresentation(xViewWidgetBase *view, vtkPolyData *mesh, vtkTransform *pose, vtkTransform *inversePose);
    // The segment form: the straight segment between two world points drawn as a line
    // over the slice, uncut (an implant's axis seen from every 2D view).
    TItemRepresentation(xViewWidgetBase *view, const double first[3], const double second[3]);
    // The line form: the lines of a mesh drawn uncut over the slice as they are (a curve's
    // centre line); later changes of that mesh show at the next notice.
    struct LinesTag {};
    TItemRepresentation(LinesTag, xViewWidgetBase *view, vtkPolyData *lines);
    ~TItemRepresentation();
    TItemRepresentation(const TItemRepresentation &) = delete;
    TItemRepresentation &operator=(const TItemRepresentation &) = delete;

    void SetColor(double red, double green, double blue);
    void SetOpacity(double opacity);
    void SetVisibility(int visible);
    void SetShowInSlab(int flag) { m_showInSlab = flag; }
    // 0 shown and 2 changed: the lines are added and recomputed; 1 hidden: removed;
    // 3 destroyed: removed and the view forgotten.
    void OnViewEvent(int type);
    // The mesh changed: the section is recomputed at the next notice.
    void SetMesh(vtkPolyData *mesh);
    // Forgets the cached cuts (after a change of the object's pose: the cache knows only
    // slices and curves).
    void ClearCache();
    // After a pose or mesh change: the cache is emptied and the section recomputed now
    // while drawn, else at the next notice.
    void Recompute();
    // True while the section is visible and not empty.
    bool IsSectionVisible() const;
    bool HasContour() const { return IsSectionVisible(); }
    // How many cuts were made (the cache served the other re-draws).
    int GetCutCount() const { return m_cutCount; }
    vtkPolyData *GetSection() const;
    // True while the slab surface is drawn in the view.
    bool IsSlabShown() const { return m_slabAdded; }

private:
    void Refresh();
    void BuildActor();
    void SetLineWidth(double onScreen, double inExport);
    // The panoramic view's section: false when the view has no curve yet.
    bool RefreshPanoramic();
    // The slab surface around the plane (object frame), shown while the view has a slab.
    void RefreshSlab(const double origin[3], const double normal[3]);
    void RemoveSlab();
    // Tells the main window's listeners that the outline was re-drawn.
    void NotifyRedrawn(bool panoramic);
    // The cut to draw: from the cache, or cut now and kept.
    vtkPolyData *CachedCut(const double origin[3], const double normal[3], double slabKey, double curveKey);

    xViewWidgetBase *m_view;
    vtkSmartPointer<vtkPolyData> m_mesh;
    vtkSmartPointer<vtkTransform> m_pose;
    vtkSmartPointer<vtkTransform> m_inversePose;
    vtkSmartPointer<vtkPlane> m_plane;
    vtkSmartPointer<vtkCutter2> m_cutter;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_toWorld;
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkPolyDataMapper> m_mapper;
    vtkSmartPointer<xCPRPlaneFunction> m_curveSurface; // panoramic views only
    vtkSmartPointer<vtkPolyData> m_panoramicSection;
    vtkSmartPointer<vtkPlane> m_slabLow;
    vtkSmartPointer<vtkPlane> m_slabHigh;
    vtkSmartPointer<vtkClipPolyData> m_slabClipLow;
    vtkSmartPointer<vtkClipPolyData> m_slabClipHigh;
    vtkSmartPointer<vtkActor> m_slabActor;
    bool m_slabAdded = false;
    int m_visible = 1;
    int m_showInSlab = 1;
    bool m_added = false;
    bool m_valid = false;
    bool m_segment = false;
    bool m_notifies = true; // a straight segment never notifies
    TCutCache m_cache;
    int m_cutCount = 0;
    vtkSmartPointer<vtkPolyData> m_noCut;
};
