// Quadric edge-collapse simplifier (Garland-Heckbert error metric, no priority queue).
//
// Algorithm: passes 0 .. 99 while more triangles than the target live; every fifth pass
// rebuilds the vertex-to-triangle incidences (and in pass 0 the quadrics, normals, edge
// errors and, unless the caller preset them, the open-border marks). A pass collapses,
// in triangle order, every edge whose error lies below 1e-9 (pass + 3)^aggressiveness,
// unless an end is a border vertex or a surviving triangle around it would get an area
// below the minimum area, two nearly collinear edges (|cos| > 0.999) or a normal turned
// by more than 78.46 degrees. The merged vertex takes the first end's index, the summed
// quadric and the position of least error (Cramer's rule on the quadric, or the best of
// the two ends and the midpoint when the block is singular or both ends are border
// vertices). At the end deleted triangles and unused vertices are dropped, the others
// keep their order and the corners are renumbered.
//
// Callers fill Vertices (positions, and Border when presetting) and Triangles (Corners),
// run Simplify once and read positions, border marks and corners back.
//
// Thread safety: single-threaded; one object per caller. The arrays may be filled and
// read by parallel loops that write disjoint elements.
#pragma once

#include <vector>

class xQuadricSimplifier
{
public:
    struct Triangle {
        int Corners[3] = {0, 0, 0};
        double Errors[4] = {0, 0, 0, 0};
        bool Deleted = false;
        bool Dirty = false;
        double Normal[3] = {0, 0, 0};
    };
    struct Vertex {
        double Position[3] = {0, 0, 0};
        int FirstIncidence = 0;
        int IncidenceCount = 0;
        double Quadric[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        bool Border = false;
    };
    struct Ref {
        int Triangle = 0;
        int Corner = 0;
    };

    float MinimumArea = 0.001f;
    std::vector<Triangle> Triangles;
    std::vector<Vertex> Vertices;
    std::vector<Ref> Refs;

    void Simplify(int targetCount, double aggressiveness, bool presetBorders);
    void UpdateMesh(int iteration, bool presetBorders);
    static double VertexError(const double q[10], double x, double y, double z);
    double CalculateError(int i0, int i1, double position[3]) const;
    void CompactMesh();

private:
    bool Flipped(const double p[3], int other, int vertex, std::vector<char> &flags) const;
    void UpdateTriangles(int i0, int vertex, const std::vector<char> &flags, int &deletedCount);
};
