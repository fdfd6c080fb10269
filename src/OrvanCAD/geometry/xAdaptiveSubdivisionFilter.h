// Refines a triangle mesh by splitting every edge longer than MaximumEdgeLength at its
// midpoint, pass after pass, until no edge is longer or a pass or triangle limit stops it.
//
// Algorithm: per pass, each triangle's case is the set of its edges whose squared length
// exceeds the limit squared (edge 0 from corner 0 to 1, 1 from 1 to 2, 2 from 2 to 0);
// it is replaced by the 1, 2, 3 or 4 triangles of a fixed case table, a three-triangle
// case cutting its quadrilateral by the shorter diagonal (the table's primary diagonal on
// a tie). Midpoints go through the point locator (exact coincidence), so both triangles
// of an edge share its midpoint and the mesh stays conforming; a midpoint's point data is
// the mean of its edge's ends, each child triangle keeps its parent's cell data. Output
// points: the input points in order, then the midpoints in order of creation; triangles
// in parent order, each parent's children in table order. Vertices, lines and strips
// are not passed on; an input without points or triangles, or with other polygons,
// gives an empty output.
//
// Triangle limit: a pass runs only when its result stays within MaximumNumberOfTriangles;
// otherwise the previous pass's (conforming) mesh is the output. MaximumTriangleArea is
// stored and printed but not used.
//
// Thread safety: as any VTK algorithm; one update at a time.
#pragma once

#include <vtkPolyDataAlgorithm.h>

class vtkIncrementalPointLocator;

class xAdaptiveSubdivisionFilter : public vtkPolyDataAlgorithm
{
public:
    static xAdaptiveSubdivisionFilter *New();
    vtkTypeMacro(xAdaptiveSubdivisionFilter, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkSetClampMacro(MaximumEdgeLength, double, 1e-6, 1e299);
    vtkGetMacro(MaximumEdgeLength, double);
    vtkSetClampMacro(MaximumTriangleArea, double, 1e-6, 1e299);
    vtkGetMacro(MaximumTriangleArea, double);
    vtkSetClampMacro(MaximumNumberOfTriangles, vtkIdType, 1, VTK_ID_MAX);
    vtkGetMacro(MaximumNumberOfTriangles, vtkIdType);
    vtkSetClampMacro(MaximumNumberOfPasses, vtkIdType, 1, VTK_ID_MAX);
    vtkGetMacro(MaximumNumberOfPasses, vtkIdType);
    // A vtkMergePoints is created on the first run when none is set.
    void SetLocator(vtkIncrementalPointLocator *locator);
    vtkGetObjectMacro(Locator, vtkIncrementalPointLocator);
    // 0 single precision, 1 double precision, 2 (default) as the input points.
    vtkSetMacro(OutputPointsPrecision, int);
    vtkGetMacro(OutputPointsPrecision, int);

    vtkMTimeType GetMTime() override;

protected:
    xAdaptiveSubdivisionFilter() = default;
    ~xAdaptiveSubdivisionFilter() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    double MaximumEdgeLength = 0.1;
    double MaximumTriangleArea = 1.0;
    vtkIdType MaximumNumberOfTriangles = VTK_ID_MAX;
    vtkIdType MaximumNumberOfPasses = VTK_ID_MAX;
    vtkIncrementalPointLocator *Locator = nullptr;
    int OutputPointsPrecision = 2;

private:
    xAdaptiveSubdivisionFilter(const xAdaptiveSubdivisionFilter &) = delete;
    void operator=(const xAdaptiveSubdivisionFilter &) = delete;
};
