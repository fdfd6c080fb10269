// Undo records of a volume label: an added impression shape, a change of the voxels and a
// change of the offset-region marks on its surface. Each record exchanges its saved state
// with the label's, so Undo and Redo can alternate any number of times. A tool makes the
// record before the change and hands it to the undo manager with the label as owner, so
// the record never outlives the label.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/core/xUndoManager.h"

#include <vtkSmartPointer.h>

#include <cstdint>
#include <memory>
#include <vector>

class vtkImageData;
class xImpressionShape;
class xVolumeLabel;

// Making the record appends the shape to the label's list; Undo removes it, Redo puts it
// back at the same position.
class xVolumeLabelAddImpressionUndo : public xUndoData
{
public:
    xVolumeLabelAddImpressionUndo(xVolumeLabel *label, std::shared_ptr<xImpressionShape> shape);
    void Undo() override;
    void Redo() override;

private:
    xVolumeLabel *m_label;
    std::shared_ptr<xImpressionShape> m_shape;
    int m_index;
};

// A snapshot of the voxels before a change. Exchange mode trades volume and snapshot
// (geometry included); copy mode writes the snapshot back and keeps the changed voxels at
// Undo so that Redo brings them back. Both rebuild the surface and the 2D views.
class xVolumeLabelModifyUndo : public xUndoData
{
public:
    xVolumeLabelModifyUndo(xVolumeLabel *label, bool exchange);
    void Undo() override;
    void Redo() override;
    // The snapshot's size in kilobytes.
    std::size_t Size() const override;
    vtkImageData *GetSnapshot() const { return m_snapshot; }

private:
    void Exchange();
    void Refresh();

    xVolumeLabel *m_label;
    vtkSmartPointer<vtkImageData> m_snapshot;
    vtkSmartPointer<vtkImageData> m_after; // copy mode: the voxels Undo replaced
    bool m_exchange;
};

// The surface's "OffsetRegions" marks, traded with the array at each Undo and Redo. An
// array of another length (the surface was rebuilt meanwhile) is not exchanged.
class xVolumeLabelRegionsOffsetUndo : public xUndoData
{
public:
    explicit xVolumeLabelRegionsOffsetUndo(xVolumeLabel *label);
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }
    std::size_t Size() const override { return m_marks.size() / 1000; }

private:
    void Exchange();

    xVolumeLabel *m_label;
    std::vector<std::uint8_t> m_marks;
};
