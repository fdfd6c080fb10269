// TItemRepresentation: the section of a scene object in one 2D view. The object's mesh is
// cut by the view's slice plane in the object's own frame (the plane brought there by
// the inverse pose) and the contour, back in world coordinates, is drawn as lines over
// the slice. The section follows the view's notices: shown and changed add the lines and
// recompute them, hidden removes them, destroyed removes them and forgets the view.
// In a view with a thick slab (and show-in-slab on) the part of the mesh between the slab's
// two planes is drawn as a surface as well. In the panoramic view the mesh is cut by the panoramic surface (the view's curve swept
// along z) instead, and the contour is drawn at its panoramic image positions.
// GUI thread only.
#pragma once

#include <vtkSmartPointer.h>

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

class TItemRepresentation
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
    void ClearCache() { m_valid = false; }
    // After a pose or mesh change: recomputed now while drawn, else at the next notice.
    void Recompute();
    // True while the section is visible and not empty.
    bool IsSectionVisible() const;
    vtkPolyData *GetSection() const;
    // True while the slab surface is drawn in the view.
    bool IsSlabShown() const { return m_slabAdded; }

private:
    void Refresh();
    void BuildActor();
    // The panoramic view's section: false when the view has no curve yet.
    bool RefreshPanoramic();
    // The slab surface around the plane (object frame), shown while the view has a slab.
    void RefreshSlab(const double origin[3], const double normal[3]);
    void RemoveSlab();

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
};
