// The editable volume of TPolyObjectVTK: undo snapshots, the protection mask and the
// regeneration of the surface by iso-surface extraction.
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <vtkActor.h>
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
    EnsureVolumeTransforms();
    RegenerateSurface(this, 0);
    m_editable.baseMesh = vtkSmartPointer<vtkPolyData>::New();
    m_editable.baseMesh->DeepCopy(GetPolyData());
    m_editable.baseline.assign(voxels, voxels + count);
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
    m_editable.volumeTransform->SetMatrix(GetActor()->GetMatrix());
    m_editable.volumeToScene = vtkSmartPointer<vtkTransform>::New();
    m_editable.volumeToScene->DeepCopy(m_editable.volumeTransform);
    m_editable.volumeTransform->Inverse();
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
    m_placing->SetTransform(vtkSmartPointer<vtkTransform>::New());
    if (source && source != this)
        SetPose(source->GetPose());
    m_normals->SetInputConnection(m_placing->GetOutputPort());
    m_normals->SplittingOff();
    m_normals->ComputePointNormalsOn();
    SetInputConnection(m_normals);
}
