// Knot handling shared by the one-dimensional splines.
#pragma once

#include <vtkDataArray.h>
#include <vtkPiecewiseFunction.h>

#include <vector>

namespace xSplineKnots {

// The interval i (0 .. n - 2) with knots[i] <= s < knots[i + 1], by bisection: lo = 0,
// hi = n - 1; while hi - lo > 1, mid = (lo + hi) / 2 and s < knots[mid] gives hi = mid,
// otherwise lo = mid. Values outside the knots give the first or last interval. n >= 2.
inline int FindInterval(const double *knots, int n, double s)
{
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (s < knots[mid])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// Replaces *intervals by the node parameters and fills values with the node values, as
// VTK's splines do: a closed curve gets one more knot that repeats the first value, at
// the end of the parametric range when one is set, else one unit after the last node.
// Returns the knot count.
inline int LoadKnots(vtkPiecewiseFunction *nodes, bool closed, const double range[2], double *&intervals,
                     std::vector<double> &values)
{
    const int n = nodes->GetSize();
    const double *data = nodes->GetDataPointer();
    const int size = closed ? n + 1 : n;
    delete[] intervals;
    intervals = new double[size];
    values.resize(static_cast<size_t>(size));
    for (int i = 0; i < n; ++i) {
        intervals[i] = data[2 * i];
        values[static_cast<size_t>(i)] = data[2 * i + 1];
    }
    if (closed) {
        intervals[n] = range[0] != range[1] ? range[1] : intervals[n - 1] + 1.0;
        values[static_cast<size_t>(n)] = values[0];
    }
    return size;
}

// Tuple i of a single-component array, 0 when the array is missing or too short.
inline double NodeParameter(vtkDataArray *values, int i)
{
    return values && i < values->GetNumberOfTuples() ? values->GetComponent(i, 0) : 0.0;
}

} // namespace xSplineKnots
