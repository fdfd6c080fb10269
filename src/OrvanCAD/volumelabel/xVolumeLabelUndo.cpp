#include "OrvanCAD/volumelabel/xVolumeLabelUndo.h"

#include "OrvanCAD/params/xImpressionShape.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <vtkDataArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cstring>

xVolumeLabelAddImpressionUndo::xVolumeLabelAddImpressionUndo(xVolumeLabel *label,
                                                             std::shared_ptr<xImpressionShape> shape)
    : m_label(label), m_shape(std::move(shape)), m_index(static_cast<int>(label->GetImpressionShapes().size()))
{
    auto &shapes = m_label->ImpressionShapes();
    shapes.insert(shapes.begin() + m_index, m_shape);
}

void xVolumeLabelAddImpressionUndo::Undo()
{
    auto &shapes = m_label->ImpressionShapes();
    if (m_index >= 0 && m_index < static_cast<int>(shapes.size()))
        shapes.erase(shapes.begin() + m_index);
}

void xVolumeLabelAddImpressionUndo::Redo()
{
    auto &shapes = m_label->ImpressionShapes();
    shapes.insert(shapes.begin() + std::min<std::size_t>(m_index, shapes.size()), m_shape);
}

namespace {

bool SameLayout(vtkImageData *a, vtkImageData *b)
{
    vtkDataArray *sa = a->GetPointData()->GetScalars(), *sb = b->GetPointData()->GetScalars();
    return sa && sb && a->GetNumberOfPoints() == b->GetNumberOfPoints() && sa->GetDataType() == sb->GetDataType() &&
           sa->GetNumberOfComponents() == sb->GetNumberOfComponents() &&
           sa->GetNumberOfTuples() == sb->GetNumberOfTuples();
}

} // namespace

xVolumeLabelModifyUndo::xVolumeLabelModifyUndo(xVolumeLabel *label, bool exchange)
    : m_label(label), m_snapshot(vtkSmartPointer<vtkImageData>::New()), m_exchange(exchange)
{
    vtkImageData *volume = m_label->GetImageData();
    if (volume->GetPointData()->GetScalars())
        xVolumeLibrary::CopyImage(volume, m_snapshot, false);
}

void xVolumeLabelModifyUndo::Exchange()
{
    vtkImageData *volume = m_label->GetImageData();
    if (SameLayout(volume, m_snapshot)) {
        // Values swap in place; the geometry is traded beside them.
        xVolumeLibrary::CopyVoxels(m_snapshot, volume, true);
        double origin[3], spacing[3];
        volume->GetOrigin(origin);
        volume->GetSpacing(spacing);
        volume->SetOrigin(m_snapshot->GetOrigin());
        volume->SetSpacing(m_snapshot->GetSpacing());
        m_snapshot->SetOrigin(origin);
        m_snapshot->SetSpacing(spacing);
        int dims[3];
        volume->GetDimensions(dims);
        volume->SetDimensions(m_snapshot->GetDimensions());
        m_snapshot->SetDimensions(dims);
        return;
    }
    auto temporary = vtkSmartPointer<vtkImageData>::New();
    if (volume->GetPointData()->GetScalars())
        xVolumeLibrary::CopyImage(volume, temporary, false);
    if (m_snapshot->GetPointData()->GetScalars()) {
        xVolumeLibrary::CopyImage(m_snapshot, volume, false);
    } else {
        volume->Initialize();
    }
    m_snapshot = temporary;
    // The representations read the array the volume had before.
    m_label->DeleteRepresentations();
}

void xVolumeLabelModifyUndo::Refresh()
{
    m_label->GetImageData()->Modified();
    m_label->UpdateWorkImage();
    m_label->UpdateVolume(false);
    m_label->RefreshRepresentations(true);
}

void xVolumeLabelModifyUndo::Undo()
{
    if (m_exchange) {
        Exchange();
    } else {
        vtkImageData *volume = m_label->GetImageData();
        // The changed voxels are kept for Redo.
        if (!m_after)
            m_after = vtkSmartPointer<vtkImageData>::New();
        if (volume->GetPointData()->GetScalars())
            xVolumeLibrary::CopyImage(volume, m_after, false);
        xVolumeLibrary::CopyVoxels(m_snapshot, volume, false);
    }
    Refresh();
}

void xVolumeLabelModifyUndo::Redo()
{
    if (m_exchange)
        Exchange();
    else if (m_after)
        xVolumeLibrary::CopyVoxels(m_after, m_label->GetImageData(), false);
    Refresh();
}

std::size_t xVolumeLabelModifyUndo::Size() const
{
    vtkDataArray *scalars = m_snapshot->GetPointData()->GetScalars();
    if (!scalars)
        return 0;
    const int64_t bytes = static_cast<int64_t>(scalars->GetDataTypeSize()) * scalars->GetNumberOfComponents() *
                          m_snapshot->GetNumberOfPoints();
    return static_cast<std::size_t>(bytes / 1000);
}

namespace {

vtkUnsignedCharArray *RegionMarks(xVolumeLabel *label)
{
    vtkPolyData *mesh = label->GetMesh();
    return mesh ? vtkUnsignedCharArray::SafeDownCast(mesh->GetPointData()->GetArray("OffsetRegions")) : nullptr;
}

} // namespace

xVolumeLabelRegionsOffsetUndo::xVolumeLabelRegionsOffsetUndo(xVolumeLabel *label) : m_label(label)
{
    m_label->EnsureOffsetRegions();
    vtkPolyData *mesh = m_label->GetMesh();
    vtkUnsignedCharArray *marks = RegionMarks(m_label);
    const vtkIdType length = mesh ? mesh->GetNumberOfPoints() : 0;
    m_marks.assign(static_cast<std::size_t>(length), 0);
    if (marks && marks->GetNumberOfValues() >= length && length > 0)
        std::memcpy(m_marks.data(), marks->GetPointer(0), m_marks.size());
}

void xVolumeLabelRegionsOffsetUndo::Exchange()
{
    vtkUnsignedCharArray *marks = RegionMarks(m_label);
    // Marks of another surface would land on other points: a rebuilt surface keeps its own.
    if (!marks || marks->GetNumberOfValues() != static_cast<vtkIdType>(m_marks.size()) || m_marks.empty())
        return;
    std::swap_ranges(m_marks.begin(), m_marks.end(), marks->GetPointer(0));
    marks->Modified();
    m_label->GetMesh()->Modified();
}
