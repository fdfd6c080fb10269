// Results of the curvature estimation and crest-line extraction (Crest).
//
// CrestLineSet holds one family of crest lines: points (float positions, each with its line
// number), segments (point a, point b, mesh triangle or -1 for a segment that joins two line
// ends) and per line three measures: strength (integral of |curvature| along the line),
// cylindricity (mean over the line's segments) and derivative measure (line length times the
// integral of the curvature-derivative magnitude).
//
// CrestCurvatureFields holds, per mesh vertex, k_max, k_min, their derivatives along their own
// directions (e_max, e_min), the unit directions t_max and t_min and the vertex normal, plus the
// two line families: `ravines` from k_max (concave creases on outward normals) and `ridges` from
// k_min (convex edges). Both are null until lines are extracted.
//
// Thread safety: plain data; one writer at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CrestLineSet
{
public:
    CrestLineSet(int64_t points, int64_t segments, int64_t lines);
    virtual ~CrestLineSet() = default;

    int64_t PointCount = 0;
    int64_t SegmentCount = 0;
    int64_t LineCount = 0;
    std::vector<float> Positions;     // x, y, z per point
    std::vector<int64_t> PointLines;  // line of each point
    std::vector<float> LineMeasures;  // strength, cylindricity, derivative measure per line
    std::vector<int64_t> Segments;    // point a, point b, triangle per segment
};

class CrestCurvatureFields
{
public:
    // Arrays for n vertices (negative counts as 0), zero-filled; no line sets.
    explicit CrestCurvatureFields(int n);
    virtual ~CrestCurvatureFields() = default;

    // Frees the arrays and both line sets.
    void Release();

    int VertexCount = 0;
    std::vector<double> MaximumCurvature;
    std::vector<double> MinimumCurvature;
    std::vector<double> MaximumDerivative;
    std::vector<double> MinimumDerivative;
    std::vector<double> MaximumDirection; // x, y, z per vertex
    std::vector<double> MinimumDirection; // x, y, z per vertex
    std::vector<double> Normal;           // x, y, z per vertex
    std::unique_ptr<CrestLineSet> ravines;
    std::unique_ptr<CrestLineSet> ridges;
};

// The name the surface tools use for the same record.
using CrestSurfaceData = CrestCurvatureFields;
