// The frame every half-edge mesh tool works in: the attribute set requested on the mesh,
// border and feature tests, the feature mask, and the one sink of the tools' diagnostics.
//
// Status bits used: deleted 1, locked 2, selected 4, hidden 8, feature 16. A feature
// vertex is locked for remeshing and smoothing.
//
// Thread safety: functions touch only their mesh; the diagnostic sink serialises writers.
#pragma once

#include "OrvanCAD/geometry/xTriMesh.h"

#include <array>
#include <string>

class vtkPolyData;

// Vertex and face normals (updated), vertex, halfedge, face and edge status.
void RequestMeshAttributes(xTriMesh &mesh);
void ReleaseMeshAttributes(xTriMesh &mesh);

// True when an edge around v lacks a face on one side; false for an isolated vertex.
bool IsBoundaryVertex(const xTriMesh &mesh, xTriMesh::VertexHandle v);
// The corners of a triangle: the to-vertices of its halfedge h, of next(h), of next(next(h)).
std::array<xTriMesh::Point, 3> FaceCorners(const xTriMesh &mesh, xTriMesh::FaceHandle face);
// True when an edge around v carries the feature bit.
bool HasFeatureEdge(const xTriMesh &mesh, xTriMesh::VertexHandle v);
// Non-zero bytes select and lock their vertex; every other vertex loses the feature bit.
// mask holds at least one byte per vertex.
void ApplyFeatureMask(xTriMesh &mesh, const unsigned char *mask);

// Writes one line of the half-edge tools' progress and complaints to the error stream.
void HalfEdgeMessage(const std::string &text, bool endLine = true);

// A CAD mesh converted for one operation: the half-edge copy with the attribute set,
// released on destruction. usable is false (and the mesh empty) when the input has no
// points or no triangles.
class xTriMeshFrame
{
  public:
    explicit xTriMeshFrame(vtkPolyData *input);
    ~xTriMeshFrame();
    xTriMeshFrame(const xTriMeshFrame &) = delete;
    xTriMeshFrame &operator=(const xTriMeshFrame &) = delete;

    bool usable = false;
    xTriMesh mesh;

  private:
    bool m_requested = false;
};
