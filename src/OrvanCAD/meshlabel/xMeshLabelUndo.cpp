#include "OrvanCAD/meshlabel/xMeshLabelUndo.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <utility>

namespace {
namespace mesh_label_undo_detail {

std::size_t MeshSize(vtkPolyData *mesh, const std::vector<uint8_t> &mask)
{
    const auto points = static_cast<std::size_t>(mesh->GetNumberOfPoints());
    const auto polys = static_cast<std::size_t>(mesh->GetNumberOfPolys());
    return points * 12 / 1000 + polys * 32 / 1000 + mask.size() / 1000;
}

// Ends a bulk change: one refresh, then the split display.
void FinishChange(xMeshLabel *label)
{
    label->SetNotify(true);
    label->GetMesh()->Modified();
    label->UpdateSplitNormals();
}

} // namespace mesh_label_undo_detail
} // namespace

// ---------------------------------------------------------------- transform

xMeshLabelTransformUndo::xMeshLabelTransformUndo(xMeshLabel *label)
    : m_label(label), m_transform(vtkSmartPointer<vtkTransform>::New())
{
    m_transform->SetMatrix(label->GetTransform()->GetMatrix());
    label->GetOrigin(m_origin);
}

void xMeshLabelTransformUndo::Undo()
{
    vtkNew<vtkMatrix4x4> current;
    current->DeepCopy(m_label->GetTransform()->GetMatrix());
    double origin[3];
    m_label->GetOrigin(origin);
    m_label->SetMatrix(m_transform->GetMatrix());
    m_label->SetOrigin(m_origin[0], m_origin[1], m_origin[2]);
    m_transform->SetMatrix(current);
    std::copy(origin, origin + 3, m_origin);
}

// ---------------------------------------------------------------- modify

xMeshLabelModifyUndo::xMeshLabelModifyUndo(xMeshLabel *label)
    : m_label(label), m_points(vtkSmartPointer<vtkPoints>::New())
{
    xPolyData::CopyPoints(label->GetMesh()->GetPoints(), m_points);
}

void xMeshLabelModifyUndo::Undo()
{
    xPolyData::SwapPoints(m_label->GetMesh()->GetPoints(), m_points);
    m_label->GetMesh()->Modified();
    m_label->UpdateSplitNormals();
}

std::size_t xMeshLabelModifyUndo::Size() const
{
    return static_cast<std::size_t>(m_points->GetNumberOfPoints()) * 12 / 1000;
}

// ---------------------------------------------------------------- reshape

xMeshLabelReshapeUndo::xMeshLabelReshapeUndo(xMeshLabel *label)
    : m_label(label), m_mesh(vtkSmartPointer<xPolyData>::New()), m_pointCount(label->GetNumberOfPoints()),
      m_mask(label->GetProtectionMask())
{
    CopyPolyData(label->GetMesh(), m_mesh, false, false);
}

void xMeshLabelReshapeUndo::Undo()
{
    using namespace mesh_label_undo_detail;
    m_label->SetNotify(false);
    m_label->ResetLocators();
    std::vector<uint8_t> current = std::move(m_label->GetProtectionMask());
    m_label->GetProtectionMask().clear();
    vtkNew<vtkPolyData> temporary;
    CopyPolyData(m_label->GetMesh(), temporary, false, false);
    xPolyData::ResetToEmptyMesh(m_label->GetMesh());
    CopyPolyData(m_mesh, m_label->GetMesh(), false, false);
    CopyPolyData(temporary, m_mesh, false, false);
    // Exchanged whole: an empty saved mask leaves the label without one, and back.
    m_label->GetProtectionMask() = std::move(m_mask);
    m_mask = std::move(current);
    FinishChange(m_label);
}

std::size_t xMeshLabelReshapeUndo::Size() const
{
    return mesh_label_undo_detail::MeshSize(m_mesh, m_mask);
}

// ---------------------------------------------------------------- orientation

xMeshLabelOrientationUndo::xMeshLabelOrientationUndo(xMeshLabel *label, vtkTransform *transform)
    : m_label(label), m_transform(vtkSmartPointer<vtkTransform>::New())
{
    transform->Update();
    m_transform->SetMatrix(transform->GetMatrix());
    using namespace mesh_label_undo_detail;
    m_label->SetNotify(false);
    vtkNew<vtkMatrix4x4> previous;
    previous->DeepCopy(m_label->GetTransform()->GetMatrix());
    m_points = vtkSmartPointer<vtkPoints>::New();
    xPolyData::CopyPoints(m_label->GetMesh()->GetPoints(), m_points);
    // M = S^-1 T: the new local points give under S what the old ones gave under T.
    vtkNew<vtkMatrix4x4> inverseS;
    vtkMatrix4x4::Invert(m_transform->GetMatrix(), inverseS);
    vtkNew<vtkMatrix4x4> product;
    vtkMatrix4x4::Multiply4x4(inverseS, previous, product);
    vtkNew<vtkTransform> move;
    move->SetMatrix(product);
    xPolyData::TransformPoints(m_label->GetMesh()->GetPoints(), move, false);
    m_label->SetMatrix(m_transform->GetMatrix());
    m_transform->SetMatrix(previous);
    FinishChange(m_label);
}

void xMeshLabelOrientationUndo::Undo()
{
    using namespace mesh_label_undo_detail;
    m_label->SetNotify(false);
    vtkNew<vtkMatrix4x4> previous;
    previous->DeepCopy(m_label->GetTransform()->GetMatrix());
    xPolyData::SwapPoints(m_label->GetMesh()->GetPoints(), m_points);
    m_label->GetMesh()->GetPoints()->Modified();
    m_label->SetMatrix(m_transform->GetMatrix());
    m_transform->SetMatrix(previous);
    FinishChange(m_label);
}

std::size_t xMeshLabelOrientationUndo::Size() const
{
    return 10 + static_cast<std::size_t>(m_points->GetNumberOfPoints()) * 12 / 1000;
}

// ---------------------------------------------------------------- update

xMeshLabelUpdateUndo::xMeshLabelUpdateUndo(xMeshLabel *label, vtkPolyData *mesh)
    : m_label(label), m_mesh(vtkSmartPointer<xPolyData>::New()), m_transform(vtkSmartPointer<vtkTransform>::New()),
      m_mask(label->GetProtectionMask()), m_pointCount(label->GetNumberOfPoints())
{
    CopyPolyData(label->GetMesh(), m_mesh, false, false);
    m_transform->SetMatrix(label->GetTransform()->GetMatrix());
    label->GetOrigin(m_origin);
    TransformMesh(mesh, m_transform, true);
    mesh->Modified();
    label->SetPolyDataAndTransform(mesh, m_transform, m_origin);
    TransformMesh(mesh, m_transform, false);
    mesh->Modified();
}

void xMeshLabelUpdateUndo::Undo()
{
    auto current = vtkSmartPointer<xPolyData>::New();
    CopyPolyData(m_label->GetMesh(), current, false, false);
    vtkNew<vtkMatrix4x4> matrix;
    matrix->DeepCopy(m_label->GetTransform()->GetMatrix());
    double origin[3];
    m_label->GetOrigin(origin);
    const int64_t count = m_label->GetNumberOfPoints();
    std::vector<uint8_t> mask = std::move(m_label->GetProtectionMask());
    m_label->SetPolyDataAndTransform(m_mesh, m_transform, m_origin);
    m_label->GetProtectionMask() = std::move(m_mask);
    m_mesh = current;
    m_transform->SetMatrix(matrix);
    std::copy(origin, origin + 3, m_origin);
    m_pointCount = count;
    m_mask = std::move(mask);
}

std::size_t xMeshLabelUpdateUndo::Size() const
{
    return mesh_label_undo_detail::MeshSize(m_mesh, m_mask);
}

// ---------------------------------------------------------------- flip normals

void xMeshLabelFlipNormalsUndo::Undo()
{
    using namespace mesh_label_undo_detail;
    m_label->SetNotify(false);
    m_label->ResetLocators();
    vtkNew<vtkPolyData> temporary;
    CopyPolyData(m_label->GetMesh(), temporary, false, false);
    xPolyData::FlipPolys(temporary);
    xPolyData::ResetToEmptyMesh(m_label->GetMesh());
    CopyPolyData(temporary, m_label->GetMesh(), false, false);
    FinishChange(m_label);
    if (m_label->GetId() != -1 && m_label->GetDocumentIndex() != -1)
        if (xDocumentState *state = xDocumentState::Get())
            state->NotifyObjectEvent(nullptr, 9, m_label->GetId());
}
