// xContourTriangulator: fills closed, nearly planar outlines (the line and polyline cells
// of a polydata) with triangles. Outer loops are filled, loops inside them are holes, loops
// inside holes are filled islands again, and so on.
//
// The lines are chained into polygons at shared end points (in either direction); an
// open polygon is closed across the shortest gap that leaves every point on its inner
// side, or dropped. The outlines are mapped into the plane of the polygon with the
// largest area (a scratch copy of the coordinates: the input is not touched), nearly
// collinear points are dropped, polygons are grouped with their holes by containment, and
// every group is triangulated with the ear clipper. The output holds all input points and
// one triangle per cell, in group order; no lines, vertices or attributes. A run that finds
// no points reports failure (TriangulationError 1; with TriangulationErrorDisplay on, the
// error "Triangulation failed, output might have holes."). Polygons of no area give no
// triangles and no message.
//
// Thread safety: one Update at a time per filter; the grouping and the group
// triangulations run in parallel inside, with a result independent of the scheduling.
#pragma once

#include <vtkPolyDataAlgorithm.h>

class xContourTriangulator : public vtkPolyDataAlgorithm
{
public:
    static xContourTriangulator *New();
    vtkTypeMacro(xContourTriangulator, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkGetMacro(TriangulationError, int);
    vtkSetMacro(TriangulationErrorDisplay, vtkTypeBool);
    vtkBooleanMacro(TriangulationErrorDisplay, vtkTypeBool);
    vtkGetMacro(TriangulationErrorDisplay, vtkTypeBool);

protected:
    xContourTriangulator();
    ~xContourTriangulator() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    int TriangulationError = 0;
    vtkTypeBool TriangulationErrorDisplay = 0;

private:
    xContourTriangulator(const xContourTriangulator &) = delete;
    void operator=(const xContourTriangulator &) = delete;
};
