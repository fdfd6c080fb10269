#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"

#include "OrvanCAD/vtk/vtkStaticPointLocator3.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>
#include <vector>

namespace orvan {

vtkStandardNewMacro(vtkStaticCleanPolyData);

namespace {
namespace static_clean_detail {

template <typename TIn, typename TOut>
void CopyCoordinates(vtkIdType n, const vtkIdType *mergeMap, const vtkIdType *pointMap, const TIn *in, TOut *out)
{
    vtkSMPTools::For(0, n, [=](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            if (mergeMap[i] != i) // each output point is written once, from its survivor
                continue;
            const vtkIdType o = pointMap[i];
            out[3 * o] = static_cast<TOut>(in[3 * i]);
            out[3 * o + 1] = static_cast<TOut>(in[3 * i + 1]);
            out[3 * o + 2] = static_cast<TOut>(in[3 * i + 2]);
        }
    });
}

// Pairs the output point-data arrays with the input arrays of the same name (integer
// outputs become float arrays), sizes them to m tuples and copies the survivors' tuples.
void CopyPointData(vtkIdType n, vtkIdType m, const vtkIdType *mergeMap, const vtkIdType *pointMap, vtkPointData *inPD,
                   vtkPointData *outPD)
{
    std::vector<std::pair<vtkDataArray *, vtkDataArray *>> pairs;
    for (int a = 0; a < outPD->GetNumberOfArrays(); ++a) {
        vtkDataArray *out = outPD->GetArray(a);
        if (!out || !out->GetName())
            continue;
        vtkDataArray *in = inPD->GetArray(out->GetName());
        if (!in || in->GetNumberOfComponents() != out->GetNumberOfComponents())
            continue;
        if (out->GetDataType() != VTK_FLOAT && out->GetDataType() != VTK_DOUBLE) {
            vtkNew<vtkFloatArray> promoted;
            promoted->SetName(out->GetName());
            promoted->SetNumberOfComponents(out->GetNumberOfComponents());
            outPD->AddArray(promoted); // replaces the array of that name in place
            out = promoted;
        }
        out->SetNumberOfTuples(m);
        pairs.emplace_back(in, out);
    }
    if (pairs.empty())
        return;
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        std::vector<double> tuple;
        for (auto &p : pairs) {
            tuple.resize(static_cast<size_t>(p.first->GetNumberOfComponents()));
            for (vtkIdType i = b; i < e; ++i)
                if (mergeMap[i] == i) {
                    p.first->GetTuple(i, tuple.data());
                    p.second->SetTuple(pointMap[i], tuple.data());
                }
        }
    });
}

enum ListKind { Verts = 0, Lines = 1, Polys = 2, Strips = 3 };

} // namespace static_clean_detail
} // namespace

vtkStaticCleanPolyData::vtkStaticCleanPolyData() : Locator(vtkStaticPointLocator3::New())
{}

vtkStaticCleanPolyData::~vtkStaticCleanPolyData()
{
    if (Locator)
        Locator->Delete();
}

vtkMTimeType vtkStaticCleanPolyData::GetMTime()
{
    vtkMTimeType t = this->Superclass::GetMTime();
    if (Locator)
        t = std::max(t, Locator->GetMTime());
    return t;
}

int vtkStaticCleanPolyData::RequestUpdateExtent(vtkInformation *, vtkInformationVector **inputVector,
                                                vtkInformationVector *outputVector)
{
    vtkInformation *inInfo = inputVector[0]->GetInformationObject(0);
    vtkInformation *outInfo = outputVector->GetInformationObject(0);
    using SDDP = vtkStreamingDemandDrivenPipeline;
    if (PieceInvariant) {
        const int piece = outInfo->Get(SDDP::UPDATE_PIECE_NUMBER());
        inInfo->Set(SDDP::UPDATE_PIECE_NUMBER(), 0);
        inInfo->Set(SDDP::UPDATE_NUMBER_OF_PIECES(), piece == 0 ? 1 : 0);
    } else {
        inInfo->Set(SDDP::UPDATE_NUMBER_OF_PIECES(), outInfo->Get(SDDP::UPDATE_NUMBER_OF_PIECES()));
        inInfo->Set(SDDP::UPDATE_PIECE_NUMBER(), outInfo->Get(SDDP::UPDATE_PIECE_NUMBER()));
        inInfo->Set(SDDP::UPDATE_NUMBER_OF_GHOST_LEVELS(), outInfo->Get(SDDP::UPDATE_NUMBER_OF_GHOST_LEVELS()));
    }
    return 1;
}

int vtkStaticCleanPolyData::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                        vtkInformationVector *outputVector)
{
    using namespace static_clean_detail;
    vtkPolyData *input = vtkPolyData::GetData(inputVector[0], 0);
    vtkPolyData *output = vtkPolyData::GetData(outputVector, 0);
    if (!input || !output)
        return 0;
    const vtkIdType n = input->GetNumberOfPoints();
    vtkPoints *inPts = input->GetPoints();
    if (n < 1 || !inPts)
        return 1;

    // Merge.
    std::vector<vtkIdType> mergeMap(static_cast<size_t>(n));
    Locator->SetDataSet(input);
    Locator->BuildLocator();
    const double tol = ToleranceIsAbsolute ? AbsoluteTolerance : Tolerance * input->GetLength();
    Locator->MergePoints(tol, mergeMap.data());

    // Survivors keep their order; merged points take their survivor's new id.
    std::vector<vtkIdType> pointMap(static_cast<size_t>(n));
    vtkIdType m = 0;
    for (vtkIdType i = 0; i < n; ++i)
        if (mergeMap[static_cast<size_t>(i)] == i)
            pointMap[static_cast<size_t>(i)] = m++;
    for (vtkIdType i = 0; i < n; ++i)
        if (mergeMap[static_cast<size_t>(i)] != i)
            pointMap[static_cast<size_t>(i)] = pointMap[static_cast<size_t>(mergeMap[static_cast<size_t>(i)])];

    // Points.
    int inType = inPts->GetDataType(), outType = VTK_FLOAT;
    if (OutputPointsPrecision == 1)
        outType = VTK_DOUBLE;
    else if (OutputPointsPrecision == 2)
        outType = inType;
    if (outType != VTK_FLOAT && outType != VTK_DOUBLE) {
        vtkErrorMacro(<< "Type not supported");
        return 0;
    }
    vtkSmartPointer<vtkPoints> newPts;
    newPts.TakeReference(inPts->NewInstance());
    newPts->SetDataType(outType);
    newPts->SetNumberOfPoints(m);
    vtkPointData *inPD = input->GetPointData();
    vtkPointData *outPD = output->GetPointData();
    outPD->CopyAllocate(inPD, 0, 1000);
    const vtkIdType *mm = mergeMap.data();
    const vtkIdType *pm = pointMap.data();
    void *inRaw = inPts->GetData()->GetVoidPointer(0);
    bool supported = true;
    auto copyTo = [&](auto *out) {
        switch (inType) {
            vtkTemplateMacro(CopyCoordinates(n, mm, pm, static_cast<const VTK_TT *>(inRaw), out));
        default:
            supported = false;
        }
    };
    if (outType == VTK_FLOAT)
        copyTo(static_cast<float *>(newPts->GetData()->GetVoidPointer(0)));
    else
        copyTo(static_cast<double *>(newPts->GetData()->GetVoidPointer(0)));
    if (!supported) {
        vtkErrorMacro(<< "Type not supported");
        outPD->Initialize();
        return 0;
    }
    CopyPointData(n, m, mm, pm, inPD, outPD);

    // Cells: four kinds in order. Within a kind every cell's reduced ids and target list
    // are found in parallel, the cells are placed in input order by one scan, and the
    // target lists are filled in parallel; each output list records the input cell of
    // every cell in it.
    vtkCellArray *inLists[4] = {input->GetVerts(), input->GetLines(), input->GetPolys(), input->GetStrips()};
    vtkIdType maxCell = 1;
    for (vtkCellArray *list : inLists)
        if (list)
            maxCell = std::max<vtkIdType>(maxCell, list->GetMaxCellSize());
    struct Target {
        bool Used = false;
        std::vector<vtkIdType> Offsets{0}, Connectivity, Sources;
    };
    Target targets[4];
    const bool linesToPoints = ConvertLinesToPoints != 0, polysToLines = ConvertPolysToLines != 0,
               stripsToPolys = ConvertStripsToPolys != 0;
    // The reduced ids of a cell (merged ids; consecutive repeats dropped except in vertex
    // cells; a polygon's closing repeat dropped) and the list it goes to, -1 for none.
    auto reduce = [&](int kind, vtkIdType npts, const vtkIdType *pts, vtkIdType *ids, int &target) {
        vtkIdType k = 0;
        if (kind == Verts) {
            for (vtkIdType p = 0; p < npts; ++p)
                ids[k++] = pointMap[static_cast<size_t>(pts[p])];
        } else {
            for (vtkIdType p = 0; p < npts; ++p) {
                const vtkIdType id = pointMap[static_cast<size_t>(pts[p])];
                if (k == 0 || ids[k - 1] != id)
                    ids[k++] = id;
            }
            if (kind == Polys && k > 2 && ids[0] == ids[k - 1])
                --k;
        }
        switch (kind) {
        case Verts:
            target = k >= 1 ? Verts : -1;
            break;
        case Lines:
            target = (k >= 2 || !linesToPoints) ? Lines : (k == 1 ? Verts : -1);
            break;
        case Polys:
            target = (k >= 3 || !polysToLines) ? Polys : (k == 2 || !linesToPoints) ? Lines : (k == 1 ? Verts : -1);
            break;
        default:
            target = (k >= 4 || !stripsToPolys)   ? Strips
                     : (k == 3 || !polysToLines)  ? Polys
                     : (k == 2 || !linesToPoints) ? Lines
                                                  : (k == 1 ? Verts : -1);
        }
        return k;
    };
    vtkIdType cellBase = 0; // running input cell id over all four kinds
    for (int kind = Verts; kind <= Strips; ++kind) {
        vtkCellArray *list = inLists[kind];
        const vtkIdType count = list ? list->GetNumberOfCells() : 0;
        if (count > 0 && !this->GetAbortExecute()) {
            targets[kind].Used = true;
            std::vector<vtkIdType> sizes(static_cast<size_t>(count));
            std::vector<signed char> where(static_cast<size_t>(count));
            vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
                auto cells = vtk::TakeSmartPointer(list->NewIterator()); // one per chunk: thread-safe reads
                std::vector<vtkIdType> ids(static_cast<size_t>(maxCell));
                for (vtkIdType c = b; c < e; ++c) {
                    vtkIdType npts;
                    const vtkIdType *pts;
                    cells->GetCellAtId(c, npts, pts);
                    int target = -1;
                    sizes[static_cast<size_t>(c)] = reduce(kind, npts, pts, ids.data(), target);
                    where[static_cast<size_t>(c)] = static_cast<signed char>(target);
                }
            });
            // Placement in input order; sizes[c] becomes the cell's first connectivity entry.
            for (vtkIdType c = 0; c < count; ++c) {
                const int t = where[static_cast<size_t>(c)];
                if (t < 0)
                    continue;
                Target &out = targets[t];
                out.Used = true;
                const vtkIdType first = out.Offsets.back();
                out.Offsets.push_back(first + sizes[static_cast<size_t>(c)]);
                out.Sources.push_back(cellBase + c);
                sizes[static_cast<size_t>(c)] = first;
            }
            for (Target &out : targets)
                out.Connectivity.resize(static_cast<size_t>(out.Offsets.back()));
            vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
                auto cells = vtk::TakeSmartPointer(list->NewIterator()); // one per chunk: thread-safe reads
                std::vector<vtkIdType> ids(static_cast<size_t>(maxCell));
                for (vtkIdType c = b; c < e; ++c) {
                    const int t = where[static_cast<size_t>(c)];
                    if (t < 0)
                        continue;
                    vtkIdType npts;
                    const vtkIdType *pts;
                    cells->GetCellAtId(c, npts, pts);
                    int target = -1;
                    const vtkIdType k = reduce(kind, npts, pts, ids.data(), target);
                    std::copy(ids.data(), ids.data() + k,
                              targets[t].Connectivity.data() + sizes[static_cast<size_t>(c)]);
                }
            });
        }
        cellBase += count;
        if (kind < Strips)
            this->UpdateProgress(0.25 * (kind + 1));
    }
    vtkSmartPointer<vtkCellArray> outLists[4];
    std::vector<vtkIdType> sources[4];
    for (int t = Verts; t <= Strips; ++t)
        if (targets[t].Used) {
            sources[t] = std::move(targets[t].Sources);
            outLists[t] = xNewCellArray(std::move(targets[t].Offsets), std::move(targets[t].Connectivity));
        }
    Locator->Initialize();

    // Cell data: vertices first, then lines, polygons and strips.
    vtkCellData *inCD = input->GetCellData();
    vtkCellData *outCD = output->GetCellData();
    const vtkIdType total =
        static_cast<vtkIdType>(sources[0].size() + sources[1].size() + sources[2].size() + sources[3].size());
    outCD->CopyAllocate(inCD, total, 1000);
    vtkIdType outId = 0;
    for (const auto &src : sources)
        for (vtkIdType c : src)
            outCD->CopyData(inCD, c, outId++);

    newPts->Squeeze();
    output->SetPoints(newPts);
    if (outLists[Verts]) {
        outLists[Verts]->Squeeze();
        output->SetVerts(outLists[Verts]);
    }
    if (outLists[Lines]) {
        outLists[Lines]->Squeeze();
        output->SetLines(outLists[Lines]);
    }
    if (outLists[Polys]) {
        outLists[Polys]->Squeeze();
        output->SetPolys(outLists[Polys]);
    }
    if (outLists[Strips]) {
        outLists[Strips]->Squeeze();
        output->SetStrips(outLists[Strips]);
    }
    return 1;
}

void vtkStaticCleanPolyData::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    auto onOff = [](vtkTypeBool v) { return v ? "On" : "Off"; };
    os << indent << "ToleranceIsAbsolute: " << onOff(ToleranceIsAbsolute) << "\n";
    os << indent << "Tolerance: " << Tolerance << "\n";
    os << indent << "AbsoluteTolerance: " << AbsoluteTolerance << "\n";
    os << indent << "ConvertPolysToLines: " << onOff(ConvertPolysToLines) << "\n";
    os << indent << "ConvertLinesToPoints: " << onOff(ConvertLinesToPoints) << "\n";
    os << indent << "ConvertStripsToPolys: " << onOff(ConvertStripsToPolys) << "\n";
    if (Locator)
        os << indent << "Locator: " << Locator << "\n";
    else
        os << indent << "Locator: (none)\n";
    os << indent << "PieceInvariant: " << onOff(PieceInvariant) << "\n";
    os << indent << "Output Points Precision: " << OutputPointsPrecision << "\n";
}

} // namespace orvan
