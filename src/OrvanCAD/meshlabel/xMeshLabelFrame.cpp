// The normals state, the split display and the frame, protection-transfer and
// simplification operations of the mesh label.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkPointData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>

// ---------------------------------------------------------------- normals state

void xMeshLabel::ResetNormalsState()
{
    if (m_splitMesh)
        m_normalsState = std::make_unique<NormalsState>(std::in_place_index<0>, 40.0f);
    else
        m_normalsState = std::make_unique<NormalsState>(std::in_place_index<1>);
}

void xMeshLabel::BindNormalsState()
{
    if (!m_normalsState)
        return;
    if (auto *split = std::get_if<0>(m_normalsState.get())) {
        split->State.Bind(GetMesh(), GetTransform(), m_links.get());
        split->DisplayMesh = m_displayMesh;
        split->FeatureAngle = 40.0f;
    } else {
        std::get<1>(*m_normalsState).Bind(GetMesh(), GetTransform(), m_links.get());
    }
}

xMeshReshapeState &xMeshLabel::GetReshapeState()
{
    if (auto *split = std::get_if<0>(m_normalsState.get()))
        return split->State;
    return std::get<1>(*m_normalsState);
}

void xMeshLabel::UpdateSplitNormals()
{
    if (!m_splitMesh || (m_editing && !GetComputeContacts()) || !m_normalsState)
        return;
    auto *split = std::get_if<0>(m_normalsState.get());
    vtkPolyData *mesh = GetMesh();
    if (!split || !mesh)
        return;
    split->Clear();
    const vtkIdType count = mesh->GetNumberOfPoints();
    if (count > 0 && mesh->GetNumberOfPolys() > 0) {
        // A mesh changed from outside without a refresh gets its links and normals here.
        if (m_links->GetNumberOfPoints() != count)
            m_links->Build(mesh);
        vtkDataArray *cellNormals = mesh->GetCellData()->GetNormals();
        vtkDataArray *pointNormals = mesh->GetPointData()->GetNormals();
        if (!cellNormals || cellNormals->GetNumberOfTuples() != mesh->GetNumberOfCells() || !pointNormals ||
            pointNormals->GetNumberOfTuples() != count)
            xPolyData::ComputeNormalsWithLinks(mesh, m_links.get(), false);
        split->FindSharpEdges(mesh, m_links.get(), 0, static_cast<int32_t>(count));
    }
    split->BuildOutput(mesh, m_displayMesh, m_links.get());
    UpdateMapperColoring();
}

// ---------------------------------------------------------------- frame

void xMeshLabel::SetTransform(vtkTransform *transform, const double *origin)
{
    vtkPolyData *mesh = GetMesh();
    if (!mesh)
        return;
    SetNotify(false);
    TransformMesh(mesh, GetTransform(), false);
    vtkNew<vtkMatrix4x4> matrix; // identity without a transform
    if (transform) {
        transform->Update();
        TransformMesh(mesh, transform, true);
        matrix->DeepCopy(transform->GetMatrix());
    }
    xVisualObject::SetTransformMatrix(matrix);
    SetNotify(true);
    mesh->Modified();
    UpdateSplitNormals();
    if (origin)
        SetOrigin(origin[0], origin[1], origin[2]);
    else
        UpdateOrigin();
}

void xMeshLabel::ApplyOrigin()
{
    vtkPolyData *mesh = GetMesh();
    if (!mesh)
        return;
    SetNotify(false);
    double origin[3];
    GetOrigin(origin);
    auto frame = vtkSmartPointer<vtkTransform>::New();
    frame->SetMatrix(GetTransform()->GetMatrix());
    RecenterMeshFrame(mesh, origin, frame);
    SetOrigin(origin[0], origin[1], origin[2]);
    SetNotify(true);
    mesh->Modified();
    UpdateSplitNormals();
    frame->Update();
    SetMatrix(frame->GetMatrix());
}

void xMeshLabel::ResetLocators()
{
    m_pointLocator = vtkSmartPointer<vtkStaticPointLocator2>::New();
    m_pointLocator->SetDataSet(GetMesh());
    m_cellLocator = vtkSmartPointer<vtkCellLocator2>::New();
    m_cellLocator->SetDataSet(GetMesh());
}

void xMeshLabel::RecomputeNormals()
{
    if (!m_normalsKept && GetMesh())
        xPolyData::ComputeNormalsWithLinks(GetMesh(), m_links.get(), false);
}

// ---------------------------------------------------------------- protection transfer

void xMeshLabel::ResetProtectionMask(bool keep)
{
    if (!keep)
        m_protectionMask.clear();
    if (m_protectionMask.empty())
        m_protectionMask.assign(static_cast<std::size_t>(GetNumberOfPoints()), 0);
}

void xMeshLabel::CopyProtectionFrom(xMeshLabel *other, bool skipBoundary, bool keepCurrentMask)
{
    vtkPolyData *source = other ? other->GetMesh() : nullptr;
    if (!source || source->GetNumberOfCells() == 0 || source->GetNumberOfPoints() == 0 ||
        other->m_protectionMask.empty() || !GetMesh() || GetNumberOfPoints() == 0)
        return;
    ResetProtectionMask(keepCurrentMask);
    const vtkIdType count = source->GetNumberOfPoints();
    std::vector<uint8_t> boundary;
    if (skipBoundary) {
        vtkNew<vtkPolyData> loops;
        ExtractBoundaryLoops(source, loops);
        if (loops->GetNumberOfPoints() > 0) {
            std::vector<vtkIdType> ids;
            FindClosestVertexIdsVector(source, loops->GetPoints(), ids);
            boundary.assign(static_cast<std::size_t>(count), 0);
            for (vtkIdType id : ids)
                if (id >= 0 && id < count)
                    boundary[static_cast<std::size_t>(id)] = 1;
        }
    }
    // The locator is built once here so that the workers only query it.
    m_pointLocator->SetDataSet(GetMesh());
    m_pointLocator->BuildLocator();
    other->GetTransform()->Update();
    GetInverseTransform()->Update();
    vtkNew<vtkMatrix4x4> toLocal;
    vtkMatrix4x4::Multiply4x4(GetInverseTransform()->GetMatrix(), other->GetTransform()->GetMatrix(), toLocal);
    double m[16];
    std::copy(&toLocal->Element[0][0], &toLocal->Element[0][0] + 16, m);
    const std::vector<uint8_t> &mask = other->m_protectionMask;
    const vtkIdType masked = std::min<vtkIdType>(count, static_cast<vtkIdType>(mask.size()));
    vtkPoints *points = source->GetPoints();
    vtkStaticPointLocator2 *locator = m_pointLocator;
    uint8_t *target = m_protectionMask.data();
    const vtkIdType targetCount = static_cast<vtkIdType>(m_protectionMask.size());
    vtkSMPTools::For(0, masked, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i) {
            if (mask[static_cast<std::size_t>(i)] == 0 || (!boundary.empty() && boundary[static_cast<std::size_t>(i)]))
                continue;
            double p[3], q[3];
            points->GetPoint(i, p);
            for (int r = 0; r < 3; ++r)
                q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
            const vtkIdType nearest = locator->FindClosestPoint(q);
            if (nearest >= 0 && nearest < targetCount)
                target[nearest] = 1; // concurrent writers only ever store 1
        }
    });
}

// ---------------------------------------------------------------- simplification

namespace {
namespace mesh_label_frame_detail {

// Moves the protected vertices to the front (in their order) and the free ones to the
// back, the first free vertex last; returns the number of protected vertices.
vtkIdType MoveProtectedToFront(vtkPolyData *mesh, const std::vector<uint8_t> &mask)
{
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> newIndex(static_cast<std::size_t>(n));
    vtkIdType front = 0, back = n - 1;
    for (vtkIdType i = 0; i < n; ++i) {
        const bool locked = i < static_cast<vtkIdType>(mask.size()) && mask[static_cast<std::size_t>(i)] != 0;
        newIndex[static_cast<std::size_t>(i)] = locked ? front++ : back--;
    }
    vtkNew<vtkPoints> moved;
    moved->SetDataTypeToFloat();
    moved->SetNumberOfPoints(n);
    vtkPoints *points = mesh->GetPoints();
    for (vtkIdType i = 0; i < n; ++i)
        moved->SetPoint(newIndex[static_cast<std::size_t>(i)], points->GetPoint(i));
    mesh->SetPoints(moved);
    xTriangleCells triangles = xPolyData::GetTriangles(mesh);
    if (triangles.IsValid()) {
        vtkIdType *ids = triangles.Data();
        const vtkIdType total = 3 * triangles.GetNumberOfTriangles();
        vtkSMPTools::For(0, total, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType k = begin; k < end; ++k)
                ids[k] = newIndex[static_cast<std::size_t>(ids[k])];
        });
    }
    return front;
}

} // namespace mesh_label_frame_detail
} // namespace

void xMeshLabel::Simplify(double reduction, bool respectProtection, bool showProgress)
{
    using namespace mesh_label_frame_detail;
    vtkPolyData *mesh = GetMesh();
    if (!mesh || mesh->GetNumberOfPoints() == 0)
        return;
    SetNotify(false);
    const QString caption = QStringLiteral("Mesh Simplify");
    // The texture coordinates no longer match once triangles collapse: dropped on both paths.
    ClearTexture();
    if (respectProtection && !m_protectionMask.empty()) {
        const vtkIdType locked = MoveProtectedToFront(mesh, m_protectionMask);
        std::vector<uint8_t> lockMask(static_cast<std::size_t>(mesh->GetNumberOfPoints()), 0);
        std::fill(lockMask.begin(), lockMask.begin() + locked, 1);
        mesh->Modified();
        DecimateMesh(mesh, mesh, reduction, lockMask.data(), showProgress, caption, 0.0f, 5.0f);
        m_protectionMask.assign(static_cast<std::size_t>(mesh->GetNumberOfPoints()), 0);
        std::fill(m_protectionMask.begin(),
                  m_protectionMask.begin() + std::min<vtkIdType>(locked, mesh->GetNumberOfPoints()), 1);
    } else {
        ResetLocators();
        m_protectionMask.clear();
        DecimateMesh(mesh, mesh, reduction, nullptr, showProgress, caption, 0.0f, 5.0f);
    }
    SetNotify(true);
    mesh->Modified();
    UpdateSplitNormals();
    m_vertexCache.clear();
}
