// Reshape entry points of the mesh label: the brush steps, the brush preview and the
// global drag.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>

bool xMeshLabel::IsEditableVertex(vtkIdType vertex) const
{
    const vtkIdType n = GetNumberOfPoints();
    if (n == 0 || vertex < 0 || vertex > n - 1)
        return false;
    return m_protectionMask.empty() || static_cast<std::size_t>(vertex) >= m_protectionMask.size() ||
           m_protectionMask[static_cast<std::size_t>(vertex)] == 0;
}

xMeshReshapeState *xMeshLabel::ActiveReshapeState(xFeatureEdgeNormals *&split)
{
    split = nullptr;
    if (!m_normalsState || m_normalsState->valueless_by_exception())
        return nullptr;
    split = std::get_if<0>(m_normalsState.get());
    xMeshReshapeState &state = GetReshapeState();
    if (!state.IsBound() || state.LabelMesh != GetMesh())
        BindNormalsState();
    if (m_links->GetNumberOfPoints() != GetNumberOfPoints())
        m_links->Build(GetMesh());
    return &state;
}

template <class Kernel> void xMeshLabel::RunReshapeKernel(Kernel kernel)
{
    SetNotify(false);
    m_normalsKept = true;
    kernel();
    SetNotify(true);
    GetMesh()->Modified();
    UpdateSplitNormals();
    m_normalsKept = false;
}

void xMeshLabel::LocalSmoothStep(vtkIdType &vertex, float radius, float weight, int iterations, bool fill,
                                 bool robust, bool periodic)
{
    if (!IsEditableVertex(vertex))
        return;
    xFeatureEdgeNormals *split = nullptr;
    xMeshReshapeState *state = ActiveReshapeState(split);
    if (!state)
        return;
    auto seed = static_cast<int32_t>(vertex);
    // A periodic step remeshes the patch (robust) or refines it while its edges (those of
    // the last preview or step) are too long.
    if (periodic && robust) {
        RunReshapeKernel(
            [&] { state->RemeshRegion(m_protectionMask, seed, radius, 0.1f, 5.0f, m_links.get(), split); });
        vertex = seed;
    } else if (periodic && state->MaxRegionEdgeLength() > m_refineEdgeLength)
        RunReshapeKernel([&] {
            state->RefineRegion(m_protectionMask, seed, radius, m_refineEdgeLength, m_links.get(), split);
        });
    else
        RunReshapeKernel([&] { state->SmoothRegion(m_protectionMask, seed, radius, weight, iterations, fill, split); });
}

void xMeshLabel::LocalMaterialStep(vtkIdType &vertex, float radius, float amount, bool periodic)
{
    if (!IsEditableVertex(vertex))
        return;
    xFeatureEdgeNormals *split = nullptr;
    xMeshReshapeState *state = ActiveReshapeState(split);
    if (!state)
        return;
    const auto seed = static_cast<int32_t>(vertex);
    if (periodic && state->MaxRegionEdgeLength() > m_refineEdgeLength) {
        const float reach = radius + xMeshReshapeState::MaterialMargin(radius);
        RunReshapeKernel([&] {
            state->RefineRegion(m_protectionMask, seed, reach, m_refineEdgeLength, m_links.get(), split);
        });
    } else {
        RunReshapeKernel([&] { state->MoveMaterial(m_protectionMask, seed, radius, amount, split); });
    }
}

void xMeshLabel::PreviewBrushRegion(vtkIdType vertex, float radius)
{
    if (vertex < 0 || vertex >= GetNumberOfPoints())
        return;
    xFeatureEdgeNormals *split = nullptr;
    xMeshReshapeState *state = ActiveReshapeState(split);
    if (!state)
        return;
    state->GatherRegion(static_cast<int32_t>(vertex), radius);
    state->CollectRegionTopology(GetMesh(), m_links.get());
    state->ComputeRegionNormal();
}

// ---------------------------------------------------------------- global reshape

float xMeshLabel::GlobalReshapeWeight(float distance, float radius)
{
    const float b = distance / radius;
    return std::exp(-0.5f * b * b / (0.35f * 0.35f));
}

void xMeshLabel::BeginGlobalReshape(vtkIdType &vertex, float radius)
{
    m_reshapeIds.clear();
    m_reshapeDistances.clear();
    if (!IsEditableVertex(vertex))
        return;
    double p[3];
    GetMesh()->GetPoint(vertex, p);
    xFeatureEdgeNormals *split = nullptr;
    if (xMeshReshapeState *state = ActiveReshapeState(split);
        state && state->MaxRegionEdgeLength() > m_refineEdgeLength) {
        const auto seed = static_cast<int32_t>(vertex);
        RunReshapeKernel([&] {
            state->RefineRegion(m_protectionMask, seed, radius, m_refineEdgeLength, m_links.get(), split);
        });
    }
    vertex = FindClosestPointIdD(p, false);
    if (vertex < 0)
        return;
    m_reshapeDistances.resize(static_cast<std::size_t>(GetNumberOfPoints()));
    GrowRegionBySphere(vertex, 2.0f * radius, m_reshapeIds, &m_reshapeDistances);
}

void xMeshLabel::GlobalReshape(float radius, const float displacement[3])
{
    vtkPolyData *mesh = GetMesh();
    float *points = GetPointsPointer();
    if (!mesh || GetNumberOfPoints() == 0 || !points)
        return;
    double d[3] = {displacement[0], displacement[1], displacement[2]};
    GetInverseTransform()->TransformVector(d, d);
    const float local[3] = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    const std::vector<vtkIdType> &ids = m_reshapeIds;
    const std::vector<float> &distances = m_reshapeDistances;
    const vtkIdType n = GetNumberOfPoints();
    vtkSMPTools::For(0, static_cast<vtkIdType>(ids.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const vtkIdType v = ids[static_cast<std::size_t>(i)];
            if (v < 0 || v >= n || static_cast<std::size_t>(v) >= distances.size())
                continue; // a list left from before the mesh changed
            const float w = GlobalReshapeWeight(distances[static_cast<std::size_t>(v)], radius);
            for (int k = 0; k < 3; ++k)
                points[3 * v + k] += w * local[k];
        }
    });
    mesh->GetPoints()->Modified();
    mesh->Modified();
    auto *split = m_normalsState ? std::get_if<0>(m_normalsState.get()) : nullptr;
    if (!m_splitMesh || ids.empty() || !split || m_links->GetNumberOfPoints() != n)
        return;
    FlatHashMap<int64_t, char> moved;
    std::vector<int32_t> list(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        moved.emplace(ids[i], 1);
        list[i] = static_cast<int32_t>(ids[i]);
    }
    split->DropVerticesInSet(moved);
    split->FindSharpEdgesInList(mesh, m_links.get(), list.data(), list.data() + list.size());
    split->BuildOutput(mesh, m_displayMesh, m_links.get());
}

// ---------------------------------------------------------------- mesh edits from outside

void xMeshLabel::NotifyMeshEdited()
{
    if (vtkPolyData *mesh = GetMesh()) {
        mesh->Modified();
        UpdateSplitNormals();
    }
}

void xMeshLabel::TransformToWorld()
{
    SetNotify(false);
    TransformMesh(GetMesh(), GetTransform(), false);
    SetNotify(true);
}

void xMeshLabel::TransformToLocal()
{
    SetNotify(false);
    TransformMesh(GetMesh(), GetTransform(), true);
    SetNotify(true);
}
