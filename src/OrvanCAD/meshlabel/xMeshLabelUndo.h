// Undo records of a mesh label. Each keeps one saved state and its Undo exchanges that
// state with the label's current one, so Redo is the same exchange and a record can be
// undone and redone any number of times.
//
//  - xMeshLabelTransformUndo: T and the origin (saved on construction; the caller moves).
//  - xMeshLabelModifyUndo: the point coordinates (the caller moves points, same count).
//  - xMeshLabelReshapeUndo: points, triangles and protection mask (any change after it).
//  - xMeshLabelOrientationUndo: re-expresses the label in a given frame on construction,
//    keeping the surface in place; undo goes back to the previous frame.
//  - xMeshLabelUpdateUndo: replaces the label's mesh by a world-space mesh on construction
//    (in the label's frame); undo restores mesh, T, origin and mask.
//  - xMeshLabelFlipNormalsUndo: reverses every triangle when added to the undo manager.
//
// Thread safety: GUI thread; the label must outlive the record (the undo manager drops
// the records of an object that goes away).
#pragma once

#include "OrvanCAD/core/xUndoManager.h"

#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

class vtkPoints;
class vtkPolyData;
class vtkTransform;
class xMeshLabel;

class xMeshLabelTransformUndo : public xUndoData
{
public:
    explicit xMeshLabelTransformUndo(xMeshLabel *label);
    void Undo() override;
    void Redo() override { Undo(); }

private:
    xMeshLabel *m_label;
    vtkSmartPointer<vtkTransform> m_transform;
    double m_origin[3];
};

class xMeshLabelModifyUndo : public xUndoData
{
public:
    explicit xMeshLabelModifyUndo(xMeshLabel *label);
    void Undo() override;
    void Redo() override { Undo(); }
    std::size_t Size() const override;

private:
    xMeshLabel *m_label;
    vtkSmartPointer<vtkPoints> m_points;
};

class xMeshLabelReshapeUndo : public xUndoData
{
public:
    explicit xMeshLabelReshapeUndo(xMeshLabel *label);
    void Undo() override;
    void Redo() override { Undo(); }
    std::size_t Size() const override;
    int64_t GetPointCount() const { return m_pointCount; }

private:
    xMeshLabel *m_label;
    vtkSmartPointer<vtkPolyData> m_mesh;
    int64_t m_pointCount;
    std::vector<uint8_t> m_mask;
};

// The points of the other frame are kept, so that going back and forth restores them
// exactly instead of transforming them again with round-off.
class xMeshLabelOrientationUndo : public xUndoData
{
public:
    xMeshLabelOrientationUndo(xMeshLabel *label, vtkTransform *transform);
    void Undo() override;
    void Redo() override { Undo(); }
    std::size_t Size() const override;

private:
    xMeshLabel *m_label;
    vtkSmartPointer<vtkTransform> m_transform;
    vtkSmartPointer<vtkPoints> m_points;
};

class xMeshLabelUpdateUndo : public xUndoData
{
public:
    // mesh is in world coordinates and is left as it was.
    xMeshLabelUpdateUndo(xMeshLabel *label, vtkPolyData *mesh);
    void Undo() override;
    void Redo() override { Undo(); }
    std::size_t Size() const override;

private:
    xMeshLabel *m_label;
    vtkSmartPointer<vtkPolyData> m_mesh;
    vtkSmartPointer<vtkTransform> m_transform;
    double m_origin[3];
    std::vector<uint8_t> m_mask;
    int64_t m_pointCount;
};

class xMeshLabelFlipNormalsUndo : public xUndoData
{
public:
    explicit xMeshLabelFlipNormalsUndo(xMeshLabel *label) : m_label(label) {}
    void Undo() override;
    void Redo() override { Undo(); }
    void OnAdded() override { Undo(); }

private:
    xMeshLabel *m_label;
};
