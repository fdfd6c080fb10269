// x3DMeshRepresentation: shows a tool's own poly data (a preview mesh, a boundary line, a
// curve as a tube) in one CAD view without making it a document object.
//
// Owns a mapper, an actor and optionally a tube filter (20 sides) that turns lines into
// tubes. The actor is added to the view of its kind (0, the main 3D view, by default)
// when the view updates and removed when the view drops it; it starts not pickable. The
// selection flag is a state the owning tool toggles and reads back.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xRenderProperty.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkTransform;
class vtkTubeFilter;

class x3DMeshRepresentation : public xRenderProperty
{
public:
    x3DMeshRepresentation(vtkPolyData *input, const float colour[3], double opacity, vtkTransform *transform,
                          bool tube, float tubeRadius);
    ~x3DMeshRepresentation() override;
    x3DMeshRepresentation(const x3DMeshRepresentation &) = delete;
    x3DMeshRepresentation &operator=(const x3DMeshRepresentation &) = delete;

    // Modes 0 and 2 add the actor to a view of the representation's kind, 3 removes it.
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;

    void SetColor(const float colour[3]);
    void GetColor(double colour[3]) const;
    void SetOpacity(double opacity);
    void SetTubeRadius(float radius);
    void SetPickable(bool pickable);
    bool IsPickable() const;
    void SetVisible(bool visible);
    void SetTransform(vtkTransform *transform);
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    int GetViewKind() const { return m_viewKind; }
    void SetViewKind(int kind) { m_viewKind = kind; }

    vtkActor *GetActor() const;

private:
    vtkSmartPointer<vtkPolyData> m_input;
    vtkSmartPointer<vtkPolyDataMapper> m_mapper;
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkTubeFilter> m_tube;
    int m_viewKind = 0;
    bool m_selected = true;
};
