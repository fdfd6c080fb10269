// The working sets of one crest-line family: which mesh edges carry a crest point (Graph) and
// the crest points with their segments (Features), with the cleaning steps run on them.
//
// Features alternates between an indexed state (point index, adjacency and degrees match the
// point and segment lists) and a changed state; BuildIndex or Reindex returns it to the indexed
// state, and every step that reads adjacency or degrees needs that state. Deleted points stay
// allocated, flagged, until the next Reindex, so no step ever reads freed memory.
//
// Thread safety: none; one family is processed by one thread.
#pragma once

#include "OrvanCAD/geodesic/crest/PointTool.h"

#include <memory>
#include <vector>

class CrestLineSet;

// A mesh edge that carries a crest point (Graph), or a segment between two crest points
// (Features: a, b are point ids, triangle the mesh triangle or -1 for a joining segment).
struct Edge {
    int id = -1;
    int a = -1;
    int b = -1;
    int triangle = -1;
};

// One entry of a vertex's incidence list: the other vertex of the edge and the edge's id.
struct EList {
    int neighbour = -1;
    int edge = -1;
};

class Graph
{
public:
    explicit Graph(int vertexCount);
    // Registers the mesh edge (a, b) and returns its id (0, 1, ... in call order).
    int AddEdge(int a, int b);
    // The id of the mesh edge (a, b) in either order, -1 when it is not registered.
    int FindEdge(int a, int b) const;

private:
    int NextId = 0;
    std::vector<std::vector<EList>> Incidence;
};

class Features
{
public:
    struct Point {
        int id = -1;
        int vertexA = -1, vertexB = -1; // mesh edge of the point; -1 for a centre point
        double weightA = 0.0, weightB = 0.0;
        double x = 0.0, y = 0.0, z = 0.0;
        double strength = 0.0;
        double cylindricity = 0.0;
        double derivativeMeasure = 0.0;
        int triangle = -1; // triangle of a centre point
        int centre = 0;
        bool deleted = false;
        Point3d Position() const { return Point3d(x, y, z); }
    };

    Features();
    ~Features();
    Features(const Features &) = delete;
    Features &operator=(const Features &) = delete;

    int AddPoint(int id, double x, double y, double z, int vertexA, int vertexB, double weightA, double weightB);
    void AddSegment(int a, int b, int triangle);
    void AddCentrePoint(int l, int h, int c, double x, double y, double z, int triangle);
    void RemoveSegment(int p, int q);
    void BuildIndex();
    void Reindex();
    void PruneShortEnds(double epsilon);
    void JoinEndsAtVertex(int vertexCount, const std::vector<Point3d> &meshPositions);
    void JoinEndsAcrossEdges(double alpha, double beta, int vertexCount, const std::vector<Point3d> &meshPositions,
                             const std::vector<std::vector<int>> &oneRings);
    bool MergeShortSegments(double epsilon);
    void LabelLines();
    // k, cylindricity and magnitude per mesh vertex; triangles as a, b, c per triangle.
    void ComputeLineMeasures(const std::vector<double> &k, const std::vector<double> &cylindricity,
                             const std::vector<double> &magnitude, const std::vector<int> &triangles);
    void CopyToLineSet(CrestLineSet &set) const;

    int GetPointCount() const { return PointCount; }
    int GetSegmentCount() const { return static_cast<int>(Segments.size()); }
    int GetLineCount() const { return LineCount; }
    int GetCentreCount() const { return CentreCount; }
    // Valid in the indexed state.
    const Point *GetPoint(int id) const;
    const std::vector<int> &GetAdjacency(int id) const { return Adjacency[static_cast<size_t>(id)]; }
    int GetDegree(int id) const { return Degrees[static_cast<size_t>(id)]; }
    const std::vector<Edge> &GetSegments() const { return Segments; }
    int GetLineOf(int id) const { return LineIds[static_cast<size_t>(id)]; }
    const std::vector<double> &GetLineStrengths() const { return LineStrengths; }
    const std::vector<double> &GetLineCylindricities() const { return LineCylindricities; }
    const std::vector<double> &GetLineDerivativeMeasures() const { return LineDerivativeMeasures; }

private:
    bool Alive(int id) const;
    // The mesh vertex nearer to end point e (a line end on a mesh edge) and its distance;
    // -1 for any other point.
    int EndVertex(int e, const std::vector<Point3d> &meshPositions, double &distance) const;
    void DeletePoint(int id);
    void AppendAdjacency(int p, int q);
    void RebuildAdjacency();

    int PointCount = 0;
    int RemovedCount = 0;
    int LineCount = 0;
    int CentreCount = 0;
    bool Indexed = false;
    std::vector<int> LineIds;
    std::vector<double> LineStrengths, LineCylindricities, LineDerivativeMeasures;
    std::vector<Edge> Segments;
    std::vector<std::vector<int>> Adjacency;
    std::vector<int> Degrees;
    std::vector<std::unique_ptr<Point>> Points; // creation order
    std::vector<Point *> Index;                 // id -> point, null once deleted
};
