// TLineVTK: a straight segment between two points, drawn in the 3D view as a capped tube
// (18 sides) of its own actor and in every 2D view as the uncut segment over the slice.
// The object's base actor is not used. A new line is built for new end points.
// GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include <vtkRenderer.h>
#include <vtkWeakPointer.h>

class vtkCellArray;
class vtkPoints;
class vtkTubeFilter;

class TLineVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    TLineVTK(vtkRenderer *renderer, const double first[3], const double second[3], double red, double green,
             double blue, double radius, double ambient, double diffuse, double specular, double specularPower);
    ~TLineVTK() override;

    // The tube's mesh.
    vtkPolyData *GetPolyData() override;
    // 2D views get the segment; the opacity goes back to 1 at every notice.
    void OnViewWidgetEvent(xViewWidgetBase *view, int type) override;
    bool IsShownInView(xViewWidgetBase *view) const override;
    void SetVisible(int flag) override;
    void SetOpacity(double opacity) override;
    void SetColor(double red, double green, double blue) override;
    using TPolyObjectVTK::SetColor;
    vtkActor *GetTubeActor() const;
    TItemRepresentation *GetSegment(xViewWidgetBase *view) const;

private:
    vtkSmartPointer<vtkActor> m_tubeActor;
    vtkSmartPointer<vtkPolyDataMapper> m_tubeMapper;
    // Weak: the 3D view (and its renderer) may go before the line does.
    vtkWeakPointer<vtkRenderer> m_renderer;
    vtkSmartPointer<vtkPoints> m_points;
    vtkSmartPointer<vtkPolyData> m_segment;
    vtkSmartPointer<vtkCellArray> m_lines;
    double m_first[3];
    double m_second[3];
    vtkSmartPointer<vtkTubeFilter> m_tube;
    int m_visibleFlag = 1;
    QHash<xViewWidgetBase *, std::shared_ptr<TItemRepresentation>> m_segments;
};
