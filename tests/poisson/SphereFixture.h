// Oriented samples on a sphere (Fibonacci lattice, exact normals) for the tests that run
// the reconstruction's stages on a real surface.
#pragma once

#include "poisson/system/OrientedPoints.h"

#include <vector>

namespace poisson_test {

std::vector<poisson::OrientedPoint3D> SpherePoints(int count, double radius = 1.0);

} // namespace poisson_test
