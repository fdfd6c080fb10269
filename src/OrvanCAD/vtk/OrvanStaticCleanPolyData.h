// The program's static cleaning filter for polygonal meshes (namespace orvan, apart from
// the toolkit's class of the same name).
//
// Merges coincident points (exactly, or within Tolerance times the input's diagonal, or
// within AbsoluteTolerance when ToleranceIsAbsolute is on) through an owned
// vtkStaticPointLocator3, numbers the survivors densely in input order, rewrites every
// cell onto the new ids dropping consecutive repeats (and a polygon's closing repeat),
// and turns degenerate cells into cells of lower dimension as the Convert flags allow:
// strip -> polygon -> line -> vertex. Output cells are numbered vertices first, then
// lines, polygons and strips, each carrying its input cell's data.
//
// The merge and the copy of coordinates and point data run in parallel; each output
// point is written once, from its surviving input point (the lowest id of its group
// for an exact merge). Integer point-data arrays leave as float arrays. One update at a
// time per instance (the locator is part of its state).
#pragma once

#include <vtkPolyDataAlgorithm.h>

class vtkStaticPointLocator3;

namespace orvan {

class vtkStaticCleanPolyData : public vtkPolyDataAlgorithm
{
public:
    static vtkStaticCleanPolyData *New();
    vtkTypeMacro(vtkStaticCleanPolyData, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkSetMacro(ToleranceIsAbsolute, vtkTypeBool);
    vtkBooleanMacro(ToleranceIsAbsolute, vtkTypeBool);
    vtkGetMacro(ToleranceIsAbsolute, vtkTypeBool);
    vtkSetClampMacro(Tolerance, double, 0.0, 1.0);
    vtkGetMacro(Tolerance, double);
    vtkSetClampMacro(AbsoluteTolerance, double, 0.0, 1e299);
    vtkGetMacro(AbsoluteTolerance, double);
    vtkSetMacro(ConvertLinesToPoints, vtkTypeBool);
    vtkBooleanMacro(ConvertLinesToPoints, vtkTypeBool);
    vtkGetMacro(ConvertLinesToPoints, vtkTypeBool);
    vtkSetMacro(ConvertPolysToLines, vtkTypeBool);
    vtkBooleanMacro(ConvertPolysToLines, vtkTypeBool);
    vtkGetMacro(ConvertPolysToLines, vtkTypeBool);
    vtkSetMacro(ConvertStripsToPolys, vtkTypeBool);
    vtkBooleanMacro(ConvertStripsToPolys, vtkTypeBool);
    vtkGetMacro(ConvertStripsToPolys, vtkTypeBool);
    vtkSetMacro(PieceInvariant, vtkTypeBool);
    vtkGetMacro(PieceInvariant, vtkTypeBool);
    vtkBooleanMacro(PieceInvariant, vtkTypeBool);
    // 0 float, 1 double, 2 the input points' type.
    vtkSetMacro(OutputPointsPrecision, int);
    vtkGetMacro(OutputPointsPrecision, int);

    vtkMTimeType GetMTime() override;

protected:
    vtkStaticCleanPolyData();
    ~vtkStaticCleanPolyData() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int RequestUpdateExtent(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    double Tolerance = 0.0;
    double AbsoluteTolerance = 1.0;
    vtkTypeBool ConvertLinesToPoints = 1;
    vtkTypeBool ConvertPolysToLines = 1;
    vtkTypeBool ConvertStripsToPolys = 1;
    vtkTypeBool ToleranceIsAbsolute = 0;
    vtkStaticPointLocator3 *Locator = nullptr;
    vtkTypeBool PieceInvariant = 1;
    int OutputPointsPrecision = 2;

private:
    vtkStaticCleanPolyData(const vtkStaticCleanPolyData &) = delete;
    void operator=(const vtkStaticCleanPolyData &) = delete;
};

} // namespace orvan
