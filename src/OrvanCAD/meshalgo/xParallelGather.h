// Data-parallel copies of mesh records through index lists.
//
// Cells are triangles in the connectivity of xTriangleCells (three 64-bit ids per cell),
// points are three floats. Each kernel runs over the elements 0 .. n - 1 in one parallel
// loop (nothing runs for n <= 0); element i writes only output element i, so outputs must
// be sized by the caller and must not overlap the sources. Counts and indices are 32-bit.
//
// ParallelReplaceCellPoint works on cells in place: several triples may name one cell,
// so the triples are first ordered by cell (then by their own order) and each cell's run
// is handled by one iteration; no cell is read by one thread while another writes it.
#pragma once

#include <vtkType.h>

#include <cstdint>

// Replace old point id OldPoint by NewPoint (+ the kernel's offset) in cell Cell.
struct xCellPointReplacement {
    int32_t Cell = 0;
    int32_t NewPoint = 0;
    int32_t OldPoint = 0;
};

// output cell i = source cell index[i]
void ParallelGatherCells(vtkIdType *output, const vtkIdType *source, const int32_t *index, int32_t n);
// output cell i = map applied to each id of source cell index[i]
void ParallelGatherCellsRemapped(vtkIdType *output, const vtkIdType *source, const int32_t *index,
                                 const int32_t *map, int32_t n);
// output point i = source point index[i], bit for bit
void ParallelGatherPoints(float *output, const float *source, const int32_t *index, int32_t n);
// For triple i: the first id of its cell equal to OldPoint becomes NewPoint + offset (the
// sum formed in 32 bits); a cell without that id is left alone.
void ParallelReplaceCellPoint(vtkIdType *cells, const xCellPointReplacement *triples, int32_t n, int32_t offset);
