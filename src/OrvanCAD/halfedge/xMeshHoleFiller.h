// One CAD mesh wrapped in a half-edge mesh to repair and reshape it: its holes are found
// and filled (all, or the one matching a given border), short edges collapsed (on the
// border, or away from protected vertices), and the mesh remeshed and smoothed with
// protected vertices. GetOutput writes the result back.
//
// A vertex mask holds one byte per vertex; non-zero protects the vertex (selected and
// feature bits).
//
// Thread safety: one thread at a time per object; the smoothing loops run in parallel
// inside RemeshAndSmooth.
#pragma once

#include "OrvanCAD/geometry/xTriMesh.h"

#include <memory>
#include <vector>

class vtkPolyData;
class vtkPoints;
class xTriMeshHoles;

class xMeshHoleFiller
{
  public:
    explicit xMeshHoleFiller(vtkPolyData *mesh);
    ~xMeshHoleFiller();
    xMeshHoleFiller(const xMeshHoleFiller &) = delete;
    xMeshHoleFiller &operator=(const xMeshHoleFiller &) = delete;

    void FindHoles();
    size_t HoleCount() const;
    void FillAllHoles();
    // Fills the first hole whose edge count and border length differ from the given ones by
    // less than the tolerances (both strict).
    void FillMatchingHole(int edgeCount, float length, int countTolerance, float lengthTolerance);
    // With the loop's point count and closed length; nothing for a null or empty loop.
    void FillHoleOfLoop(vtkPoints *loop, int countTolerance, float lengthTolerance);
    // For every line cell of lines in order.
    void FillHolesOfLines(vtkPolyData *lines, int countTolerance, float lengthTolerance);

    // Short: length^2 > squared edge length > double epsilon.
    void CollapseShortBoundaryEdges(double length);
    void CollapseShortFreeEdges(double length, const std::vector<unsigned char> &mask);
    // Split, collapse and (unless topologyOnly) flip, relax and project, then (smooth) one
    // Jacobi Laplace step of the unprotected vertices, iterations times; a non-empty mask
    // comes back in the new numbering. A mask of the wrong size changes nothing; so does
    // a target length that is not usable (see UsableEdgeLength).
    void RemeshAndSmooth(double length, std::vector<unsigned char> &mask, bool topologyOnly, bool project,
                         int iterations, bool smooth);

    void GetOutput(vtkPolyData *output) const;
    xTriMesh &Mesh() { return m_mesh; }

  private:
    void CollapseShort(double length, bool boundaryOnly);

    vtkPolyData *m_source;
    xTriMesh m_mesh;
    std::unique_ptr<xTriMeshHoles> m_holes;
};
