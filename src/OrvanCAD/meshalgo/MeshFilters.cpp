// Filter wrappers: cleaning, orientation, decimation, rotational extrusion, contour
// filling and appending, each copying its result into the caller's target.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/xQuadricSimplifier.h"

#include "OrvanCAD/core/xLambdaProgress.h"
#include "OrvanCAD/core/xVTKProgress.h"
#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkContourTriangulator.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkRotationalExtrusionFilter.h>
#include <vtkSMPTools.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
namespace mesh_filters_detail {

// The common clean settings: merge points closer than 1e-6 of the bounds' diagonal.
template <class Clean> void CommonCleanSettings(Clean *clean)
{
    clean->SetAbsoluteTolerance(1.0);
    clean->SetTolerance(1e-6);
    clean->ToleranceIsAbsoluteOff();
}

// Runs the filter, under the modal progress dialog when asked, and copies its output
// into target unless the output is the target.
void RunAndCopy(vtkPolyDataAlgorithm *filter, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
                const QString &text)
{
    if (showProgress)
        xProgressBar::RunModal(std::make_unique<xVTKProgress>(filter), text, false, false);
    else
        filter->Update();
    vtkSmartPointer<vtkPolyData> output = filter->GetOutput();
    filter->SetInputDataObject(nullptr); // the target may be the input: it is rewritten below
    if (target && output != target)
        CopyPolyData(output, target, lines, copyData);
}

} // namespace mesh_filters_detail
} // namespace

using namespace mesh_filters_detail;
using namespace mesh_targets;

void CleanPolyData(vtkPolyData *source, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
                   const QString &text)
{
    if (!source)
        return;
    vtkNew<vtkCleanPolyData> clean;
    CommonCleanSettings(clean.Get());
    clean->SetInputData(source);
    RunAndCopy(clean, target, lines, copyData, showProgress, text);
}

void CleanMesh(vtkPointSet *source, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
               const QString &text)
{
    CleanPolyData(vtkPolyData::SafeDownCast(source), target, lines, copyData, showProgress, text);
}

void StaticCleanPolyData(vtkPolyData *source, vtkPolyData *target, bool lines, bool copyData, bool showProgress,
                         const QString &text)
{
    if (!source)
        return;
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    CommonCleanSettings(clean.Get());
    clean->SetInputData(source);
    RunAndCopy(clean, target, lines, copyData, showProgress, text);
}

void OrientMeshTriangles(vtkPolyData *source, vtkPolyData *target, bool outward)
{
    if (!target || !HasPolys(source))
        return;
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(source);
    normals->SplittingOff();
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOn();
    normals->ConsistencyOn();
    normals->SetAutoOrientNormals(outward);
    RunAndCopy(normals, target, false, false, false, QString());
}

void DecimateMesh(vtkPolyData *source, vtkPolyData *target, float reduction, const unsigned char *protectMask,
                  bool showProgress, const QString &text, float minimumArea, float aggressiveness)
{
    if (!target || !HasPolys(source))
        return;
    xTriangleCells triangles(source->GetPolys());
    if (!triangles.IsValid())
        return;
    const vtkIdType polys = triangles.GetNumberOfTriangles();
    const float clamped = std::clamp(reduction, 0.0f, 1.0f);
    const float wanted = (1.0f - clamped) * static_cast<float>(polys);
    const vtkIdType count = static_cast<vtkIdType>(wanted + (wanted >= 0 ? 0.5f : -0.5f));
    if (reduction == 0.0f || reduction == 1.0f || count == 0 || count == polys) {
        CopyPolyData(source, target, false, false);
        return;
    }
    auto work = [&] {
        const vtkIdType n = source->GetNumberOfPoints();
        xQuadricSimplifier simplifier;
        simplifier.MinimumArea = minimumArea;
        simplifier.Vertices.resize(static_cast<size_t>(n));
        vtkPoints *points = source->GetPoints();
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                points->GetPoint(i, simplifier.Vertices[static_cast<size_t>(i)].Position);
                if (protectMask)
                    simplifier.Vertices[static_cast<size_t>(i)].Border = protectMask[i] != 0;
            }
        });
        simplifier.Triangles.resize(static_cast<size_t>(polys));
        vtkSMPTools::For(0, polys, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType t = b; t < e; ++t)
                for (int k = 0; k < 3; ++k)
                    simplifier.Triangles[static_cast<size_t>(t)].Corners[k] = static_cast<int>(triangles[t][k]);
        });
        simplifier.Simplify(static_cast<int>(count), static_cast<double>(aggressiveness), protectMask != nullptr);
        vtkNew<vtkPoints> kept;
        kept->SetDataTypeToFloat();
        kept->SetNumberOfPoints(static_cast<vtkIdType>(simplifier.Vertices.size()));
        float *xyz = static_cast<float *>(kept->GetVoidPointer(0));
        vtkSMPTools::For(0, kept->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i)
                for (int k = 0; k < 3; ++k)
                    xyz[3 * i + k] = static_cast<float>(simplifier.Vertices[static_cast<size_t>(i)].Position[k]);
        });
        const vtkIdType remaining = static_cast<vtkIdType>(simplifier.Triangles.size());
        vtkSmartPointer<vtkCellArray> cells = xNewTriangleCellArray(remaining);
        xTriangleCells out(cells);
        vtkSMPTools::For(0, remaining, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType t = b; t < e; ++t)
                for (int k = 0; k < 3; ++k)
                    out[t][k] = simplifier.Triangles[static_cast<size_t>(t)].Corners[k];
        });
        ResetMesh(target);
        target->SetPoints(kept);
        target->SetPolys(cells);
        target->Modified();
    };
    if (showProgress)
        xProgressBar::RunModal(std::make_unique<xLambdaProgress>(work), text, false, true);
    else
        work();
}

void RotationalExtrude(vtkPolyData *source, vtkPolyData *target, int resolution, double angle)
{
    if (!source || !target)
        return;
    vtkNew<vtkRotationalExtrusionFilter> extrude;
    extrude->SetInputData(source);
    extrude->SetResolution(std::max(resolution, 1));
    extrude->SetAngle(angle);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(extrude->GetOutputPort());
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    CommonCleanSettings(clean.Get());
    clean->SetInputConnection(triangles->GetOutputPort());
    clean->Update();
    vtkSmartPointer<vtkPolyData> output = clean->GetOutput();
    extrude->SetInputDataObject(nullptr);
    if (output != target)
        CopyPolyData(output, target, false, false);
}

void TriangulateContour(vtkPolyData *source, vtkPolyData *target)
{
    if (!source || !target)
        return;
    vtkNew<vtkContourTriangulator> triangulator;
    triangulator->SetInputData(source);
    RunAndCopy(triangulator, target, false, false, false, QString());
}

void AppendMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, bool lines, bool skipClean, bool copyData,
                  bool staticClean)
{
    meshes.erase(std::remove_if(meshes.begin(), meshes.end(),
                                [&](vtkPolyData *m) { return lines ? !HasLines(m) : !HasPolys(m); }),
                 meshes.end());
    if (meshes.empty() || !target)
        return;
    if (meshes.size() == 1) {
        CopyPolyData(meshes[0], target, lines, copyData);
        return;
    }
    vtkNew<vtkAppendPolyData> append;
    for (vtkPolyData *m : meshes)
        append->AddInputData(m);
    append->Update();
    vtkSmartPointer<vtkPolyData> result = append->GetOutput();
    append->RemoveAllInputs(); // the target may be one of the inputs
    if (skipClean) {
        CopyPolyData(result, target, lines, copyData);
        return;
    }
    if (staticClean)
        StaticCleanPolyData(result, target, lines, copyData, false, QString());
    else
        CleanPolyData(result, target, lines, copyData, false, QString());
}

void AppendMeshesTo(const std::vector<vtkPolyData *> &meshes, vtkPolyData *target, bool lines, bool skipClean,
                    bool copyData, bool staticClean)
{
    if (meshes.empty() || !target)
        return;
    AppendMeshes(meshes, target, lines, skipClean, copyData, staticClean);
}

void MergeMeshes(std::vector<vtkPolyData *> meshes, vtkPolyData *target, const char *arrayName)
{
    meshes.erase(
        std::remove_if(meshes.begin(), meshes.end(), [](vtkPolyData *m) { return !m || m->GetNumberOfPoints() == 0; }),
        meshes.end());
    if (meshes.empty() || !target)
        return;
    if (meshes.size() == 1) {
        if (meshes[0] != target)
            CopyPolyData(meshes[0], target, false, false);
        if (arrayName)
            CopyPointArray(meshes[0], target, arrayName);
        return;
    }
    vtkNew<vtkAppendPolyData> append;
    for (vtkPolyData *m : meshes)
        append->AddInputData(m);
    vtkNew<vtkCleanPolyData> clean;
    CommonCleanSettings(clean.Get());
    clean->SetInputConnection(append->GetOutputPort());
    clean->Update();
    vtkSmartPointer<vtkPolyData> output = clean->GetOutput();
    append->RemoveAllInputs();
    CopyPolyData(output, target, false, false);
    if (arrayName)
        CopyPointArray(output, target, arrayName);
}
