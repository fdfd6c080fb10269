#include "OrvanCAD/vtk/vtkCutter2.h"

#include "OrvanCAD/vtk/xCutFunctionEvaluation.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellIterator.h>
#include <vtkContourHelper.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkGridSynchronizedTemplates3D.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkImplicitFunction.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkRectilinearSynchronizedTemplates.h>
#include <vtkMergePoints.h>
#include <vtkSMPTools.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkStructuredGrid.h>
#include <vtkSynchronizedTemplates3D.h>
#include <vtkSynchronizedTemplatesCutter3D.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkCutter2);

namespace {

// Dimension of the toolkit's cell types 0..67 as the passes of SortByValue count them.
int CellTypeDimension(int type)
{
    switch (type) {
    case 0: case 1: case 2:
        return 0;
    case 3: case 4: case 21: case 35: case 51: case 60:
        return 1;
    case 5: case 6: case 7: case 8: case 9: case 22: case 23: case 28: case 30: case 34: case 52: case 53:
    case 54: case 61: case 62: case 63:
        return 2;
    default:
        return 3;
    }
}

} // namespace

vtkCutter2::vtkCutter2()
{
    SynchronizedTemplates3D = vtkSmartPointer<vtkSynchronizedTemplates3D>::New();
    SynchronizedTemplatesCutter3D = vtkSmartPointer<vtkSynchronizedTemplatesCutter3D>::New();
    GridSynchronizedTemplates = vtkSmartPointer<vtkGridSynchronizedTemplates3D>::New();
    RectilinearSynchronizedTemplates = vtkSmartPointer<vtkRectilinearSynchronizedTemplates>::New();
    ContourValues = vtkSmartPointer<vtkContourValues>::New();
    ContourValues->SetValue(0, 0.0);
}

vtkCutter2::~vtkCutter2()
{
    SetCutFunction(nullptr);
    if (Locator)
        Locator->UnRegister(this);
}

void vtkCutter2::SetCutFunction(vtkImplicitFunction *function)
{
    vtkSetObjectBodyMacro(CutFunction, vtkImplicitFunction, function);
}

vtkMTimeType vtkCutter2::GetMTime()
{
    vtkMTimeType t = std::max(this->Superclass::GetMTime(), ContourValues->GetMTime());
    if (CutFunction)
        t = std::max(t, CutFunction->GetMTime());
    return t;
}

int vtkCutter2::RequestUpdateExtent(vtkInformation *, vtkInformationVector **inInfo, vtkInformationVector *)
{
    inInfo[0]->GetInformationObject(0)->Set(vtkStreamingDemandDrivenPipeline::EXACT_EXTENT(), 1);
    return 1;
}

int vtkCutter2::FillInputPortInformation(int, vtkInformation *info)
{
    info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataSet");
    return 1;
}

int vtkCutter2::RequestData(vtkInformation *request, vtkInformationVector **inInfo, vtkInformationVector *outInfo)
{
    if (!CutFunction) {
        vtkErrorMacro(<< "No cut function specified");
        return 0;
    }
    vtkDataSet *input = vtkDataSet::GetData(inInfo[0], 0);
    vtkPolyData *output = vtkPolyData::GetData(outInfo, 0);
    if (!input || !output)
        return 0;
    if (input->GetNumberOfPoints() < 1 || ContourValues->GetNumberOfContours() < 1)
        return 1;
    const int type = input->GetDataObjectType();
    if ((type == VTK_STRUCTURED_POINTS || type == VTK_IMAGE_DATA) && input->GetNumberOfCells() > 0 &&
        input->GetCell(0)->GetCellDimension() >= 3) {
        ImageCutter(input, output, request, inInfo, outInfo);
    } else if (type == VTK_STRUCTURED_GRID && input->GetNumberOfCells() > 0) {
        auto *grid = vtkStructuredGrid::SafeDownCast(input);
        vtkIdType test = 0;
        if (grid->HasAnyBlankCells())
            for (vtkIdType c = 0; c < grid->GetNumberOfCells(); ++c)
                if (grid->IsCellVisible(c)) {
                    test = c;
                    break;
                }
        if (input->GetCell(test)->GetCellDimension() >= 3)
            StructuredGridCutter(input, output);
        else
            DataSetCutter(input, output, false);
    } else if (type == VTK_RECTILINEAR_GRID && vtkRectilinearGrid::SafeDownCast(input)->GetDataDimension() == 3) {
        RectilinearGridCutter(input, output);
    } else if (type == VTK_UNSTRUCTURED_GRID || type == VTK_UNSTRUCTURED_GRID_BASE) {
        DataSetCutter(input, output, true);
    } else {
        DataSetCutter(input, output, false);
    }
    return 1;
}

void vtkCutter2::DataSetCutter(vtkDataSet *input, vtkPolyData *output, bool unstructured)
{
    const vtkIdType numCells = input->GetNumberOfCells(), numPts = input->GetNumberOfPoints();
    const int numValues = ContourValues->GetNumberOfContours();
    const double *values = ContourValues->GetValues();
    vtkIdType est = static_cast<vtkIdType>(std::pow(static_cast<double>(numCells), 0.75)) * numValues;
    est = std::max<vtkIdType>(1024, est / 1024 * 1024);

    vtkNew<vtkPoints> newPts;
    auto *pointSet = vtkPointSet::SafeDownCast(input);
    if (OutputPointsPrecision == 0)
        newPts->SetDataTypeToFloat();
    else if (OutputPointsPrecision == 1)
        newPts->SetDataTypeToDouble();
    else
        newPts->SetDataType(pointSet && pointSet->GetPoints() ? pointSet->GetPoints()->GetDataType() : VTK_FLOAT);
    newPts->Allocate(est, est / 2);
    vtkNew<vtkCellArray> newVerts, newLines, newPolys;
    newVerts->AllocateEstimate(est, 1);
    newLines->AllocateEstimate(est, 2);
    newPolys->AllocateEstimate(est, 4);

    vtkNew<vtkDoubleArray> cutScalars;
    cutScalars->SetNumberOfTuples(numPts);
    vtkPointData *inPD = input->GetPointData();
    vtkSmartPointer<vtkPointData> scalarPD;
    if (GenerateCutScalars) {
        scalarPD = vtkSmartPointer<vtkPointData>::New();
        scalarPD->ShallowCopy(inPD);
        scalarPD->SetScalars(cutScalars);
        inPD = scalarPD;
    }
    vtkCellData *inCD = input->GetCellData();
    vtkPointData *outPD = output->GetPointData();
    vtkCellData *outCD = output->GetCellData();
    outPD->InterpolateAllocate(inPD, est, est / 2);
    outCD->CopyAllocate(inCD, est, est / 2);
    if (!Locator) {
        Locator = vtkMergePoints::New();
        Locator->Register(this);
        Locator->Delete();
    }
    Locator->InitPointInsertion(newPts, input->GetBounds());

    // Function values: in parallel on the data-set path (no transform), FunctionValue
    // (with the transform) on the unstructured path.
    double *cut = cutScalars->GetPointer(0);
    const float *floatPts = nullptr;
    if (pointSet && pointSet->GetPoints())
        if (auto *f = vtkFloatArray::FastDownCast(pointSet->GetPoints()->GetData()))
            floatPts = f->GetPointer(0);
    if (unstructured) {
        double x[3];
        for (vtkIdType i = 0; i < numPts; ++i) {
            input->GetPoint(i, x);
            cut[i] = CutFunction->FunctionValue(x);
        }
    } else if (floatPts) {
        EvaluateCutFunctionParallel(floatPts, cut, numPts, CutFunction);
    } else {
        input->GetPoint(0, cut); // builds what GetPoint needs before the threads read
        vtkImplicitFunction *function = CutFunction;
        vtkSMPTools::For(0, numPts, [=](vtkIdType b, vtkIdType e) {
            double x[3];
            for (vtkIdType i = b; i < e; ++i) {
                input->GetPoint(i, x);
                cut[i] = function->EvaluateFunction(x);
            }
        });
    }

    vtkContourHelper helper(Locator, newVerts, newLines, newPolys, inPD, inCD, outPD, outCD, static_cast<int>(est),
                            GenerateTriangles != 0);
    vtkNew<vtkGenericCell> cell;
    vtkNew<vtkDoubleArray> cellScalars;
    cellScalars->Allocate(512);
    vtkNew<vtkIdList> ids;
    auto range = [&](vtkIdType c, double &lo, double &hi) {
        input->GetCellPoints(c, ids);
        lo = 1e300;
        hi = -1e300;
        for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) {
            lo = std::min(lo, cut[ids->GetId(k)]);
            hi = std::max(hi, cut[ids->GetId(k)]);
        }
    };
    auto fetch = [&](vtkIdType c) {
        input->GetCell(c, cell);
        const vtkIdType n = cell->GetNumberOfPoints();
        cellScalars->SetNumberOfTuples(n);
        for (vtkIdType k = 0; k < n; ++k)
            cellScalars->SetValue(k, cut[cell->GetPointId(k)]);
    };
    const vtkIdType numCuts = static_cast<vtkIdType>(numValues) * numCells;
    const vtkIdType progressInterval = numCuts / 20 + 1;
    vtkIdType cutCount = 0;
    bool aborted = false;
    auto countCut = [&]() {
        if (++cutCount % progressInterval == 0) {
            this->UpdateProgress(static_cast<double>(cutCount) / numCuts);
            aborted = this->GetAbortExecute() != 0;
        }
    };

    auto *poly = vtkPolyData::SafeDownCast(input);
    if (SortBy == 1) {
        const bool triangles = !unstructured && poly && floatPts && poly->GetNumberOfPolys() == numCells &&
                               xTriangleCells::IsTriangleArray(poly->GetPolys());
        if (triangles) {
            const vtkIdType *tri = xTriangleCells(poly->GetPolys()).Data();
            cell->SetCellTypeToTriangle();
            cellScalars->SetNumberOfTuples(3);
            for (int v = 0; v < numValues; ++v)
                for (vtkIdType c = 0; c < numCells; ++c) {
                    const vtkIdType *t = tri + 3 * c;
                    for (int k = 0; k < 3; ++k) {
                        const float *p = floatPts + 3 * t[k];
                        cell->Points->SetPoint(k, p[0], p[1], p[2]);
                        cell->PointIds->SetId(k, t[k]);
                        cellScalars->SetValue(k, cut[t[k]]);
                    }
                    helper.Contour(cell, values[v], cellScalars, c);
                }
        } else {
            for (int v = 0; v < numValues && !aborted; ++v)
                for (vtkIdType c = 0; c < numCells && !aborted; ++c) {
                    if (unstructured)
                        countCut();
                    double lo, hi;
                    range(c, lo, hi);
                    if (values[v] < lo || values[v] > hi)
                        continue;
                    fetch(c);
                    helper.Contour(cell, values[v], cellScalars, c);
                }
        }
    } else {
        for (int dimension = 1; dimension <= 3 && !aborted; ++dimension)
            for (vtkIdType c = 0; c < numCells && !aborted; ++c) {
                const int type = input->GetCellType(c);
                if (type >= 68) {
                    if (dimension == 1)
                        vtkErrorMacro(<< "Unknown cell type " << type);
                    continue;
                }
                if (CellTypeDimension(type) != dimension)
                    continue;
                if (dimension == 3)
                    for (int v = 0; v < numValues; ++v)
                        countCut();
                if (unstructured) {
                    double lo, hi;
                    range(c, lo, hi);
                    bool any = false;
                    for (int v = 0; v < numValues && !any; ++v)
                        any = values[v] >= lo && values[v] <= hi;
                    if (!any)
                        continue;
                }
                fetch(c);
                for (int v = 0; v < numValues; ++v)
                    helper.Contour(cell, values[v], cellScalars, c);
            }
    }

    output->SetPoints(newPts);
    if (newVerts->GetNumberOfCells())
        output->SetVerts(newVerts);
    if (newLines->GetNumberOfCells())
        output->SetLines(newLines);
    if (newPolys->GetNumberOfCells())
        output->SetPolys(newPolys);
    Locator->Initialize();
    output->Squeeze();
}

namespace {

// The function's value at every point of a grid, as a float array "cutScalars".
vtkSmartPointer<vtkFloatArray> CutScalars(vtkDataSet *input, vtkImplicitFunction *function)
{
    auto scalars = vtkSmartPointer<vtkFloatArray>::New();
    scalars->SetName("cutScalars");
    const vtkIdType n = input->GetNumberOfPoints();
    scalars->SetNumberOfTuples(n);
    // Point sets whose coordinates are a plain array are read in their own value type.
    auto *pointSet = vtkPointSet::SafeDownCast(input);
    vtkPoints *points = pointSet ? pointSet->GetPoints() : nullptr;
    if (points && points->GetDataType() != VTK_CHAR && EvaluateCutFunctionAtPoints(points->GetData(), function, scalars))
        return scalars;
    double x[3];
    for (vtkIdType i = 0; i < n; ++i) {
        input->GetPoint(i, x);
        scalars->SetValue(i, static_cast<float>(function->FunctionValue(x)));
    }
    return scalars;
}

template <class Grid> vtkSmartPointer<Grid> WithCutScalars(vtkDataSet *input, vtkFloatArray *scalars, bool active)
{
    auto copy = vtkSmartPointer<Grid>::New();
    copy->ShallowCopy(input);
    if (active)
        copy->GetPointData()->SetScalars(scalars);
    else
        copy->GetPointData()->AddArray(scalars);
    return copy;
}

} // namespace

namespace {

// Runs a grid contour filter on a copy of the grid that carries "cutScalars".
template <class Grid, class Contour>
void ContourGrid(Contour *contour, vtkDataSet *input, vtkImplicitFunction *function, vtkContourValues *values,
                 bool activeScalars, vtkTypeBool triangles, vtkPolyData *output)
{
    vtkSmartPointer<vtkFloatArray> scalars = CutScalars(input, function);
    auto copy = WithCutScalars<Grid>(input, scalars, activeScalars);
    contour->SetNumberOfContours(values->GetNumberOfContours());
    for (int v = 0; v < values->GetNumberOfContours(); ++v)
        contour->SetValue(v, values->GetValue(v));
    contour->SetGenerateTriangles(triangles);
    contour->SetInputArrayToProcess(0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, "cutScalars");
    contour->ComputeScalarsOff();
    contour->ComputeNormalsOff();
    contour->SetInputData(copy);
    contour->Update();
    output->ShallowCopy(contour->GetOutput());
}

} // namespace

void vtkCutter2::StructuredGridCutter(vtkDataSet *input, vtkPolyData *output)
{
    GridSynchronizedTemplates->SetDebug(this->GetDebug());
    GridSynchronizedTemplates->SetOutputPointsPrecision(OutputPointsPrecision);
    ContourGrid<vtkStructuredGrid>(GridSynchronizedTemplates.Get(), input, CutFunction, ContourValues,
                                   GenerateCutScalars != 0, GenerateTriangles, output);
}

void vtkCutter2::RectilinearGridCutter(vtkDataSet *input, vtkPolyData *output)
{
    ContourGrid<vtkRectilinearGrid>(RectilinearSynchronizedTemplates.Get(), input, CutFunction, ContourValues,
                                    GenerateCutScalars != 0, GenerateTriangles, output);
}

void vtkCutter2::ImageCutter(vtkDataSet *input, vtkPolyData *output, vtkInformation *request,
                             vtkInformationVector **inInfo, vtkInformationVector *outInfo)
{
    if (ContourValues->GetNumberOfContours() == 1) {
        vtkSynchronizedTemplatesCutter3D *cutter = SynchronizedTemplatesCutter3D;
        cutter->SetCutFunction(CutFunction);
        cutter->SetValue(0, ContourValues->GetValue(0));
        cutter->SetGenerateTriangles(GenerateTriangles);
        cutter->ProcessRequest(request, inInfo, outInfo);
        return;
    }
    vtkSmartPointer<vtkFloatArray> scalars = CutScalars(input, CutFunction);
    auto copy = WithCutScalars<vtkImageData>(input, scalars, GenerateCutScalars != 0);
    vtkSynchronizedTemplates3D *contour = SynchronizedTemplates3D;
    contour->SetInputData(copy);
    contour->SetInputArrayToProcess(0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, "cutScalars");
    contour->SetNumberOfContours(ContourValues->GetNumberOfContours());
    for (int v = 0; v < ContourValues->GetNumberOfContours(); ++v)
        contour->SetValue(v, ContourValues->GetValue(v));
    contour->ComputeScalarsOff();
    contour->ComputeNormalsOff();
    contour->SetGenerateTriangles(GenerateTriangles);
    contour->Update();
    output->CopyStructure(contour->GetOutput());
    output->GetPointData()->ShallowCopy(contour->GetOutput()->GetPointData());
    output->GetCellData()->ShallowCopy(contour->GetOutput()->GetCellData());
}

void vtkCutter2::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Cut Function: " << CutFunction << "\n";
    os << indent << "Sort By: " << (SortBy ? "SortByCell" : "SortByValue") << "\n";
    if (Locator)
        os << indent << "Locator: " << Locator << "\n";
    else
        os << indent << "Locator: (none)\n";
    ContourValues->PrintSelf(os, indent.GetNextIndent());
    os << indent << "Generate Cut Scalars: " << (GenerateCutScalars ? "On\n" : "Off\n");
    os << indent << "Precision of the output points: " << OutputPointsPrecision << "\n";
}
