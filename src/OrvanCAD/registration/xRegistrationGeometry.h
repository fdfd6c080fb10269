// Small geometry helpers shared by the registration code: means of mesh points, unit
// vectors, and the point-set adaptor of nanoflann's k-d trees over float coordinates.
//
// Thread safety: pure functions; an adaptor is read-only once filled.
#pragma once

#include <nanoflann.hpp>

#include <vtkSmartPointer.h>

#include <vector>

class vtkPolyData;

// A deep copy of the mesh with float point normals: when it has none (or none with a
// tuple), the copy is the output of VTK's normals filter (point normals only, no
// splitting, no reorientation). Null gives an empty mesh.
vtkSmartPointer<vtkPolyData> xCopyWithRegistrationNormals(vtkPolyData *mesh);

// Mean of the mesh's points, summed in double (zero for no points).
void xMeanOfPoints(vtkPolyData *mesh, double out[3]);
// The same summed in single precision, as the jaw matching stages measure it.
void xMeanOfPointsF(vtkPolyData *mesh, float out[3]);
// Divides by the length unless it is zero.
void xMakeUnit(double v[3]);
void xMakeUnit(float v[3]);

// Dim floats per point, contiguous.
template <int Dim> struct xFloatPointCloud {
    std::vector<float> coordinates;
    size_t kdtree_get_point_count() const { return coordinates.size() / Dim; }
    float kdtree_get_pt(size_t i, size_t d) const { return coordinates[Dim * i + d]; }
    template <class Box> bool kdtree_get_bbox(Box &) const { return false; }
};

// Exact k-d tree (squared Euclidean distance) over an xFloatPointCloud, 64-bit indices.
template <int Dim>
using xFloatKdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, xFloatPointCloud<Dim>>,
                                                         xFloatPointCloud<Dim>, Dim, size_t>;
