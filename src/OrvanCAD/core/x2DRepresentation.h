// x2DRepresentation: the outline of a visual object's mesh in one slice view, the cut of
// the mesh (kept in the object's local frame) by the view's slice plane (through the
// camera's focal point, normal to the view direction), drawn as lines with the object's
// transform.
//
// Update kinds: 0 rebuilds the cut, 1 only refreshes the actor's properties, 2 rebuilds
// when the mesh, the transform or the slice plane changed since the last cut.
// x2DRepresentations keeps one representation per view for an object.
//
// Thread safety: GUI thread.
#pragma once

#include <vtkSmartPointer.h>

#include <map>
#include <memory>

class vtkActor;
class vtkCutter;
class vtkPlane;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkTransform;
class xViewWidget;

class x2DRepresentation
{
public:
    x2DRepresentation(xViewWidget *view, vtkPolyData *mesh, vtkTransform *transform, vtkTransform *inverse);
    ~x2DRepresentation();
    x2DRepresentation(const x2DRepresentation &) = delete;
    x2DRepresentation &operator=(const x2DRepresentation &) = delete;

    // A view update: rebuilds when needed and (mode 2) adds the actor to the view, to its
    // overlay renderer with overlay set.
    void Update(int mode, bool overlay);
    void UpdateKind(int kind);
    void RemoveProps();
    void SetColors(const float colour[4], double opacity);
    void SetVisible(bool visible);
    vtkActor *GetActor() const;
    // The cut of the last rebuild, in the object's local frame.
    vtkPolyData *GetOutline() const;
    int GetRebuildCount() const { return m_rebuilds; }

private:
    bool PlaneChanged();
    void Rebuild();

    xViewWidget *m_view;
    vtkPolyData *m_mesh;
    vtkTransform *m_transform;
    vtkTransform *m_inverse;
    vtkSmartPointer<vtkPlane> m_plane;
    vtkSmartPointer<vtkCutter> m_cutter;
    vtkSmartPointer<vtkPolyData> m_outline;
    vtkSmartPointer<vtkPolyDataMapper> m_mapper;
    vtkSmartPointer<vtkActor> m_actor;
    double m_lastPlane[6] = {0, 0, 0, 0, 0, 0};
    unsigned long m_builtTime = 0;
    int m_rebuilds = 0;
    bool m_added = false;
};

class x2DRepresentations
{
public:
    // The representation of view, made for mesh when missing.
    x2DRepresentation &Ensure(xViewWidget *view, vtkPolyData *mesh, vtkTransform *transform, vtkTransform *inverse);
    x2DRepresentation *Find(xViewWidget *view) const;
    void Remove(xViewWidget *view) { m_map.erase(view); }
    void Clear() { m_map.clear(); }
    std::size_t Size() const { return m_map.size(); }
    bool Empty() const { return m_map.empty(); }
    void SetVisible(bool visible);
    void SetColors(const float colour[4], double opacity);
    void RemoveProps();
    void UpdateAll(int kind);
    // Each representation with its view, in view order.
    template <class F> void ForEach(F f)
    {
        for (auto &entry : m_map)
            f(entry.first, *entry.second);
    }

private:
    std::map<xViewWidget *, std::unique_ptr<x2DRepresentation>> m_map;
};
