#include "OrvanCAD/carve/MeshBoolean.h"

#include "OrvanCAD/carve/xCarveProgress.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <memory>

namespace {
namespace mesh_boolean_detail {

bool HasTriangles(vtkPolyData *mesh)
{
    return mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfPolys() > 0;
}

// The result of an operation with at least one operand without triangles.
void EmptyOperandResult(vtkPolyData *first, vtkPolyData *second, vtkPolyData *target, int operation)
{
    const bool a = HasTriangles(first), b = HasTriangles(second);
    vtkPolyData *kept = nullptr;
    switch (operation) {
    case 1: // intersection
        break;
    case 2: // first minus second
        kept = a ? first : nullptr;
        break;
    case 3: // second minus first
        kept = b ? second : nullptr;
        break;
    default: // union, symmetric difference, all pieces
        kept = a ? first : (b ? second : nullptr);
    }
    if (kept == target)
        return;
    if (kept)
        CopyPolyData(kept, target, false, false);
    else
        mesh_targets::MakeEmpty(target);
}

} // namespace mesh_boolean_detail
} // namespace

using namespace mesh_boolean_detail;

MeshBooleanResult MeshBoolean(vtkPolyData *first, vtkPolyData *second, vtkPolyData *target, vtkPolyData *curves,
                              int operation, bool showProgress, const QString &text, bool hookOption,
                              bool prePassOption, vtkPolyData *secondOutput, bool keepOption)
{
    if (!first || !second || !target)
        return {false, QStringLiteral("A mesh of the boolean operation is missing.")};
    if (!HasTriangles(first) || !HasTriangles(second)) {
        EmptyOperandResult(first, second, target, operation);
        mesh_targets::MakeEmpty(curves);
        mesh_targets::MakeEmpty(secondOutput);
        return {};
    }
    QString message;
    bool failed = false;
    auto job = std::make_unique<xCarveProgress>(first, second, target, secondOutput, curves, operation, hookOption,
                                                prePassOption, keepOption);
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
