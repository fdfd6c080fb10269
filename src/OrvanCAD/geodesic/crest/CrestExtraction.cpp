// Crest::ExtractCrestLines: the two line families from the curvature fields.
#include "OrvanCAD/geodesic/crest/Crest.h"
#include "OrvanCAD/geodesic/crest/CrestFeatures.h"

#include <cmath>
#include <memory>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The fields of one family: ravines from the maximum curvature, ridges from the minimum.
struct Family {
    bool ravine;
    const std::vector<double> &e;       // derivative along the family's direction
    const std::vector<Point3d> &t;      // the family's direction
    const std::vector<double> &kMax;
    const std::vector<double> &kMin;
    Graph graph;
    Features features;
};

bool Dominated(const Family &family, int v)
{
    const double kMax = family.kMax[static_cast<size_t>(v)], kMin = family.kMin[static_cast<size_t>(v)];
    return family.ravine ? kMax > std::fabs(kMin) : kMin < -std::fabs(kMax);
}

// Whether the family's derivative has an extremum-type zero on the mesh edge (u, v).
bool Carries(const Family &family, const std::vector<Point3d> &positions, int u, int v)
{
    const Point3d &tu = family.t[static_cast<size_t>(u)];
    Point3d tv = family.t[static_cast<size_t>(v)];
    const double eu = family.e[static_cast<size_t>(u)];
    double ev = family.e[static_cast<size_t>(v)];
    if (PointTool::Dot(tu, tv) < 0.0) {
        tv = Point3d(-tv.x, -tv.y, -tv.z);
        ev = -ev;
    }
    if (!(eu * ev <= 0.0))
        return false;
    Point3d uv, vu;
    PointTool::Difference(uv, positions[static_cast<size_t>(u)], positions[static_cast<size_t>(v)]);
    PointTool::Difference(vu, positions[static_cast<size_t>(v)], positions[static_cast<size_t>(u)]);
    const double atU = PointTool::Dot(uv, tu) * eu, atV = PointTool::Dot(vu, tv) * ev;
    return family.ravine ? (atU > 0.0 || atV > 0.0) : (atU < 0.0 || atV < 0.0);
}

// The crest point of edge (u, v): the one the neighbouring triangle made, or a new one where the
// derivative, taken as linear along the edge, vanishes.
int EdgePoint(Family &family, const std::vector<Point3d> &positions, int u, int v)
{
    const int found = family.graph.FindEdge(u, v);
    if (found >= 0)
        return found;
    const int id = family.graph.AddEdge(u, v);
    const double wu = std::fabs(family.e[static_cast<size_t>(u)]), wv = std::fabs(family.e[static_cast<size_t>(v)]);
    Point3d p;
    PointTool::Interpolate(p, wu, wv, positions[static_cast<size_t>(u)], positions[static_cast<size_t>(v)]);
    return family.features.AddPoint(id, p.x, p.y, p.z, u, v, wu, wv);
}

void DetectOnTriangle(Family &family, const std::vector<Point3d> &positions, int t, const int *ids)
{
    const int x = ids[0], y = ids[1], z = ids[2];
    if (!Dominated(family, x) || !Dominated(family, y) || !Dominated(family, z))
        return;
    const bool xy = Carries(family, positions, x, y), yz = Carries(family, positions, y, z),
               zx = Carries(family, positions, z, x);
    if (xy + yz + zx < 2)
        return;
    int first[2], second[2];
    if (xy && yz) {
        first[0] = x, first[1] = y, second[0] = y, second[1] = z;
    } else if (xy) {
        first[0] = x, first[1] = y, second[0] = z, second[1] = x;
    } else {
        first[0] = y, first[1] = z, second[0] = z, second[1] = x;
    }
    const int a = EdgePoint(family, positions, first[0], first[1]);
    const int b = EdgePoint(family, positions, second[0], second[1]);
    family.features.AddSegment(a, b, t);
}

// A triangle whose three edges all carry points becomes a junction at its centroid.
bool CentreOnTriangle(Family &family, const std::vector<Point3d> &positions, int t, const int *ids)
{
    const int l = family.graph.FindEdge(ids[0], ids[1]);
    const int h = family.graph.FindEdge(ids[1], ids[2]);
    const int c = family.graph.FindEdge(ids[2], ids[0]);
    if (l < 0 || h < 0 || c < 0)
        return false;
    Point3d centroid;
    PointTool::Centroid3(centroid, positions[static_cast<size_t>(ids[0])], positions[static_cast<size_t>(ids[1])],
                         positions[static_cast<size_t>(ids[2])]);
    family.features.AddCentrePoint(l, h, c, centroid.x, centroid.y, centroid.z, t);
    return true;
}

std::unique_ptr<CrestLineSet> Deliver(const Features &features)
{
    auto set = std::make_unique<CrestLineSet>(features.GetPointCount(), features.GetSegmentCount(),
                                              features.GetLineCount());
    features.CopyToLineSet(*set);
    return set;
}

} // namespace

void Crest::ExtractCrestLines(CrestCurvatureFields *fields)
{
    if (!fields)
        return;
    const auto n = static_cast<size_t>(VertexCount);
    Family ravines{true, MaxDerivative, MaxDirection, MaxCurvature, MinCurvature, Graph(VertexCount), {}};
    Family ridges{false, MinDerivative, MinDirection, MaxCurvature, MinCurvature, Graph(VertexCount), {}};
    Family *families[2] = {&ravines, &ridges};

    for (int t = 0; t < TriangleCount; ++t) {
        for (Family *family : families)
            DetectOnTriangle(*family, Positions, t, &Triangles[3 * static_cast<size_t>(t)]);
    }
    for (Family *family : families)
        family->features.BuildIndex();
    bool centres[2] = {false, false};
    for (int t = 0; t < TriangleCount; ++t) {
        for (int f = 0; f < 2; ++f)
            centres[f] |= CentreOnTriangle(*families[f], Positions, t, &Triangles[3 * static_cast<size_t>(t)]);
    }
    for (int f = 0; f < 2; ++f) {
        if (centres[f])
            families[f]->features.Reindex();
    }

    for (Family *family : families)
        family->features.PruneShortEnds(1e-7);
    for (Family *family : families)
        family->features.JoinEndsAtVertex(VertexCount, Positions);
    for (Family *family : families)
        family->features.JoinEndsAcrossEdges(Pi / 2.0, Pi / 3.0, VertexCount, Positions, OneRings);
    for (Family *family : families) {
        if (family->features.MergeShortSegments(1e-6))
            family->features.Reindex();
    }
    for (Family *family : families)
        family->features.LabelLines();

    std::vector<double> cylindricity(n, 0.0), magnitude(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double kMax = MaxCurvature[i], kMin = MinCurvature[i];
        if (kMax - kMin > 1e-13) {
            const double r = std::fabs((2.0 / Pi) * std::atan((kMax + kMin) / (kMax - kMin)));
            cylindricity[i] = r <= 0.5 ? 2.0 * r : 2.0 - 2.0 * r;
        }
        magnitude[i] = std::sqrt(MaxDerivative[i] * MaxDerivative[i] + MinDerivative[i] * MinDerivative[i]);
    }
    ravines.features.ComputeLineMeasures(MaxCurvature, cylindricity, magnitude, Triangles);
    ridges.features.ComputeLineMeasures(MinCurvature, cylindricity, magnitude, Triangles);

    fields->ravines = Deliver(ravines.features);
    fields->ridges = Deliver(ridges.features);
}
