// The steps of incremental isotropic remeshing (Botsch and Kobbelt) on the half-edge mesh:
// split edges longer than high, collapse edges shorter than low (unless that makes an
// edge longer than high), flip edges towards valence 6 (4 on the border), move vertices
// to their neighbours' average within their tangent plane, and project them onto a
// reference surface. Feature vertices and edges (and border vertices) are locked.
//
// Thread safety: the steps change only their mesh; the projection reads the reference
// and its tree from several threads.
#pragma once

#include "OrvanCAD/geometry/xTriMesh.h"

class xFaceBSP;

void SplitLongEdges(xTriMesh &mesh, double high);
// Ends with garbage collection: vertex indices become dense again.
void CollapseShortEdges(xTriMesh &mesh, double low, double high);
void EqualizeValences(xTriMesh &mesh);
void TangentialRelaxation(xTriMesh &mesh);
void ProjectToSurface(xTriMesh &mesh, const xTriMesh &reference, const xFaceBSP &tree);

// Ten iterations of the five steps at target edge length L against a copy of mesh taken
// first. False, with the mesh unchanged, for an L that is not finite and positive or so
// small for the surface's area that the triangle count would pass 20 million.
bool RemeshIterations(xTriMesh &mesh, double L);
bool UsableEdgeLength(const xTriMesh &mesh, double L);
