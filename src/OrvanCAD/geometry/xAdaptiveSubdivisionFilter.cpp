#include "OrvanCAD/geometry/xAdaptiveSubdivisionFilter.h"
#include "OrvanCAD/geometry/xEdgeSplitPatterns.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkIncrementalPointLocator.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMergePoints.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cstring>
#include <vector>

vtkStandardNewMacro(xAdaptiveSubdivisionFilter);

namespace {
namespace subdivision_detail {

double Distance2(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace subdivision_detail
} // namespace

using namespace subdivision_detail;

xAdaptiveSubdivisionFilter::~xAdaptiveSubdivisionFilter()
{
    SetLocator(nullptr);
}

void xAdaptiveSubdivisionFilter::SetLocator(vtkIncrementalPointLocator *locator)
{
    if (Locator == locator)
        return;
    if (locator)
        locator->Register(this);
    if (Locator)
        Locator->UnRegister(this);
    Locator = locator;
    Modified();
}

vtkMTimeType xAdaptiveSubdivisionFilter::GetMTime()
{
    vtkMTimeType time = vtkPolyDataAlgorithm::GetMTime();
    if (Locator)
        time = std::max(time, Locator->GetMTime());
    return time;
}

int xAdaptiveSubdivisionFilter::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                            vtkInformationVector *outputVector)
{
    vtkPolyData *input = vtkPolyData::GetData(inputVector[0]);
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    if (!input || !output)
        return 1;
    const vtkIdType numPoints = input->GetNumberOfPoints();
    vtkCellArray *polys = input->GetPolys();
    if (numPoints == 0 || !polys || polys->GetNumberOfCells() == 0 || !xTriangleCells::IsTriangleArray(polys))
        return 1;
    xTriangleCells inputTriangles(polys);

    if (!Locator) {
        vtkNew<vtkMergePoints> merge;
        SetLocator(merge);
    }
    vtkNew<vtkPoints> points;
    if (OutputPointsPrecision == 0)
        points->SetDataTypeToFloat();
    else if (OutputPointsPrecision == 1)
        points->SetDataTypeToDouble();
    else
        points->SetDataType(input->GetPoints()->GetDataType());
    Locator->InitPointInsertion(points, input->GetBounds(), numPoints);
    vtkPointData *inPD = input->GetPointData();
    vtkPointData *outPD = output->GetPointData();
    outPD->InterpolateAllocate(inPD, numPoints);
    for (vtkIdType i = 0; i < numPoints; ++i) {
        double p[3];
        input->GetPoint(i, p);
        Locator->InsertNextPoint(p);
        outPD->CopyData(inPD, i, i);
    }

    const double limit2 = MaximumEdgeLength * MaximumEdgeLength;
    const bool interpolatePoints = outPD->GetNumberOfArrays() > 0;
    std::vector<vtkIdType> current(inputTriangles.Data(), inputTriangles.Data() + 3 * inputTriangles.GetNumberOfTriangles());
    vtkSmartPointer<vtkCellData> currentCD = input->GetCellData();
    std::vector<unsigned char> cases;
    for (vtkIdType pass = 0; pass < MaximumNumberOfPasses; ++pass) {
        const vtkIdType count = static_cast<vtkIdType>(current.size() / 3);
        // the cases of this pass, and the size of its result
        cases.assign(static_cast<size_t>(count), 0);
        vtkIdType resultCount = 0, splitEdges = 0;
        bool changed = false;
        for (vtkIdType t = 0; t < count; ++t) {
            double x[3][3];
            for (int k = 0; k < 3; ++k)
                points->GetPoint(current[static_cast<size_t>(3 * t + k)], x[k]);
            int c = 0;
            for (int e = 0; e < 3; ++e)
                if (Distance2(x[e], x[(e + 1) % 3]) > limit2)
                    c |= 1 << e;
            cases[static_cast<size_t>(t)] = static_cast<unsigned char>(c);
            resultCount += xEdgeSplit::kPrimary[c].count;
            splitEdges += (c & 1) + ((c >> 1) & 1) + ((c >> 2) & 1);
            changed = changed || c != 0;
        }
        if (!changed || resultCount > MaximumNumberOfTriangles)
            break; // nothing to split, or the split would pass the triangle limit
        // room for every new midpoint at once (shared edges are counted twice)
        points->Resize(points->GetNumberOfPoints() + splitEdges);
        std::vector<vtkIdType> next;
        next.reserve(static_cast<size_t>(3 * resultCount));
        vtkNew<vtkCellData> nextCD;
        nextCD->CopyAllocate(currentCD, resultCount);
        vtkIdType written = 0;
        const bool copyCells = currentCD->GetNumberOfArrays() > 0;
        for (vtkIdType t = 0; t < count; ++t) {
            const vtkIdType *corners = &current[static_cast<size_t>(3 * t)];
            int c = cases[static_cast<size_t>(t)];
            vtkIdType local[6] = {corners[0], corners[1], corners[2], -1, -1, -1};
            double x[6][3];
            for (int k = 0; k < 3; ++k)
                points->GetPoint(corners[k], x[k]);
            for (int e = 0; e < 3; ++e) {
                if (!(c & (1 << e)))
                    continue;
                const int a = e, b = (e + 1) % 3;
                for (int k = 0; k < 3; ++k)
                    x[3 + e][k] = (x[a][k] + x[b][k]) * 0.5;
                vtkIdType id = -1;
                if (Locator->InsertUniquePoint(x[3 + e], id) && interpolatePoints)
                    outPD->InterpolateEdge(outPD, id, local[a], local[b], 0.5);
                local[3 + e] = id;
            }
            const xEdgeSplit::Pattern &row =
                xEdgeSplit::PatternFor(c, [&](int a, int b) { return Distance2(x[a], x[b]); });
            for (int r = 0; r < row.count; ++r) {
                for (int k = 0; k < 3; ++k)
                    next.push_back(local[row.triangles[r][k]]);
                if (copyCells)
                    nextCD->CopyData(currentCD, t, written++);
            }
        }
        current.swap(next);
        currentCD = nextCD;
    }

    output->SetPoints(points);
    const vtkIdType triangles = static_cast<vtkIdType>(current.size() / 3);
    vtkSmartPointer<vtkCellArray> cells = xNewTriangleCellArray(triangles);
    if (triangles > 0)
        std::memcpy(xTriangleCells(cells).Data(), current.data(), current.size() * sizeof(vtkIdType));
    output->SetPolys(cells);
    output->GetCellData()->ShallowCopy(currentCD);
    outPD->Squeeze();
    Locator->Initialize(); // the locator keeps no reference to the output points
    return 1;
}

void xAdaptiveSubdivisionFilter::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkPolyDataAlgorithm::PrintSelf(os, indent);
    os << indent << "Maximum Edge Length: " << MaximumEdgeLength << "\n";
    os << indent << "Maximum Triangle Area: " << MaximumTriangleArea << "\n";
    os << indent << "Maximum Number Of Triangles: " << MaximumNumberOfTriangles << "\n";
    os << indent << "Maximum Number Of Passes: " << MaximumNumberOfPasses << "\n";
    if (Locator)
        os << indent << "Locator: " << Locator << "\n";
    else
        os << indent << "Locator: (none)\n";
    os << indent << "Precision of the output points: " << OutputPointsPrecision << "\n";
}
