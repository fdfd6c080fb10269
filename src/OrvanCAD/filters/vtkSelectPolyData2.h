// vtkSelectPolyData2: selects the part of a triangle mesh that a closed loop of points
// encloses.
//
// Every loop point is mapped to its nearest mesh vertex; the selection edge joins them
// (as they are with UseLoopPointsAsEdge, by weighted shortest paths that keep to the loop
// with GeodesicLoop, else by walking the mesh edges along each loop segment, with a
// shortest path where the walk gets stuck). A front grows from the edge over the mesh and
// a fill from the last cell it reached splits the mesh into two regions. InsideMode picks
// the selected (negative) region: 0 the smaller, 1 the larger, 2 the one holding the mesh
// vertex nearest ClosestPoint (off the edge); InsideOut exchanges the two.
//
// Outputs: 0 the selection (the selected cells; or, with GenerateSelectionScalars, the
// whole mesh with a signed distance to the loop per point: negative inside), 1 the
// unselected cells (with GenerateUnselectedOutput), 2 the selection edge as a polyline.
// The input must be a triangle mesh; its points and the loop are read as floats (other
// point types through a float copy). Input errors ("Input contains no points", "Please
// define a loop with at least three points", "This filter operates on surface
// primitives") leave the outputs as they were.
//
// Thread safety: one Update at a time per filter; the per-point passes run in parallel.
#pragma once

#include <vtkPolyDataAlgorithm.h>

class vtkPoints;

class vtkSelectPolyData2 : public vtkPolyDataAlgorithm
{
public:
    static vtkSelectPolyData2 *New();
    vtkTypeMacro(vtkSelectPolyData2, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkMTimeType GetMTime() override;

    vtkSetMacro(GenerateSelectionScalars, vtkTypeBool);
    vtkGetMacro(GenerateSelectionScalars, vtkTypeBool);
    vtkBooleanMacro(GenerateSelectionScalars, vtkTypeBool);
    vtkSetMacro(InsideOut, vtkTypeBool);
    vtkGetMacro(InsideOut, vtkTypeBool);
    vtkBooleanMacro(InsideOut, vtkTypeBool);
    vtkSetMacro(GeodesicLoop, bool);
    vtkGetMacro(GeodesicLoop, bool);
    vtkBooleanMacro(GeodesicLoop, bool);
    vtkSetMacro(UseLoopPointsAsEdge, bool);
    vtkGetMacro(UseLoopPointsAsEdge, bool);
    vtkBooleanMacro(UseLoopPointsAsEdge, bool);
    virtual void SetLoop(vtkPoints *loop);
    vtkGetObjectMacro(Loop, vtkPoints);
    vtkSetVector3Macro(ClosestPoint, double);
    vtkGetVector3Macro(ClosestPoint, double);
    vtkSetClampMacro(InsideMode, int, 0, 2);
    vtkGetMacro(InsideMode, int);
    vtkSetMacro(GenerateUnselectedOutput, vtkTypeBool);
    vtkGetMacro(GenerateUnselectedOutput, vtkTypeBool);
    vtkBooleanMacro(GenerateUnselectedOutput, vtkTypeBool);

    vtkPolyData *GetUnselectedOutput();
    vtkPolyData *GetSelectionEdges();

    enum { InsideSmallestRegion = 0, InsideLargestRegion = 1, InsideClosestPointRegion = 2 };

protected:
    vtkSelectPolyData2();
    ~vtkSelectPolyData2() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    vtkTypeBool GenerateSelectionScalars = 0;
    vtkTypeBool InsideOut = 0;
    bool GeodesicLoop = false;
    bool UseLoopPointsAsEdge = false;
    vtkPoints *Loop = nullptr;
    int InsideMode = InsideSmallestRegion;
    double ClosestPoint[3] = {0, 0, 0};
    vtkTypeBool GenerateUnselectedOutput = 0;

private:
    vtkSelectPolyData2(const vtkSelectPolyData2 &) = delete;
    void operator=(const vtkSelectPolyData2 &) = delete;
};
