// Numbering of the corners, edges and faces of a unit square (a cell face lying in a
// slice plane) and of a unit cube (an octree cell), conversions between those numbers and
// their coordinate bits, and the marching-squares cases of a square against an iso-value.
//
// Square: corner x + 2y; edges run around the square: 0 along x at y = 0, 1 along y at
// x = 1, 2 along x at y = 1, 3 along y at x = 0. Square case: bits 0..3 for the corners
// (0,0), (1,0), (1,1), (0,1), set where the value is below the iso-value.
// Cube: corner x + 2y + 4z; edge 4 * axis + i + 2j (i, j the coordinates on the two other
// axes in x, y, z order); face 2 * axis + side. Cube case: the square case of the z = 0
// face in bits 0..3, of the z = 1 face in bits 4..7.
//
// Indices outside their range are answered with -1 (or false) and every output is set
// to -1. Pure functions: safe on any thread.
#pragma once

namespace poisson {

int SquareCornerIndex(int x, int y);
void SquareFactorCornerIndex(int corner, int &x, int &y);
int SquareAntipodalCornerIndex(int corner);
int SquareEdgeIndex(int axis, int offset);
void SquareFactorEdgeIndex(int edge, int &axis, int &offset);
void SquareEdgeCorners(int edge, int &first, int &second);
int SquareCaseIndex(const float values[4], float isoValue);
bool SquareCaseHasRoots(int squareCase);
bool SquareEdgeHasRoot(int squareCase, int edge);
// Writes the directed iso-segments (from edge, to edge) of a case as consecutive pairs
// into out (room for four) and answers their number (0, 1 or 2). The corners below the
// iso-value lie on the right of every segment.
int SquareCaseSegments(int squareCase, int out[4]);

int CubeCornerIndex(int x, int y, int z);
void CubeFactorCornerIndex(int corner, int &x, int &y, int &z);
int CubeAntipodalCornerIndex(int corner);
int CubeEdgeIndex(int axis, int i, int j);
void CubeFactorEdgeIndex(int edge, int &axis, int &i, int &j);
int CubeFaceIndex(int axis, int side);
void CubeFactorFaceIndex(int face, int &axis, int &side);
// The two faces meeting at an edge, the face of the lower axis first.
void CubeEdgeFaces(int edge, int &first, int &second);
bool CubeCornerOnFace(int corner, int face);
bool CubeCornerOnEdge(int corner, int edge);
bool CubeCaseHasRoots(int cubeCase);
bool CubeEdgeHasRoot(int cubeCase, int edge);
// The square case of a face in its own frame: faces 0, 1 use (y, z), faces 2, 3 (x, z),
// faces 4, 5 (x, y) as (x, y) of the square.
int CubeFaceCase(int cubeCase, int face);

} // namespace poisson
