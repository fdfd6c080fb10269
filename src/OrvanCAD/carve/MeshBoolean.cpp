#include "OrvanCAD/carve/MeshBoolean.h"

#include "OrvanCAD/carve/xCarveProgress.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <memory>


MeshBooleanResult MeshBoolean(vtkPolyData *first, vtkPolyData *second, vtkPolyData *target, vtkPolyData *curves,
                              int operation, bool showProgress, const QString &text, bool separateResults,
                              bool separateTouching, vtkPolyData *secondOutput, bool keepOuterA)
{
    if (!first || !second || !target)
        return {false, QStringLiteral("A mesh of the boolean operation is missing.")};
    if (operation < 0 || operation > 5)
        return {false, QStringLiteral("unknown boolean operation %1").arg(operation)};
    const bool hasTriangles = first->GetNumberOfPoints() > 0 && first->GetNumberOfPolys() > 0 &&
                              second->GetNumberOfPoints() > 0 && second->GetNumberOfPolys() > 0;
    if (!hasTriangles) {
        SeparatedBoolean(first, second, operation, separateResults, target, secondOutput);
        mesh_targets::MakeEmpty(curves);
        return {};
    }
    QString message;
    bool failed = false;
    auto job = std::make_unique<xCarveProgress>(first, second, target, secondOutput, curves, operation, separateResults,
                                                separateTouching, keepOuterA);
    job->SetMessageCallback([&](const QString &text) {
        failed = true;
        message = text;
    });
    if (showProgress) {
        xProgressBar::RunModal(std::move(job), text, false, false);
    } else {
        job->Run();
    }
    return {!failed, message};
}

bool UnionMeshes(const std::vector<vtkPolyData *> &meshes, vtkPolyData *target, bool showProgress, const QString &text)
{
    if (!target)
        return false;
    if (meshes.empty())
        return true;
    if (!meshes[0])
        return false;
    if (meshes[0] != target)
        CopyPolyData(meshes[0], target, false, false);
    bool everyStep = true;
    for (size_t i = 1; i < meshes.size(); ++i)
        everyStep = MeshBoolean(target, meshes[i], target, nullptr, 0, showProgress, text, false, true, nullptr, true)
                        .Success &&
                    everyStep;
    return everyStep;
}
