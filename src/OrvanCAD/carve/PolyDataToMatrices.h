// The vertex matrix V (one row of x, y, z per point) and the face matrix F (one row of
// three point ids per triangle) of a triangle mesh, for matrix-based mesh algorithms.
// Points of either precision are read; a mesh whose polygons are not all triangles, or
// that refers to a point that does not exist, gives V and an empty F. Files that include
// this header include Eigen, so they build outside the unity batches.
#pragma once

#include <Eigen/Core>

class vtkPolyData;

void PolyDataToMatrices(vtkPolyData *mesh, Eigen::MatrixXd &V, Eigen::MatrixXi &F);

// The name the crown and abutment code uses for the same conversion.
inline void MeshToEigen(vtkPolyData *mesh, Eigen::MatrixXd &V, Eigen::MatrixXi &F) { PolyDataToMatrices(mesh, V, F); }
