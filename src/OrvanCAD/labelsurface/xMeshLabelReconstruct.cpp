// xMeshLabel::PoissonReconstruct: a closed surface through the label's oriented vertices,
// optionally trimmed back to the label's longest open border.
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/labelsurface/LabelReconstruction.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/filters/vtkSelectPolyData2.h"
#include "OrvanCAD/geodesic/vtkFastMarchingGeodesicDistance.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "poisson/reconstruct/PoissonReconstruct.h"

#include <vtkCellArray.h>
#include <vtkClipPolyData.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace {

// The points of the single polyline in lines, in order, without the closing repeat.
vtkSmartPointer<vtkPoints> LoopPoints(vtkPolyData *lines)
{
    vtkIdType n = 0;
    const vtkIdType *ids = nullptr;
    lines->GetLines()->InitTraversal();
    if (!lines->GetLines()->GetNextCell(n, ids) || n < 2)
        return nullptr;
    if (n > 2 && ids[0] == ids[n - 1])
        --n;
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(n);
    for (vtkIdType i = 0; i < n; ++i)
        points->SetPoint(i, lines->GetPoint(ids[i]));
    return points;
}

// A vertex on the inner side of the loop: the one farthest (along the surface, up to 1.0)
// from the loop's nearest vertices; -1 when the march gives no usable distance.
vtkIdType InnerVertex(vtkPolyData *mesh, vtkPoints *loop)
{
    vtkNew<vtkIdList> seeds;
    FindClosestVertexIds(mesh, loop, seeds);
    if (seeds->GetNumberOfIds() == 0)
        return -1;
    vtkNew<vtkFastMarchingGeodesicDistance> march;
    march->SetInputData(mesh);
    march->SetSeeds(seeds);
    march->SetFieldDataName("Weights");
    march->SetDistanceStopCriterion(1.0f);
    march->SetGenerateDistanceField(1);
    march->Update();
    auto *weights = vtkFloatArray::SafeDownCast(march->GetOutput()->GetPointData()->GetArray("Weights"));
    if (!weights)
        return -1;
    vtkIdType best = -1;
    float largest = -1e38f;
    for (vtkIdType i = 0; i < weights->GetNumberOfTuples(); ++i) {
        const float w = weights->GetValue(i);
        if (w >= 0.0f && w > largest) {
            largest = w;
            best = i;
        }
    }
    return best;
}

} // namespace

xPoissonParameters LabelReconstructionParameters(bool clipToBoundary)
{
    xPoissonParameters parameters;
    parameters.depth = 12;
    parameters.hasKernelDepth = true;
    parameters.kernelDepth = 5;
    parameters.cubeScale = clipToBoundary ? 1.1f : 1.6f;
    return parameters;
}

bool TrimToLongestBorder(vtkPolyData *mesh, vtkPolyData *out)
{
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    if (!loops->GetLines() || loops->GetLines()->GetNumberOfCells() == 0)
        return false;
    xPolyData::KeepLongestLine(loops, false);
    if (loops->GetLines()->GetNumberOfCells() != 1)
        return false;
    vtkSmartPointer<vtkPoints> loop = LoopPoints(loops);
    if (!loop)
        return false;
    const vtkIdType inner = InnerVertex(mesh, loop);
    if (inner < 0)
        return false;
    double closest[3];
    mesh->GetPoint(inner, closest);

    vtkNew<vtkPolyData> surface;
    surface->ShallowCopy(out);
    vtkNew<vtkSelectPolyData2> select;
    select->SetInputData(surface);
    select->SetInsideMode(vtkSelectPolyData2::InsideClosestPointRegion);
    select->SetLoop(loop);
    select->SetClosestPoint(closest);
    select->GenerateSelectionScalarsOn();
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputConnection(select->GetOutputPort());
    clip->InsideOutOn();
    clip->GenerateClippedOutputOff();
    clip->Update();
    if (clip->GetOutput()->GetNumberOfPolys() == 0)
        return false; // the selection failed: keep the whole surface rather than nothing
    CopyPolyData(clip->GetOutput(), out, false, false);
    return true;
}

void xMeshLabel::PoissonReconstruct(vtkPolyData *out, bool clipToBoundary)
{
    vtkPolyData *mesh = GetMesh();
    if (!out || !mesh || mesh->GetNumberOfPoints() == 0)
        return;
    xPoissonParameters parameters = LabelReconstructionParameters(clipToBoundary);
    xCADLog::Log(QStringLiteral("xMeshLabel::PoissonReconstruct::Start"));
    const bool built = ::PoissonReconstruct(mesh, parameters, out);
    xCADLog::Log(QStringLiteral("xMeshLabel::PoissonReconstruct::End"));
    if (!clipToBoundary || !built)
        return;
    xCADLog::Log(QStringLiteral("xMeshLabel::PoissonReconstruct::ClipBoundary::Start"));
    TrimToLongestBorder(mesh, out);
    xCADLog::Log(QStringLiteral("xMeshLabel::PoissonReconstruct::ClipBoundary::End"));
}
