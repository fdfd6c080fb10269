// Direct access to the cells of a VTK 9 cell array.
//
// VTK 9 keeps offsets and connectivity apart and no longer hands out the legacy
// "n, id, id, ..." buffer. The mesh code reads and writes triangles in place through
// xTriangleCells (cell t at connectivity entries 3t .. 3t+2) and walks general cells
// (lines, mixed polygons) through xCellArrayView. Both force 64-bit storage so that
// the id pointers are vtkIdType*. Neither owns anything; the cell array must outlive
// the view and must not be resized while it is used. Reading is thread-safe; writing
// distinct cells from different threads is thread-safe.
#pragma once

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <vector>

class vtkPolyData;

class xCellArrayView
{
public:
    xCellArrayView() = default;
    explicit xCellArrayView(vtkCellArray *cells);

    bool IsValid() const { return Offsets != nullptr; }
    vtkIdType GetNumberOfCells() const { return NumberOfCells; }
    vtkIdType GetCellSize(vtkIdType c) const { return Offsets[c + 1] - Offsets[c]; }
    const vtkIdType *GetCellIds(vtkIdType c) const { return Connectivity + Offsets[c]; }
    vtkIdType *GetCellIds(vtkIdType c) { return Connectivity + Offsets[c]; }

private:
    vtkIdType *Offsets = nullptr;
    vtkIdType *Connectivity = nullptr;
    vtkIdType NumberOfCells = 0;
};

class xTriangleCells
{
public:
    xTriangleCells() = default;
    // Invalid (IsValid false) when the array is null or holds a cell that is not a triangle.
    explicit xTriangleCells(vtkCellArray *cells);

    // The precondition of every triangle fast path: every cell has exactly three ids.
    static bool IsTriangleArray(vtkCellArray *cells);
    // For arrays known to hold triangles only (the polygons of a mesh label, kept so by
    // every operation on it): checks the id count, three per cell, in constant time
    // instead of every offset. Local edits use it so that they cost nothing per cell.
    static xTriangleCells Trusted(vtkCellArray *cells);

    bool IsValid() const { return Valid; }
    vtkIdType GetNumberOfTriangles() const { return NumberOfTriangles; }
    const vtkIdType *operator[](vtkIdType t) const { return Ids + 3 * t; }
    vtkIdType *operator[](vtkIdType t) { return Ids + 3 * t; }
    vtkIdType *Data() { return Ids; }
    const vtkIdType *Data() const { return Ids; }

private:
    vtkIdType *Ids = nullptr;
    vtkIdType NumberOfTriangles = 0;
    bool Valid = false;
};

// A cell array of n triangles whose connectivity (3n ids) is left for the caller to fill
// through xTriangleCells.
vtkSmartPointer<vtkCellArray> xNewTriangleCellArray(vtkIdType numberOfTriangles);

// A cell array over prepared offsets (number of cells + 1 entries) and connectivity.
vtkSmartPointer<vtkCellArray> xNewCellArray(std::vector<vtkIdType> offsets, std::vector<vtkIdType> connectivity);

// A cell array from a buffer in the legacy layout (count, ids, count, ids, ...).
vtkSmartPointer<vtkCellArray> xNewCellArrayFromLegacy(const vtkIdType *legacy, vtkIdType numberOfCells);
