// The editable volume of TPolyObjectVTK: undo snapshots, the protection mask and the
// regeneration of the surface by iso-surface extraction.
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageInterpolator.h>
#include <vtkPolyDataMapper.h>
#include <vtkDoubleArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <QElapsedTimer>

#include <algorithm>

namespace {
namespace volume_detail {
constexpr int kUndercutLayout = 22;

// The voxels of a one-component double volume, or null when it holds anything else.
double *Voxels(vtkImageData *volume, vtkIdType &count)
{
    count = 0;
    if (!volume || !volume->GetPointData())
        return nullptr;
    auto *scalars = vtkDoubleArray::SafeDownCast(volume->GetPointData()->GetScalars());
    if (!scalars || scalars->GetNumberOfComponents() != 1)
        return nullptr;
    count = scalars->GetNumberOfTuples();
    return scalars->GetPointer(0);
}
} // namespace volume_detail
} // namespace

int TPolyObjectVTK::SaveUndoState(int)
{
    const int slot = AdvanceUndoSlot();
    vtkIdType count = 0;
    const double *voxels = volume_detail::Voxels(m_editable.volume, count);
    std::vector<double> &snapshot = m_volumeSnapshots[slot];
    snapshot.clear();
    if (!voxels)
        return slot;
    if (m_editable.snapshotFromBaseline && vtkIdType(m_editable.baseline.size()) == count)
        snapshot = m_editable.baseline;
    else
        snapshot.assign(voxels, voxels + count);
    return slot;
}

int TPolyObjectVTK::StoredVolumeSnapshotCount() const
{
    return int(std::count_if(m_volumeSnapshots.begin(), m_volumeSnapshots.end(),
                             [](const std::vector<double> &s) { return !s.empty(); }));
}

int TPolyObjectVTK::RestoreUndoState(int slot)
{
    if (slot < 0 || slot >= kRingSize)
        return 1;
    vtkIdType count = 0;
    double *voxels = volume_detail::Voxels(m_editable.volume, count);
    const std::vector<double> &snapshot = m_volumeSnapshots[slot];
    // A snapshot of another volume size is never copied in.
    if (!voxels || vtkIdType(snapshot.size()) != count)
        return 1;
    std::copy(snapshot.begin(), snapshot.end(), voxels);
    m_editable.volume->Modified();
    // The main window's current surface and its volume source follow (this object when
    // the main window names none).
    TMainForm *form = ViewerMainForm();
    TPolyObjectVTK *surface = form && form->CurrentSurface() ? form->CurrentSurface() : this;
    TPolyObjectVTK *source = form && form->CurrentVolumeSource() ? form->CurrentVolumeSource() : this;
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    surface->EnsureVolumeTransforms();
    surface->RegenerateSurface(source, layout ? layout->layoutType() : 0);
    surface->m_editable.baseMesh = vtkSmartPointer<vtkPolyData>::New();
    surface->m_editable.baseMesh->DeepCopy(surface->GetPolyData());
    vtkIdType sourceCount = 0;
    if (const double *held = volume_detail::Voxels(source->m_editable.volume, sourceCount))
        source->m_editable.baseline.assign(held, held + sourceCount);
    if (xVolumeVTK *volume = layout ? layout->GetVolume() : nullptr)
        volume->RenderInteractive();
    return 1;
}

void TPolyObjectVTK::ApplyProtectionMask(int layoutType)
{
    if (!m_editable.volume) {
        ShowExceptionMessage(QStringLiteral("Volume data not available, plese start from scratch."));
        return;
    }
    vtkIdType count = 0;
    double *voxels = volume_detail::Voxels(m_editable.volume, count);
    // A mask of another size than the volume is not applied (it would read past its end).
    if (!voxels || count == 0 || vtkIdType(m_editable.protectionMask.size()) != count)
        return;
    const EditableVolume &e = m_editable;
    const double *mask = e.protectionMask.data();
    if (layoutType == volume_detail::kUndercutLayout) {
        for (vtkIdType i = 0; i < count; ++i)
            if (e.offset1 > mask[i])
                voxels[i] = std::min(voxels[i], mask[i]);
    } else {
        const double limit = e.capValue - e.offset2 + e.offset1;
        for (vtkIdType i = 0; i < count; ++i)
            if (mask[i] < limit)
                voxels[i] = std::max(e.offset1 + e.offset2 - mask[i], voxels[i]);
    }
    m_editable.volume->Modified();
}

void TPolyObjectVTK::EnsureVolumeTransforms()
{
    if (m_editable.volumeTransform)
        return;
    m_editable.volumeTransform = vtkSmartPointer<vtkTransform>::New();
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    if (layout && layout->layoutType() == volume_detail::kUndercutLayout) {
        // The main window's volume transform, followed by the actor's matrix.
        m_editable.volumeTransform->PostMultiply();
        m_editable.volumeTransform->SetMatrix(form->VolumeTransform()->GetMatrix());
        m_editable.volumeTransform->Concatenate(GetActor()->GetMatrix());
    } else {
        m_editable.volumeTransform->SetMatrix(GetActor()->GetMatrix());
    }
    m_editable.volumeToScene = vtkSmartPointer<vtkTransform>::New();
    m_editable.volumeToScene->DeepCopy(m_editable.volumeTransform);
    m_editable.volumeTransform->Inverse();
}

void TPolyObjectVTK::ColourByOffset(TPolyObjectVTK *source)
{
    const EditableVolume &held = source->m_editable;
    vtkPolyData *surface = m_isoSurface->GetOutput();
    if (held.offsetColouring && held.offsetImage) {
        SetLighting(0.0, 1.0, 0.01, 1.0);
        GetMapper()->ScalarVisibilityOn();
        if (!m_offsetInterpolator) {
            m_offsetInterpolator = vtkSmartPointer<vtkImageInterpolator>::New();
            m_offsetInterpolator->SetInterpolationModeToLinear();
            m_offsetInterpolator->SetOutValue(held.offset1);
            GetMapper()->InterpolateScalarsBeforeMappingOn();
        }
        m_offsetInterpolator->Initialize(held.offsetImage);
        m_offsetInterpolator->Update();
        vtkNew<vtkColorTransferFunction> colours;
        const double below[3] = {held.smoothingOn ? 0.0 : 1.0, 0.0, held.smoothingOn ? 1.0 : 0.0};
        colours->AddRGBPoint(held.offset1 - 1, below[0], below[1], below[2]);
        colours->AddRGBPoint(held.offset1, 0.0, 1.0, 0.0);
        colours->AddRGBPoint(held.offset1 + 1, below[2], below[1], below[0]);
        GetMapper()->SetLookupTable(colours);
        GetMapper()->UseLookupTableScalarRangeOn();
        GetMapper()->SetScalarModeToUsePointData();
        m_offsetValues = vtkSmartPointer<vtkDoubleArray>::New();
        m_offsetValues->SetName("Offset");
        m_offsetValues->SetNumberOfTuples(surface->GetNumberOfPoints());
        for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i) {
            double p[3];
            surface->GetPoint(i, p);
            m_offsetValues->SetValue(i, m_offsetInterpolator->Interpolate(p[0], p[1], p[2], 0));
        }
        surface->GetPointData()->AddArray(m_offsetValues);
        surface->GetPointData()->SetActiveScalars("Offset");
        return;
    }
    if (GetMapper()->GetScalarVisibility())
        SetLighting(0.0, 0.0, 1.0, 1.0);
    surface->GetPointData()->RemoveArray("Colors");
    GetMapper()->ScalarVisibilityOff();
    SetLighting(0.0, 0.0, 1.0, 1.0);
}

void TPolyObjectVTK::RegenerateSurface(TPolyObjectVTK *source, int layoutType)
{
    TPolyObjectVTK *holder = source ? source : this;
    holder->ApplyProtectionMask(layoutType);
    m_isoSurface = vtkSmartPointer<vtkFlyingEdges3D>::New();
    m_placing = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    m_normals = vtkSmartPointer<vtkPolyDataNormals>::New();
    vtkIdType count = 0;
    const bool present = volume_detail::Voxels(holder->m_editable.volume, count) != nullptr;
    if (!present)
        ShowExceptionMessage(QStringLiteral("source missing"));
    QElapsedTimer timer;
    timer.start();
    if (present) {
        m_isoSurface->SetInputData(holder->m_editable.volume);
        m_isoSurface->SetValue(0, holder->m_editable.offset2);
        m_isoSurface->Update();
        m_placing->SetInputConnection(m_isoSurface->GetOutputPort());
    } else {
        // An empty surface (with a point list, so the filters see input).
        vtkNew<vtkPolyData> empty;
        empty->SetPoints(vtkNew<vtkPoints>());
        m_placing->SetInputData(empty);
    }
    LogLine(QStringLiteral("Marching time ") + QString::number(timer.elapsed()));
    const bool undercut = layoutType == volume_detail::kUndercutLayout;
    if (undercut && source && present)
        ColourByOffset(source);
    auto placing = vtkSmartPointer<vtkTransform>::New();
    TMainForm *form = undercut ? ViewerMainForm() : nullptr;
    if (form)
        placing->SetMatrix(form->VolumeTransform()->GetMatrix());
    m_placing->SetTransform(placing);
    if (source && source != this)
        SetPose(source->GetPose());
    m_normals->SetInputConnection(m_placing->GetOutputPort());
    m_normals->SplittingOff();
    m_normals->ComputePointNormalsOn();
    // Without a source the surface becomes a mesh object of its own in the scene (when
    // there is a scene to hold it), which the main window then edits.
    if (!source && present && form == nullptr)
        form = ViewerMainForm();
    if (!source && present && form && form->items3D()) {
        m_normals->Update();
        const QString name = undercut ? QStringLiteral("Undercut") : QStringLiteral("Surgical Guide");
        TItem3DCollection *items = form->items3D();
        for (TObject3D *old : items->FindAllByName(name, kImplantObject))
            if (old->GetObjectSubType() == kMeshObject)
                items->DeleteItem(old, true);
        if (TItem3D *item = form->AddSurfaceObject(nullptr, m_normals->GetOutput(), name, QColor(255, 192, 1), QString()))
            form->SetCurrentSurface(item->GetRepresentation(), this);
        return;
    }
    SetInputConnection(m_normals);
}
