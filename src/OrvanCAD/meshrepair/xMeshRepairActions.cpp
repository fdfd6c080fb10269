#include "OrvanCAD/meshrepair/xMeshRepairActions.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xLambdaProgress.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/halfedge/HalfEdgeOperations.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/meshlabel/xMeshLabelUndo.h"
#include "OrvanCAD/registration/xMeshToMeshRegistration.h"

#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <QObject>

#include <algorithm>
#include <memory>

namespace {
namespace mesh_repair_detail {

// Undo and redo of the recorded steps re-render the views.
constexpr int kRenderHint = 2;

bool HasDocument()
{
    return xDocument::Instance() != nullptr;
}

// Runs work behind the busy dialog; true when it ran to its end (not cancelled, no throw).
bool RunJob(const QString &text, std::function<void()> work)
{
    return !xProgressBar::RunModal(std::make_unique<xLambdaProgress>(std::move(work)), text, false, true);
}

// Tells the user that an action changed nothing (the CAD log when no one listens).
void ReportFailure(const QString &title, const QString &text)
{
    xCADLog::Log(title + QStringLiteral(": ") + text);
    xDocument *document = xDocument::Instance();
    if (document && document->Services().AskQuestion)
        document->Services().AskQuestion(text, title, false, false);
}

void Record(xUndo *owner, xUndoData *command, const QString &text)
{
    if (xUndoManager *undo = xUndoManager::Get()) {
        undo->AddSingleUndo(owner, command, text, kRenderHint);
    } else {
        command->OnAdded();
        delete command;
    }
}

void RenderViews()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
}

// Installs a world-space result on the label as one step, or reports that nothing changed.
void InstallResult(xMeshLabel *label, vtkPolyData *result, bool completed, const QString &undoText,
                   const QString &title)
{
    if (!completed || !xPolyData::HasPolys(result)) {
        ReportFailure(title, QObject::tr("The operation did not produce a mesh. The model was not changed."));
        return;
    }
    Record(label, new xMeshLabelUpdateUndo(label, result), undoText);
    RenderViews();
}

} // namespace mesh_repair_detail
} // namespace

using namespace mesh_repair_detail;

xMeshRepairComputations &MeshRepairComputations()
{
    static xMeshRepairComputations computations{
        [](xMeshLabel *label, vtkPolyData *result, bool preserveBoundary) {
            label->PoissonReconstruct(result, preserveBoundary);
        },
        [](vtkPolyData *source, vtkPolyData *target, vtkTransform *transform) {
            xMeshToMeshRegistration registration;
            return registration.RegisterMeshToMeshByBrush(source, target, transform, 0.1f);
        }};
    return computations;
}

void FlipMeshLabelNormals(xMeshLabel *label)
{
    if (!HasDocument() || !label)
        return;
    // Recording runs the record's added-hook, which reverses the triangles.
    Record(label, new xMeshLabelFlipNormalsUndo(label), QObject::tr("Flip Normals"));
    RenderViews();
}

void RemeshMeshLabelIsotropic(xMeshLabel *label)
{
    if (!HasDocument() || !label)
        return;
    vtkPolyData *mesh = label->GetMesh();
    vtkTransform *transform = label->GetTransform();
    auto result = vtkSmartPointer<xPolyData>::New();
    const QString text = QObject::tr("Isotropic Remesh");
    const bool completed = RunJob(text, [&]() {
        const float length = AverageEdgeLength(mesh, false);
        RemeshIsotropic(mesh, length, result);
        CleanPolyData(result, result, false, false, false, QStringLiteral("Mesh Clean"));
        TransformMesh(result, transform, false);
    });
    InstallResult(label, result, completed, text, text);
}

void RepairMeshLabel(xMeshLabel *label, bool preserveBoundary)
{
    if (!HasDocument() || !label)
        return;
    vtkPolyData *mesh = label->GetMesh();
    vtkTransform *transform = label->GetTransform();
    auto result = vtkSmartPointer<xPolyData>::New();
    const auto reconstruct = MeshRepairComputations().reconstruct;
    const bool completed = RunJob(QObject::tr("Repair Model"), [&]() {
        if (reconstruct)
            reconstruct(label, result, preserveBoundary);
        const vtkIdType inputPoints = mesh ? mesh->GetNumberOfPoints() : 0;
        const vtkIdType resultPoints = result->GetNumberOfPoints();
        if (resultPoints == 0 || !xPolyData::HasPolys(result))
            return;
        // Bring the surface down to about what the input's point count supports.
        const float keep = std::min(1.2f * float(inputPoints) / float(resultPoints), 1.0f);
        const float reduction = 1.0f - keep;
        if (reduction < 1.0f)
            DecimateMesh(result, result, reduction, nullptr, false, QStringLiteral("Mesh Simplify"), 0.0f, 5.0f);
        auto largest = vtkSmartPointer<xPolyData>::New();
        xPolyData::SplitLargestRegion(result, largest, nullptr);
        result->ShallowCopy(largest);
        CleanPolyData(result, result, false, false, false, QStringLiteral("Mesh Clean"));
        TransformMesh(result, transform, false);
    });
    InstallResult(label, result, completed, QObject::tr("Repair Label"), QObject::tr("Repair Model"));
}

void SimplifyMeshLabel(xMeshLabel *label, float reduction)
{
    if (!HasDocument() || !label)
        return;
    auto result = vtkSmartPointer<xPolyData>::New();
    DecimateMesh(label->GetMesh(), result, reduction, nullptr, true, QStringLiteral("Mesh Simplify"), 0.0f, 5.0f);
    CleanPolyData(result, result, false, false, true, QStringLiteral("Mesh Clean"));
    TransformMesh(result, label->GetTransform(), false);
    const QString text = QObject::tr("Simplify Mesh");
    InstallResult(label, result, true, text, text);
}

void MatchMeshLabels(xMeshLabel *source, xMeshLabel *target, vtkTransform *transform)
{
    if (!HasDocument() || !source || !target || source == target)
        return;
    vtkSmartPointer<vtkTransform> owned;
    if (!transform) {
        owned = vtkSmartPointer<vtkTransform>::New();
        transform = owned;
    }
    auto sourceCopy = vtkSmartPointer<xPolyData>::New();
    auto targetCopy = vtkSmartPointer<xPolyData>::New();
    source->GetTransformedMesh(sourceCopy);
    target->GetTransformedMesh(targetCopy);
    const auto registerMeshes = MeshRepairComputations().registerMeshes;
    bool registered = false;
    const QString text = QObject::tr("Matching");
    const bool completed = RunJob(text, [&]() {
        registered = registerMeshes && registerMeshes(sourceCopy, targetCopy, transform);
    });
    // A caller's transform is only filled in: the caller decides what to do with it.
    if (!owned)
        return;
    if (!completed || !registered) {
        ReportFailure(text, QObject::tr("The models could not be matched. Nothing was changed."));
        return;
    }
    Record(source, new xMeshLabelTransformUndo(source), text);
    transform->Update();
    source->ConcatenateMatrix(transform->GetMatrix(), 2);
}
