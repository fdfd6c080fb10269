// Debug labels: diagnostic geometry drawn into one CAD view while an algorithm runs.
//
// xLineLabel draws the segment from start to start + length x direction in the view's
// overlay renderer; xPointsLabel draws a copy of a point set as spheres of one radius in
// the main renderer, point i of n coloured at i / (n - 1) on a ramp from colour A to
// colour B (a single point takes colour A). Both show only in the view whose kind equals
// their view number, and only on an update request (render mode 2). Destroying a label
// removes its actor from every view of the layout, when one exists. The labels never
// change after construction.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/carve/xVisualDebugObject.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkColorTransferFunction;
class vtkLineSource;
class vtkPoints;
class vtkPolyData;

class xLineLabel : public xVisualDebugObject
{
public:
    // colour: red, green, blue and a fourth value that is kept but not used.
    xLineLabel(const float start[3], const float direction[3], float length, const float colour[4], int viewNumber);
    ~xLineLabel() override;

    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;
    vtkActor *GetActor() const;
    int GetViewNumber() const { return ViewNumber; }

private:
    int ViewNumber = 0;
    vtkSmartPointer<vtkLineSource> Line;
    vtkSmartPointer<vtkActor> Actor;
};

class xPointsLabel : public xVisualDebugObject
{
public:
    // colourA: red, green, blue, alpha (the alpha is the actor's opacity); colourB: red,
    // green, blue.
    xPointsLabel(vtkPoints *points, float radius, const float colourA[4], const float colourB[3],
                 const int &viewNumber);
    ~xPointsLabel() override;

    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;
    vtkActor *GetActor() const;
    vtkPolyData *GetMesh() const;
    vtkColorTransferFunction *GetColorFunction() const;
    int GetViewNumber() const { return ViewNumber; }

private:
    int ViewNumber = 0;
    vtkSmartPointer<vtkActor> Actor;
    vtkSmartPointer<vtkPolyData> Mesh;
    vtkSmartPointer<vtkColorTransferFunction> Colors;
};
