#include "OrvanCAD/vtk/OrvanPlaneCutter.h"

#include "OrvanCAD/vtk/OrvanSphereTree.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkAbstractTransform.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCompositeDataIterator.h>
#include <vtkCompositeDataSet.h>
#include <vtkDataObjectTree.h>
#include <vtkDoubleArray.h>
#include <vtkElevationFilter.h>
#include <vtkFieldData.h>
#include <vtkFlyingEdgesPlaneCutter.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkMultiPieceDataSet.h>
#include <vtkNonMergingPointLocator.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPThreadLocal.h>
#include <vtkSMPTools.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvan {
namespace plane_cutter_detail {

// What one worker writes: its own output piece and the objects that fill it.
struct PlaneCutterLocal {
    vtkSmartPointer<vtkPolyData> Output;
    vtkSmartPointer<vtkNonMergingPointLocator> Locator;
    vtkSmartPointer<vtkGenericCell> Cell;
    vtkSmartPointer<vtkDoubleArray> CellScalars;
    vtkSmartPointer<vtkCellArray> Verts, Lines, Polys;
    bool Initialized = false;
};

// Cuts the cells of a polygonal mesh. Triangle meshes with float points are read from
// their arrays; other polygonal data through the data set's cells (surface cells only).
struct PolyDataFunctor {
    vtkPolyData *Input;
    const double *Origin;
    const double *Normal;
    const unsigned char *Selected; // tree answer, or null
    std::vector<signed char> Sides; // without a tree: side of every point
    bool Interpolate;
    const vtkIdType *Triangles = nullptr;
    const float *Points = nullptr;
    vtkIdType Estimate = 1024;
    vtkSMPThreadLocal<PlaneCutterLocal> Local;

    PolyDataFunctor(vtkPolyData *input, const double *origin, const double *normal, const unsigned char *selected,
                    bool interpolate)
        : Input(input), Origin(origin), Normal(normal), Selected(selected), Interpolate(interpolate)
    {
        const vtkIdType numCells = input->GetNumberOfCells();
        if (input->GetNumberOfPolys() == numCells && xTriangleCells::IsTriangleArray(input->GetPolys()))
            if (auto *f = vtkFloatArray::FastDownCast(input->GetPoints()->GetData())) {
                Triangles = xTriangleCells(input->GetPolys()).Data();
                Points = f->GetPointer(0);
            }
        if (!Triangles && input->NeedToBuildCells())
            input->BuildCells(); // before the workers read cells
        const vtkIdType e = static_cast<vtkIdType>(std::sqrt(static_cast<double>(numCells))) / 1024 * 1024;
        Estimate = std::max<vtkIdType>(1024, e);
        if (!Selected) {
            const vtkIdType n = input->GetNumberOfPoints();
            Sides.resize(static_cast<size_t>(n));
            signed char *sides = Sides.data();
            vtkSMPTools::For(0, n, [this, sides](vtkIdType b, vtkIdType e2) {
                double p[3];
                for (vtkIdType i = b; i < e2; ++i) {
                    Input->GetPoint(i, p);
                    const double v = Value(p);
                    sides[i] = static_cast<signed char>(v > 0.0 ? 1 : (v < 0.0 ? -1 : 0));
                }
            });
        }
    }

    double Value(const double p[3]) const
    {
        return (p[0] - Origin[0]) * Normal[0] + (p[1] - Origin[1]) * Normal[1] + (p[2] - Origin[2]) * Normal[2];
    }

    void Initialize()
    {
        PlaneCutterLocal &d = Local.Local();
        d.Initialized = true;
        d.Output = vtkSmartPointer<vtkPolyData>::New();
        d.Locator = vtkSmartPointer<vtkNonMergingPointLocator>::New();
        vtkNew<vtkPoints> pts;
        pts->SetDataTypeToFloat();
        pts->Allocate(Estimate, Estimate);
        d.Output->SetPoints(pts);
        const double bounds[6] = {-1e38, 1e38, -1e38, 1e38, -1e38, 1e38};
        d.Locator->InitPointInsertion(pts, bounds, Estimate);
        d.Verts = vtkSmartPointer<vtkCellArray>::New();
        d.Lines = vtkSmartPointer<vtkCellArray>::New();
        d.Polys = vtkSmartPointer<vtkCellArray>::New();
        d.Verts->AllocateEstimate(Estimate, 1);
        d.Lines->AllocateEstimate(Estimate, 2);
        d.Polys->AllocateEstimate(Estimate, 3);
        d.Output->SetVerts(d.Verts);
        d.Output->SetLines(d.Lines);
        d.Output->SetPolys(d.Polys);
        d.CellScalars = vtkSmartPointer<vtkDoubleArray>::New();
        d.CellScalars->SetNumberOfComponents(1);
        d.CellScalars->Allocate(512, 1000);
        d.Cell = vtkSmartPointer<vtkGenericCell>::New();
        if (Triangles)
            d.Cell->SetCellTypeToTriangle();
        if (Interpolate) {
            d.Output->GetPointData()->InterpolateAllocate(Input->GetPointData(), Estimate, Estimate);
            d.Output->GetCellData()->CopyAllocate(Input->GetCellData(), Estimate, Estimate);
        }
    }

    bool Crosses(vtkIdType c, const vtkIdType *ids, vtkIdType npts) const
    {
        if (Selected)
            return Selected[c] != 0;
        const signed char s0 = Sides[ids[0]];
        if (s0 == 0)
            return true;
        for (vtkIdType k = 1; k < npts; ++k)
            if (Sides[ids[k]] != s0)
                return true;
        return false;
    }

    void operator()(vtkIdType begin, vtkIdType end)
    {
        PlaneCutterLocal &d = Local.Local();
        vtkGenericCell *cell = d.Cell;
        vtkDoubleArray *scalars = d.CellScalars;
        vtkPointData *inPd = Interpolate ? Input->GetPointData() : nullptr;
        vtkPointData *outPd = Interpolate ? d.Output->GetPointData() : nullptr;
        vtkCellData *inCd = Interpolate ? Input->GetCellData() : nullptr;
        vtkCellData *outCd = Interpolate ? d.Output->GetCellData() : nullptr;
        for (vtkIdType c = begin; c < end; ++c) {
            if (Triangles) {
                const vtkIdType *t = Triangles + 3 * c;
                if (!Crosses(c, t, 3))
                    continue;
                scalars->SetNumberOfTuples(3);
                for (int k = 0; k < 3; ++k) {
                    const float *p = Points + 3 * t[k];
                    const double x[3] = {p[0], p[1], p[2]};
                    cell->Points->SetPoint(k, x);
                    cell->PointIds->SetId(k, t[k]);
                    scalars->SetValue(k, Value(x));
                }
                cell->Points->Modified();
            } else {
                // Surface cells only: vertices and lines have no section of their own.
                const int type = Input->GetCellType(c);
                if (type == VTK_EMPTY_CELL || type == VTK_VERTEX || type == VTK_POLY_VERTEX || type == VTK_LINE ||
                    type == VTK_POLY_LINE)
                    continue;
                Input->GetCell(c, cell);
                const vtkIdType npts = cell->GetNumberOfPoints();
                const vtkIdType *ids = cell->PointIds->GetPointer(0);
                if (npts < 3 || (!Selected && !Crosses(c, ids, npts)) || (Selected && !Selected[c]))
                    continue;
                scalars->SetNumberOfTuples(npts);
                double x[3];
                for (vtkIdType k = 0; k < npts; ++k) {
                    cell->Points->GetPoint(k, x);
                    scalars->SetValue(k, Value(x));
                }
            }
            cell->Contour(0.0, scalars, d.Locator, d.Verts, d.Lines, d.Polys, inPd, outPd, inCd, c, outCd);
        }
    }

    void Reduce() {}
};

} // namespace plane_cutter_detail

using namespace plane_cutter_detail;

vtkStandardNewMacro(vtkPlaneCutter);

vtkPlaneCutter::vtkPlaneCutter()
{
    Plane = vtkPlane::New();
}

vtkPlaneCutter::~vtkPlaneCutter()
{
    SetPlane(nullptr);
}

void vtkPlaneCutter::SetPlane(vtkPlane *plane)
{
    vtkSetObjectBodyMacro(Plane, vtkPlane, plane);
}

vtkMTimeType vtkPlaneCutter::GetMTime()
{
    vtkMTimeType t = this->Superclass::GetMTime();
    if (Plane)
        t = std::max(t, Plane->GetMTime());
    return t;
}

void vtkPlaneCutter::ClearSphereTrees()
{
    SphereTrees.clear();
}

vtkSphereTree *vtkPlaneCutter::TreeAt(size_t index)
{
    while (SphereTrees.size() <= index)
        SphereTrees.push_back(vtkSmartPointer<vtkSphereTree>::New());
    return SphereTrees[index];
}

vtkTypeBool vtkPlaneCutter::ProcessRequest(vtkInformation *request, vtkInformationVector **inInfo,
                                           vtkInformationVector *outInfo)
{
    if (request->Has(vtkDemandDrivenPipeline::REQUEST_DATA_OBJECT()))
        return RequestDataObject(request, inInfo, outInfo);
    return this->Superclass::ProcessRequest(request, inInfo, outInfo);
}

int vtkPlaneCutter::RequestDataObject(vtkInformation *, vtkInformationVector **, vtkInformationVector *outInfo)
{
    vtkInformation *info = outInfo->GetInformationObject(0);
    if (!vtkMultiBlockDataSet::SafeDownCast(info->Get(vtkDataObject::DATA_OBJECT()))) {
        vtkNew<vtkMultiBlockDataSet> output;
        info->Set(vtkDataObject::DATA_OBJECT(), output);
    }
    return 1;
}

int vtkPlaneCutter::RequestUpdateExtent(vtkInformation *, vtkInformationVector **inInfo, vtkInformationVector *)
{
    inInfo[0]->GetInformationObject(0)->Set(vtkStreamingDemandDrivenPipeline::EXACT_EXTENT(), 1);
    return 1;
}

int vtkPlaneCutter::FillInputPortInformation(int, vtkInformation *info)
{
    info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataObject");
    return 1;
}

int vtkPlaneCutter::FillOutputPortInformation(int, vtkInformation *info)
{
    info->Set(vtkDataObject::DATA_TYPE_NAME(), "vtkDataObject");
    return 1;
}

int vtkPlaneCutter::RequestData(vtkInformation *, vtkInformationVector **inInfo, vtkInformationVector *outInfo)
{
    if (SkipExecution)
        return 0;
    vtkDataObject *input = vtkDataObject::GetData(inInfo[0], 0);
    auto *output = vtkMultiBlockDataSet::GetData(outInfo, 0);
    if (!output)
        return 0;
    if (auto *ds = vtkDataSet::SafeDownCast(input)) {
        vtkNew<vtkMultiPieceDataSet> pieces;
        output->SetNumberOfBlocks(1);
        output->SetBlock(0, pieces);
        return ExecuteDataSet(ds, BuildTree ? TreeAt(0) : nullptr, pieces);
    }
    if (auto *composite = vtkDataObjectTree::SafeDownCast(input)) {
        output->CopyStructure(composite);
        vtkSmartPointer<vtkCompositeDataIterator> it;
        it.TakeReference(composite->NewIterator());
        it->SkipEmptyNodesOn();
        int result = 0;
        size_t leaf = 0;
        for (it->InitTraversal(); !it->IsDoneWithTraversal(); it->GoToNextItem()) {
            vtkNew<vtkMultiPieceDataSet> pieces;
            vtkSphereTree *tree = BuildTree ? TreeAt(leaf++) : nullptr;
            result += ExecuteDataSet(vtkDataSet::SafeDownCast(it->GetCurrentDataObject()), tree, pieces);
            output->SetDataSet(it, pieces);
        }
        return result;
    }
    vtkErrorMacro(<< "Unrecognized input type :" << (input ? input->GetClassName() : "(none)"));
    return 0;
}

namespace plane_cutter_detail {

void ResetPieces(vtkMultiPieceDataSet *output)
{
    const int n = std::max(1, vtkSMPTools::GetEstimatedNumberOfThreads());
    output->SetNumberOfPieces(n);
    for (int i = 0; i < n; ++i) {
        vtkNew<vtkPolyData> piece;
        output->SetPiece(i, piece);
    }
}

} // namespace plane_cutter_detail

int vtkPlaneCutter::ExecuteDataSet(vtkDataSet *input, vtkSphereTree *tree, vtkMultiPieceDataSet *output)
{
    if (!Plane || !output)
        return 0;
    if (!input || input->GetNumberOfCells() < 1 || input->GetNumberOfPoints() < 1) {
        ResetPieces(output);
        return 1;
    }
    double origin[3], normal[3];
    Plane->GetOrigin(origin);
    Plane->GetNormal(normal);
    const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (len != 0.0)
        for (double &v : normal)
            v /= len;
    if (vtkAbstractTransform *t = Plane->GetTransform()) {
        // Selection, sides and scalars all use the mapped plane.
        double mapped[3];
        t->TransformNormalAtPoint(origin, normal, mapped);
        std::copy(mapped, mapped + 3, normal);
        t->TransformPoint(origin, mapped);
        std::copy(mapped, mapped + 3, origin);
        const double l2 = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (l2 != 0.0)
            for (double &v : normal)
                v /= l2;
    }
    if (vtkImageData::SafeDownCast(input))
        return ExecuteImage(input, origin, normal, output);
    ResetPieces(output);
    auto *poly = vtkPolyData::SafeDownCast(input);
    if (!poly) {
        vtkErrorMacro(<< "Unsupported Dataset type");
        return 0;
    }
    const unsigned char *selected = nullptr;
    if (tree) {
        if (!ReuseTrees) {
            tree->SetBuildHierarchy(BuildHierarchy);
            tree->Build(poly);
        }
        vtkIdType count = 0;
        if (tree->GetDataSet() == poly)
            selected = tree->SelectPlane(origin, normal, count);
    }
    PolyDataFunctor functor(poly, origin, normal, selected, InterpolateAttributes);
    vtkSMPTools::For(0, poly->GetNumberOfCells(), functor);

    // Reduction: one piece per worker that ran, in the order of the thread-local records.
    vtkFieldData *fd = output->GetFieldData();
    for (int a = fd->GetNumberOfArrays() - 1; a >= 0; --a)
        fd->RemoveArray(a);
    unsigned int piece = 0;
    for (PlaneCutterLocal &d : functor.Local) {
        if (!d.Initialized)
            continue;
        d.Output->GetFieldData()->PassData(poly->GetFieldData());
        d.Output->Squeeze();
        if (piece >= output->GetNumberOfPieces())
            output->SetNumberOfPieces(piece + 1);
        output->SetPiece(piece++, d.Output);
    }
    if (ComputeNormals) {
        for (unsigned int i = 0; i < output->GetNumberOfPieces(); ++i) {
            auto *pd = vtkPolyData::SafeDownCast(output->GetPiece(i));
            if (!pd)
                continue;
            vtkNew<vtkFloatArray> normals;
            normals->SetName("Normals");
            normals->SetNumberOfComponents(3);
            normals->SetNumberOfTuples(pd->GetNumberOfPoints());
            const float n[3] = {static_cast<float>(normal[0]), static_cast<float>(normal[1]),
                                static_cast<float>(normal[2])};
            for (vtkIdType p = 0; p < pd->GetNumberOfPoints(); ++p)
                normals->SetTypedTuple(p, n);
            pd->GetPointData()->SetNormals(normals);
        }
    }
    return 1;
}

int vtkPlaneCutter::ExecuteImage(vtkDataSet *input, const double origin[3], const double normal[3],
                                 vtkMultiPieceDataSet *output)
{
    vtkSmartPointer<vtkDataSet> source = input;
    bool elevation = false;
    if (!input->GetPointData()->GetScalars()) {
        vtkNew<vtkElevationFilter> filter;
        filter->SetInputData(input);
        filter->Update();
        source = filter->GetOutput();
        elevation = true;
    }
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(const_cast<double *>(origin));
    plane->SetNormal(const_cast<double *>(normal));
    vtkNew<vtkFlyingEdgesPlaneCutter> cutter;
    cutter->SetInputData(source);
    cutter->SetPlane(plane);
    cutter->SetComputeNormals(ComputeNormals);
    cutter->SetInterpolateAttributes(InterpolateAttributes);
    cutter->Update();
    vtkSmartPointer<vtkPolyData> cut = cutter->GetOutput();
    output->SetNumberOfPieces(1);
    output->SetPiece(0, cut);
    if (elevation)
        cut->GetPointData()->RemoveArray("Elevation");
    else if (!InterpolateAttributes)
        if (vtkDataArray *s = cut->GetPointData()->GetScalars(); s && s->GetName())
            cut->GetPointData()->RemoveArray(s->GetName());
    return 1;
}

void vtkPlaneCutter::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Plane: " << Plane << "\n";
    os << indent << "Compute Normals: " << (ComputeNormals ? "On\n" : "Off\n");
    os << indent << "Interpolate Attributes: " << (InterpolateAttributes ? "On\n" : "Off\n");
}

} // namespace orvan
