// TCurveVTK: the visible geometry of a curve object: a polyline from the curve's points,
// optionally swept into an 18-sided capped tube, with one actor in the 3D view and one
// representation in every 2D view: the panoramic curve (kind 9) draws its line uncut (never
// in the panoramic view itself), the nerve canal (kind 7) the section of its tube. Other
// kinds draw nothing in 2D. Lengths are in grid units. GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include <vtkRenderer.h>
#include <vtkWeakPointer.h>

class vtkPoints;
class vtkTriangleFilter;
class vtkTubeFilter;

class TCurveVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    static constexpr int kNerveCanal = 7;
    static constexpr int kPanoramicCurve = 9;

    // A renderer of null builds no geometry; with a kind other than 0 the actor is added
    // to the renderer.
    TCurveVTK(vtkRenderer *renderer, int kind);
    ~TCurveVTK() override;

    // The nerve canal: the triangulated tube; others: the centre line.
    vtkPolyData *GetPolyData() override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int type) override;
    // One polyline through the points; a positive radius sweeps it into a tube.
    void SetPoints(int count, const double *points, double radius);
    // Resamples the curve at the step, moves it by offset along the normals (tangent x
    // direction) and draws it solid (dash below 3) or as dashes of dash samples.
    void SetCurve(const double *points, int count, double step, const double direction[3], double offset, int dash);
    void SetColorAndVisibility(double red, double green, double blue, int visible);
    void SetRadius(double radius);
    double GetRadius() const { return m_radius; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    vtkPolyData *GetCenterLine() const;
    TItemRepresentation *GetCurveRepresentation(xViewWidgetBase *view) const;

    // m points along an open cardinal spline through the input, by length.
    static void ResampleBySpline(vtkPoints *input, int m, vtkPoints *output);
    // "Tangents" and "Normals" per point from point 1 on (point 0 takes point 1's).
    static void ComputeTangentsAndNormals(vtkPolyData *mesh, const double direction[3]);
    static float PolylineLength(const float *points, int n);

private:
    double m_radius;
    int m_kind;
    // Weak: the view (and its renderer) may go before the curve object does.
    vtkWeakPointer<vtkRenderer> m_renderer;
    vtkSmartPointer<vtkPolyData> m_centerLine;
    vtkSmartPointer<vtkTubeFilter> m_tube;
    vtkSmartPointer<vtkTriangleFilter> m_triangles;
    QHash<xViewWidgetBase *, std::shared_ptr<TItemRepresentation>> m_curveRepresentations;
};
