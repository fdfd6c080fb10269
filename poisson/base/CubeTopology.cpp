#include "poisson/base/CubeTopology.h"

namespace poisson {

namespace {

// The case bit of each square corner and of each cube corner.
const int kSquareCornerBit[4] = {0, 1, 3, 2};
const int kCubeCornerBit[8] = {0, 1, 3, 2, 4, 5, 7, 6};
const int kSquareEdgeCorners[4][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}};
const int kSegments[16][4] = {{-1, -1, -1, -1}, {3, 0, -1, -1}, {0, 1, -1, -1}, {3, 1, -1, -1},
                              {1, 2, -1, -1},   {3, 2, 1, 0},   {0, 2, -1, -1}, {3, 2, -1, -1},
                              {2, 3, -1, -1},   {2, 0, -1, -1}, {2, 3, 0, 1},   {2, 1, -1, -1},
                              {1, 3, -1, -1},   {1, 0, -1, -1}, {0, 3, -1, -1}, {-1, -1, -1, -1}};

bool Bit(int value) { return value == 0 || value == 1; }

int CubeEdgeCorner(int edge, int end)
{
    const int axis = edge >> 2;
    const int i = edge & 1;
    const int j = (edge >> 1) & 1;
    switch (axis) {
    case 0: return CubeCornerIndex(end, i, j);
    case 1: return CubeCornerIndex(i, end, j);
    default: return CubeCornerIndex(i, j, end);
    }
}

} // namespace

int SquareCornerIndex(int x, int y)
{
    return Bit(x) && Bit(y) ? x + 2 * y : -1;
}

void SquareFactorCornerIndex(int corner, int &x, int &y)
{
    if (corner < 0 || corner > 3) {
        x = y = -1;
        return;
    }
    x = corner & 1;
    y = (corner >> 1) & 1;
}

int SquareAntipodalCornerIndex(int corner)
{
    return corner >= 0 && corner <= 3 ? 3 - corner : -1;
}

int SquareEdgeIndex(int axis, int offset)
{
    if (!Bit(offset))
        return -1;
    if (axis == 0)
        return offset == 0 ? 0 : 2;
    if (axis == 1)
        return offset == 0 ? 3 : 1;
    return -1;
}

void SquareFactorEdgeIndex(int edge, int &axis, int &offset)
{
    switch (edge) {
    case 0: axis = 0, offset = 0; break;
    case 2: axis = 0, offset = 1; break;
    case 3: axis = 1, offset = 0; break;
    case 1: axis = 1, offset = 1; break;
    default: axis = offset = -1; break;
    }
}

void SquareEdgeCorners(int edge, int &first, int &second)
{
    if (edge < 0 || edge > 3) {
        first = second = -1;
        return;
    }
    first = kSquareEdgeCorners[edge][0];
    second = kSquareEdgeCorners[edge][1];
}

int SquareCaseIndex(const float values[4], float isoValue)
{
    int result = 0;
    for (int corner = 0; corner < 4; ++corner)
        if (values[corner] < isoValue)
            result |= 1 << kSquareCornerBit[corner];
    return result;
}

bool SquareCaseHasRoots(int squareCase)
{
    return squareCase > 0 && squareCase < 15;
}

bool SquareEdgeHasRoot(int squareCase, int edge)
{
    if (edge < 0 || edge > 3 || squareCase < 0 || squareCase > 15)
        return false;
    const bool a = (squareCase >> kSquareCornerBit[kSquareEdgeCorners[edge][0]]) & 1;
    const bool b = (squareCase >> kSquareCornerBit[kSquareEdgeCorners[edge][1]]) & 1;
    return a != b;
}

int SquareCaseSegments(int squareCase, int out[4])
{
    if (squareCase < 0 || squareCase > 15)
        return 0;
    int count = 0;
    for (int k = 0; k < 4 && kSegments[squareCase][k] >= 0; k += 2) {
        out[k] = kSegments[squareCase][k];
        out[k + 1] = kSegments[squareCase][k + 1];
        ++count;
    }
    return count;
}

int CubeCornerIndex(int x, int y, int z)
{
    return Bit(x) && Bit(y) && Bit(z) ? x + 2 * y + 4 * z : -1;
}

void CubeFactorCornerIndex(int corner, int &x, int &y, int &z)
{
    if (corner < 0 || corner > 7) {
        x = y = z = -1;
        return;
    }
    x = corner & 1;
    y = (corner >> 1) & 1;
    z = (corner >> 2) & 1;
}

int CubeAntipodalCornerIndex(int corner)
{
    return corner >= 0 && corner <= 7 ? 7 - corner : -1;
}

int CubeEdgeIndex(int axis, int i, int j)
{
    return axis >= 0 && axis <= 2 && Bit(i) && Bit(j) ? i + 2 * j + 4 * axis : -1;
}

void CubeFactorEdgeIndex(int edge, int &axis, int &i, int &j)
{
    if (edge < 0 || edge > 11) {
        axis = i = j = -1;
        return;
    }
    axis = edge >> 2;
    i = edge & 1;
    j = (edge >> 1) & 1;
}

int CubeFaceIndex(int axis, int side)
{
    return axis >= 0 && axis <= 2 && Bit(side) ? 2 * axis + side : -1;
}

void CubeFactorFaceIndex(int face, int &axis, int &side)
{
    if (face < 0 || face > 5) {
        axis = side = -1;
        return;
    }
    axis = face >> 1;
    side = face & 1;
}

void CubeEdgeFaces(int edge, int &first, int &second)
{
    int axis, i, j;
    CubeFactorEdgeIndex(edge, axis, i, j);
    switch (axis) {
    case 0: first = 2 + i, second = 4 + j; break;
    case 1: first = i, second = 4 + j; break;
    case 2: first = i, second = 2 + j; break;
    default: first = second = -1; break;
    }
}

bool CubeCornerOnFace(int corner, int face)
{
    if (corner < 0 || corner > 7 || face < 0 || face > 5)
        return false;
    return ((corner >> (face >> 1)) & 1) == (face & 1);
}

bool CubeCornerOnEdge(int corner, int edge)
{
    if (corner < 0 || corner > 7 || edge < 0 || edge > 11)
        return false;
    return corner == CubeEdgeCorner(edge, 0) || corner == CubeEdgeCorner(edge, 1);
}

bool CubeCaseHasRoots(int cubeCase)
{
    return cubeCase > 0 && cubeCase < 255;
}

bool CubeEdgeHasRoot(int cubeCase, int edge)
{
    if (edge < 0 || edge > 11 || cubeCase < 0 || cubeCase > 255)
        return false;
    const bool a = (cubeCase >> kCubeCornerBit[CubeEdgeCorner(edge, 0)]) & 1;
    const bool b = (cubeCase >> kCubeCornerBit[CubeEdgeCorner(edge, 1)]) & 1;
    return a != b;
}

int CubeFaceCase(int cubeCase, int face)
{
    if (face < 0 || face > 5 || cubeCase < 0 || cubeCase > 255)
        return -1;
    const int axis = face >> 1;
    const int side = face & 1;
    auto bit = [&](int i, int j) {
        int corner;
        if (axis == 0)
            corner = CubeCornerIndex(side, i, j);
        else if (axis == 1)
            corner = CubeCornerIndex(i, side, j);
        else
            corner = CubeCornerIndex(i, j, side);
        return (cubeCase >> kCubeCornerBit[corner]) & 1;
    };
    return bit(0, 0) + 2 * bit(1, 0) + 4 * bit(1, 1) + 8 * bit(0, 1);
}

} // namespace poisson
