// The oriented points of a vtkPolyData: its points and its point-data normals, one
// record per point, in point order. Coordinates and normals may be stored as floats or
// doubles (doubles are converted); anything else is refused.
#pragma once

#include "poisson/system/OrientedPoints.h"

#include <vector>

class vtkPolyData;

namespace poisson {

// Throws xPoissonError for a null or empty input, points or normals of another type or
// without three components, fewer normals than points, and 2^31 points or more.
std::vector<OrientedPoint3D> ReadOrientedPoints(vtkPolyData *input);

} // namespace poisson
