// vtkCutter2: cuts a data set with an implicit function at one or more contour values
// (by default the single value 0, the function's zero set) into lines or surfaces.
//
// Polygonal data and other point sets ("data-set path"): the function is evaluated at
// every point in parallel (EvaluateFunction: the function's own transform is not applied
// on this path) and the cells are contoured with merged points. SortBy 1 (SortByCell,
// default) gives the output grouped by contour value, in cell order within a value; it
// reads triangle meshes with float points straight from their arrays and other input
// through the data set's cells. SortBy 0 (SortByValue) contours cells of dimension 1, 2, 3
// in three passes, each cell at every value. Unstructured grids, structured grids,
// rectilinear grids and images go through FunctionValue (transform applied) and VTK's
// contouring: images with one value through the synchronized-templates cutter, with
// several through a "cutScalars" array.
//
// Errors: "No cut function specified" (run fails), "Unknown cell type " and the type
// (the cell is skipped). Thread safety: one Update at a time per cutter.
#pragma once

#include <vtkContourValues.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>

class vtkDataSet;
class vtkGridSynchronizedTemplates3D;
class vtkImplicitFunction;
class vtkIncrementalPointLocator;
class vtkRectilinearSynchronizedTemplates;
class vtkSynchronizedTemplates3D;
class vtkSynchronizedTemplatesCutter3D;

class vtkCutter2 : public vtkPolyDataAlgorithm
{
public:
    static vtkCutter2 *New();
    vtkTypeMacro(vtkCutter2, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    virtual void SetCutFunction(vtkImplicitFunction *function);
    vtkGetObjectMacro(CutFunction, vtkImplicitFunction);
    vtkSetMacro(GenerateCutScalars, vtkTypeBool);
    vtkGetMacro(GenerateCutScalars, vtkTypeBool);
    vtkBooleanMacro(GenerateCutScalars, vtkTypeBool);
    vtkSetMacro(GenerateTriangles, vtkTypeBool);
    vtkGetMacro(GenerateTriangles, vtkTypeBool);
    vtkBooleanMacro(GenerateTriangles, vtkTypeBool);
    vtkGetObjectMacro(Locator, vtkIncrementalPointLocator);
    vtkSetClampMacro(SortBy, int, 0, 1);
    vtkGetMacro(SortBy, int);
    vtkSetClampMacro(OutputPointsPrecision, int, 0, 2);
    vtkGetMacro(OutputPointsPrecision, int);

    // The contour values (one value, 0, by default).
    vtkContourValues *GetContourValues() { return ContourValues; }
    void SetValue(int i, double value) { ContourValues->SetValue(i, value); }
    void SetNumberOfContours(int n) { ContourValues->SetNumberOfContours(n); }

    vtkMTimeType GetMTime() override;

protected:
    vtkCutter2();
    ~vtkCutter2() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int RequestUpdateExtent(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int FillInputPortInformation(int port, vtkInformation *info) override;

    vtkImplicitFunction *CutFunction = nullptr;
    vtkTypeBool GenerateTriangles = 1;
    vtkSmartPointer<vtkSynchronizedTemplates3D> SynchronizedTemplates3D;
    vtkSmartPointer<vtkSynchronizedTemplatesCutter3D> SynchronizedTemplatesCutter3D;
    vtkSmartPointer<vtkGridSynchronizedTemplates3D> GridSynchronizedTemplates;
    vtkSmartPointer<vtkRectilinearSynchronizedTemplates> RectilinearSynchronizedTemplates;
    vtkIncrementalPointLocator *Locator = nullptr;
    int SortBy = 1;
    vtkSmartPointer<vtkContourValues> ContourValues;
    vtkTypeBool GenerateCutScalars = 0;
    int OutputPointsPrecision = 2;

private:
    void DataSetCutter(vtkDataSet *input, vtkPolyData *output, bool unstructured);
    void StructuredGridCutter(vtkDataSet *input, vtkPolyData *output);
    void RectilinearGridCutter(vtkDataSet *input, vtkPolyData *output);
    void ImageCutter(vtkDataSet *input, vtkPolyData *output, vtkInformation *request, vtkInformationVector **inInfo,
                     vtkInformationVector *outInfo);

    vtkCutter2(const vtkCutter2 &) = delete;
    void operator=(const vtkCutter2 &) = delete;
};
