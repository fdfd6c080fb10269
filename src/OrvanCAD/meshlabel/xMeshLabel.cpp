#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/core/x2DRepresentation.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"

#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkOpenGLTexture.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkTransform.h>

#include <tbb/parallel_invoke.h>

namespace {
// Loading a project creates mesh labels through the document's element factory.
const bool kFactoryRegistered = xDocument::RegisterVisualObjectFactory(
    QStringLiteral("MeshLabel"), [] { return std::shared_ptr<xVisualObject>(std::make_shared<xMeshLabel>()); });
} // namespace

// ---------------------------------------------------------------- construction

xMeshLabel::xMeshLabel(const QString &name, int type, int id, vtkPolyData *mesh, bool take, int renderFlags)
    : xVisualObject(name, type, id, take, renderFlags)
{
    CreateMembers();
    ConnectMeshObserver();
    UpdateMapperColoring();
    SetNotify(false);
    TakeOrCopyMesh(mesh, take);
    SetNotify(true);
    if (GetMesh())
        GetMesh()->Modified();
    UpdateSplitNormals();
    UpdateOrigin();
    UpdateMapperColoring();
}

xMeshLabel::xMeshLabel(const xMeshLabel &source, int id, bool shareMesh) : xVisualObject(source, id, shareMesh)
{
    CopyFrom(source, shareMesh, true);
}

xMeshLabel::xMeshLabel(const xMeshLabel &source, int type, int id, bool shareMesh)
    : xVisualObject(source, id, shareMesh)
{
    SetObjectType(type);
    CopyFrom(source, shareMesh, false);
}

xMeshLabel::xMeshLabel()
{
    CreateMembers();
}

void xMeshLabel::CopyFrom(const xMeshLabel &source, bool shareMesh, bool copyMask)
{
    m_splitMesh = source.m_splitMesh;
    CreateMembers();
    ConnectMeshObserver();
    SetNotify(false);
    TakeOrCopyMesh(source.GetMesh(), shareMesh);
    if (copyMask && !source.m_protectionMask.empty())
        m_protectionMask = source.m_protectionMask;
    SetNotify(true);
    if (GetMesh())
        GetMesh()->Modified();
    UpdateSplitNormals();
    double origin[3];
    source.GetOrigin(origin);
    SetOrigin(origin[0], origin[1], origin[2]);
    UpdateMapperColoring();
    SetTexture(source.m_textureCoords, source.m_textureImage);
}

std::shared_ptr<xVisualObject> xMeshLabel::Duplicate(int id) const
{
    return std::make_shared<xMeshLabel>(*this, id, false);
}

void xMeshLabel::CreateMembers()
{
    // The label's own mesh is an xPolyData, whose bounds can be frozen for the refresh.
    if (GetMesh() && !xPolyData::SafeDownCast(GetMesh())) {
        vtkSmartPointer<vtkPolyData> holder = vtkSmartPointer<xPolyData>::New();
        SwapMesh(holder);
    }
    m_origin = vtkSmartPointer<vtkDoubleArray>::New();
    m_origin->SetNumberOfValues(3);
    m_origin->FillValue(0.0);
    m_meshObserver = vtkSmartPointer<xCallbackCommand>::New();
    m_pointLocator = vtkSmartPointer<vtkStaticPointLocator2>::New();
    m_links = std::make_unique<xPointCellLinks>();
    ResetNormalsState();
    m_distanceColorMap = vtkSmartPointer<vtkColorTransferFunction>::New();
    m_cellLocator = vtkSmartPointer<vtkCellLocator2>::New();
    m_displayMesh = vtkSmartPointer<xPolyData>::New();
    xPolyData::ResetToEmptyMesh(m_displayMesh);
    UseMapperInput();
}

void xMeshLabel::ConnectMeshObserver()
{
    m_opacityCallback = nullptr;
    m_meshObserver->SetClientData(this);
    m_meshObserver->SetPlainFunction([this] { Refresh(); });
    if (!m_externalMesh && GetMesh() && m_observerTag == 0)
        m_observerTag = GetMesh()->AddObserver(vtkCommand::ModifiedEvent, m_meshObserver);
    BindNormalsState();
}

void xMeshLabel::TakeOrCopyMesh(vtkPolyData *mesh, bool take)
{
    if (take && mesh) {
        m_externalMesh = mesh;
        vtkSmartPointer<vtkPolyData> holder = mesh;
        SwapMesh(holder);
        m_observerTag = mesh->AddObserver(vtkCommand::ModifiedEvent, m_meshObserver);
        BindNormalsState();
        UseMapperInput();
        return;
    }
    if (!mesh || !GetMesh())
        return;
    CopyPolyData(mesh, GetMesh(), false, false);
    CopyPointArray(mesh, GetMesh(), "Colors");
}

xMeshLabel::~xMeshLabel()
{
    m_representations.Clear();
    if (vtkPolyData *mesh = GetMesh()) {
        if (m_externalMesh)
            mesh->RemoveObserver(m_observerTag);
        else
            mesh->RemoveAllObservers();
    }
}

// ---------------------------------------------------------------- refresh

void xMeshLabel::Refresh()
{
    vtkPolyData *mesh = GetMesh();
    if (!GetNotify() || !mesh || mesh->GetNumberOfPoints() == 0 || mesh->GetNumberOfPolys() == 0)
        return;
    if (m_editing) {
        m_representations.ForEach([this](xViewWidget *view, x2DRepresentation &representation) {
            if (view != m_editingView)
                representation.UpdateKind(2);
        });
    } else if (m_fast2DUpdate) {
        m_representations.UpdateAll(1);
    }
    // While a tool edits the mesh without contacts nothing is rebuilt here, and the pass
    // over the bounds is skipped too: a brush step stays proportional to its region.
    if (!m_editing || GetComputeContacts()) {
        // The three tasks below read the mesh; its bounds must not be recomputed under them.
        mesh->GetBounds();
        auto *frozen = xPolyData::SafeDownCast(mesh);
        xPolyData::SetFreezeBounds(frozen, true);
        const bool rebuildPoints = !m_editing;
        tbb::parallel_invoke([this] { RebuildCellLocator(); },
                             [this, mesh, rebuildPoints] {
                                 if (!rebuildPoints)
                                     return;
                                 auto locator = vtkSmartPointer<vtkStaticPointLocator2>::New();
                                 locator->SetDataSet(mesh);
                                 locator->BuildLocator();
                                 m_pointLocator = locator;
                             },
                             [this, mesh] {
                                 m_links->Build(mesh);
                                 if (!m_normalsKept)
                                     xPolyData::ComputeNormalsWithLinks(mesh, m_links.get(), false);
                             });
        xPolyData::SetFreezeBounds(frozen, false);
    }
    if (!m_editing && !m_fast2DUpdate)
        Update2DRepresentations(nullptr);
    if (m_editingView)
        Update2DRepresentations(m_editingView);
    if (m_updateState && GetDocumentIndex() != -1)
        if (xInputMode *input = xInputMode::Get())
            input->xMeshLabelEventSource::Notify(this, &IxMeshLabelEvent::OnMeshChanged, this);
    NotifyCallbacks<>();
}

void xMeshLabel::RebuildCellLocator()
{
    if (m_editing && !GetComputeContacts())
        return;
    auto locator = vtkSmartPointer<vtkCellLocator2>::New();
    locator->SetDataSet(GetMesh());
    locator->LazyEvaluationOff();
    locator->CacheCellBoundsOn();
    if (m_buildCellLocator)
        locator->BuildLocator();
    m_cellLocator = locator;
}

// ---------------------------------------------------------------- replacement

void xMeshLabel::ReplaceMesh(vtkPolyData *mesh)
{
    SetNotify(false);
    ResetLocators();
    m_protectionMask.clear();
    ClearTexture();
    ClearImages();
    xPolyData::ResetToEmptyMesh(GetMesh());
    CopyPolyData(mesh, GetMesh(), false, false);
}

void xMeshLabel::SetPolyData(vtkPolyData *mesh, bool toLocal)
{
    if (!mesh || !GetMesh())
        return;
    ReplaceMesh(mesh);
    if (toLocal)
        TransformMesh(GetMesh(), GetTransform(), true);
    SetNotify(true);
    GetMesh()->Modified();
    UpdateSplitNormals();
    m_vertexCache.clear();
    if (m_updateState)
        NotifyMeshReplaced(false);
}

void xMeshLabel::SetPolyDataAndTransform(vtkPolyData *mesh, vtkTransform *transform, const double *origin)
{
    if (!mesh || !GetMesh())
        return;
    ReplaceMesh(mesh);
    if (transform) {
        transform->Update();
        xVisualObject::SetTransformMatrix(transform->GetMatrix());
    }
    SetNotify(true);
    GetMesh()->Modified();
    UpdateSplitNormals();
    m_vertexCache.clear();
    if (origin)
        SetOrigin(origin[0], origin[1], origin[2]);
    else
        UpdateOrigin();
    NotifyMeshReplaced(false);
}

void xMeshLabel::NotifyMeshReplaced(bool)
{
    if (GetId() == -1 || GetDocumentIndex() == -1)
        return;
    if (xDocumentState *state = xDocumentState::Get())
        state->NotifyObjectEvent(nullptr, 9, GetId());
}

// ---------------------------------------------------------------- state

void xMeshLabel::SetComputeNormals(bool on)
{
    if (on == m_splitMesh)
        return;
    m_splitMesh = on;
    xPolyData::ResetToEmptyMesh(m_displayMesh);
    ResetNormalsState();
    BindNormalsState();
    UpdateSplitNormals();
    UseMapperInput();
}

void xMeshLabel::UseMapperInput()
{
    vtkPolyDataMapper *mapper = GetMapper();
    vtkPolyData *input = m_splitMesh ? m_displayMesh.Get() : GetMesh();
    if (!mapper || !input)
        return;
    mapper->SetInputData(input);
    UpdateMapperColoring();
}

void xMeshLabel::SetEditingWidget(bool on, xViewWidget *view)
{
    m_editingView = on ? view : nullptr;
    if (on == m_editing)
        return;
    m_editing = on;
    if (on)
        return;
    RefreshKeepingNormals();
}

void xMeshLabel::SetFast2DUpdate(bool on)
{
    if (on == m_fast2DUpdate)
        return;
    m_fast2DUpdate = on;
    if (on) {
        m_representations.UpdateAll(1);
        return;
    }
    RefreshKeepingNormals();
}

// The full refresh at the end of a drag: normals that the tool kept up to date stay.
void xMeshLabel::RefreshKeepingNormals()
{
    vtkPolyData *mesh = GetMesh();
    vtkDataArray *normals = mesh ? mesh->GetPointData()->GetNormals() : nullptr;
    m_normalsKept = normals && normals->GetNumberOfTuples() == mesh->GetNumberOfPoints();
    Refresh();
    m_normalsKept = false;
}

void xMeshLabel::SetBuildLocator(bool on)
{
    if (on == m_buildCellLocator)
        return;
    m_buildCellLocator = on;
    RebuildCellLocator();
}

void xMeshLabel::SetOrigin(double x, double y, double z)
{
    m_origin->SetValue(0, x);
    m_origin->SetValue(1, y);
    m_origin->SetValue(2, z);
    m_origin->Modified();
}

void xMeshLabel::UpdateOrigin()
{
    vtkPolyData *mesh = GetMesh();
    if (!mesh || mesh->GetNumberOfPoints() == 0 || mesh->GetNumberOfPolys() == 0) {
        SetOrigin(0, 0, 0);
        return;
    }
    double b[6];
    mesh->GetBounds(b);
    SetOrigin(0.5 * (b[0] + b[1]), 0.5 * (b[2] + b[3]), 0.5 * (b[4] + b[5]));
}

void xMeshLabel::GetOrigin(double origin[3]) const
{
    for (int k = 0; k < 3; ++k)
        origin[k] = m_origin->GetValue(k);
}

void xMeshLabel::ClearReshapeLists()
{
    m_reshapeIds.clear();
    m_reshapeDistances.clear();
}

// ---------------------------------------------------------------- transform

void xMeshLabel::SetMatrix(vtkMatrix4x4 *matrix)
{
    if (!matrix)
        return;
    xVisualObject::SetTransformMatrix(matrix);
    GetTransform()->Modified();
    if (GetDocumentIndex() != -1)
        if (xInputMode *input = xInputMode::Get())
            input->xMeshLabelEventSource::Notify(this, &IxMeshLabelEvent::OnTransformChanged, this);
}

// ---------------------------------------------------------------- restore stack

void xMeshLabel::PushRestoreMesh(vtkPolyData *mesh, const ByteMask &mask)
{
    auto copy = vtkSmartPointer<xPolyData>::New();
    if (mesh)
        CopyPolyData(mesh, copy, false, false);
    m_restoreMeshes.push_back(copy);
    m_restoreMasks.push_back(mask);
}

vtkPolyData *xMeshLabel::GetRestoreMesh(std::size_t index) const
{
    return index < m_restoreMeshes.size() ? m_restoreMeshes[index].Get() : nullptr;
}

vtkPolyData *xMeshLabel::GetLastRestoreMesh() const
{
    return m_restoreMeshes.empty() ? nullptr : m_restoreMeshes.back().Get();
}

// ---------------------------------------------------------------- accessors

vtkIdType xMeshLabel::GetNumberOfPoints() const
{
    return GetMesh() ? GetMesh()->GetNumberOfPoints() : 0;
}

vtkIdType xMeshLabel::GetNumberOfCells() const
{
    return GetMesh() ? GetMesh()->GetNumberOfCells() : 0;
}

float *xMeshLabel::GetPointsPointer() const
{
    return xPolyData::GetPointsPointer(GetMesh());
}

xTriangleCells xMeshLabel::GetTriangles() const
{
    return GetMesh() ? xPolyData::GetTriangles(GetMesh()) : xTriangleCells();
}

vtkPolyData *xMeshLabel::GetDisplayMesh() const
{
    return m_displayMesh;
}

vtkStaticPointLocator2 *xMeshLabel::GetPointLocator() const
{
    return m_pointLocator;
}

vtkCellLocator2 *xMeshLabel::GetCellLocator() const
{
    return m_cellLocator;
}

vtkDoubleArray *xMeshLabel::GetOriginArray() const
{
    return m_origin;
}

bool xMeshLabel::HasTexture() const
{
    return m_texture.Get() != nullptr;
}

vtkImageData *xMeshLabel::GetTextureImage() const
{
    return m_textureImage;
}

vtkFloatArray *xMeshLabel::GetTextureCoordinates() const
{
    return m_textureCoords;
}

vtkColorTransferFunction *xMeshLabel::GetDistanceColorMap() const
{
    return m_distanceColorMap;
}
