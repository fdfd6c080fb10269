// The cut function's value at every point of a cutter's input, before contouring.
//
// EvaluateCutFunctionAtPoints reads the coordinates of a contiguous array-of-structures
// points array in their stored value type (double, float, int, long, long long, short,
// signed and unsigned char, unsigned int, unsigned long, unsigned long long, unsigned
// short) and stores FunctionValue (the function's own transform applied) as component 0 of
// each tuple of scalars; it answers false, writing nothing, for other arrays, which the
// caller evaluates through the generic accessors. char arrays are the caller's.
//
// EvaluateCutFunctionParallel evaluates EvaluateFunction (no transform) at n points of
// three floats into n doubles, in a TBB parallel loop.
//
// Thread safety: the parallel form calls the function from several threads at once: only
// functions whose evaluation changes no shared state may be given to it.
#pragma once

#include <vtkType.h>

class vtkDataArray;
class vtkImplicitFunction;

bool EvaluateCutFunctionAtPoints(vtkDataArray *points, vtkImplicitFunction *function, vtkDataArray *scalars);
void EvaluateCutFunctionParallel(const float *points, double *scalars, vtkIdType n, vtkImplicitFunction *function);
