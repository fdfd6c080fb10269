#include "OrvanCAD/geodesic/crest/CrestFeatures.h"

#include "OrvanCAD/geodesic/crest/CrestFields.h"

#include <algorithm>
#include <cmath>
#include <deque>

Graph::Graph(int vertexCount) : Incidence(static_cast<size_t>(std::max(vertexCount, 0)))
{
}

int Graph::AddEdge(int a, int b)
{
    const int id = NextId++;
    Incidence[static_cast<size_t>(a)].push_back({b, id});
    Incidence[static_cast<size_t>(b)].push_back({a, id});
    return id;
}

int Graph::FindEdge(int a, int b) const
{
    for (const EList &entry : Incidence[static_cast<size_t>(a)]) {
        if (entry.neighbour == b)
            return entry.edge;
    }
    return -1;
}

namespace {

double Distance(const Point3d &p, const Point3d &q)
{
    Point3d d;
    PointTool::Difference(d, p, q);
    return PointTool::Length(d);
}

Point3d UnitFromTo(const Point3d &from, const Point3d &to)
{
    Point3d d;
    PointTool::Difference(d, from, to);
    PointTool::Normalize(d);
    return d;
}

double Angle(double cosine)
{
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

} // namespace

Features::Features() = default;
Features::~Features() = default;

bool Features::Alive(int id) const
{
    return id >= 0 && id < static_cast<int>(Index.size()) && Index[static_cast<size_t>(id)] != nullptr;
}

const Features::Point *Features::GetPoint(int id) const
{
    return Alive(id) ? Index[static_cast<size_t>(id)] : nullptr;
}

void Features::DeletePoint(int id)
{
    Point *point = Index[static_cast<size_t>(id)];
    if (!point)
        return;
    point->deleted = true; // freed by the next Reindex
    Index[static_cast<size_t>(id)] = nullptr;
    ++RemovedCount;
}

int Features::AddPoint(int id, double x, double y, double z, int vertexA, int vertexB, double weightA, double weightB)
{
    auto point = std::make_unique<Point>();
    point->id = id;
    point->x = x, point->y = y, point->z = z;
    point->vertexA = vertexA, point->vertexB = vertexB;
    point->weightA = weightA, point->weightB = weightB;
    Points.push_back(std::move(point));
    ++PointCount;
    return id;
}

void Features::AddSegment(int a, int b, int triangle)
{
    Edge segment;
    segment.a = a;
    segment.b = b;
    segment.triangle = triangle;
    Segments.push_back(segment);
}

void Features::AppendAdjacency(int p, int q)
{
    Adjacency[static_cast<size_t>(p)].push_back(q);
    ++Degrees[static_cast<size_t>(p)];
}

void Features::AddCentrePoint(int l, int h, int c, double x, double y, double z, int triangle)
{
    auto point = std::make_unique<Point>();
    const int id = PointCount;
    point->id = id;
    point->x = x, point->y = y, point->z = z;
    point->triangle = triangle;
    point->centre = 1;
    Index.push_back(point.get());
    Points.push_back(std::move(point));
    ++PointCount;
    ++CentreCount;
    // The centre's own adjacency is built by the next Reindex; it starts empty.
    Adjacency.emplace_back();
    Degrees.push_back(0);

    const auto holds = [this](int p, int q) {
        const auto &list = Adjacency[static_cast<size_t>(p)];
        return std::find(list.begin(), list.end(), q) != list.end();
    };
    if (holds(l, h))
        RemoveSegment(l, h);
    if (holds(h, c))
        RemoveSegment(h, c);
    if (holds(c, l))
        RemoveSegment(c, l);
    for (int end : {l, h, c}) {
        AddSegment(id, end, triangle);
        AppendAdjacency(end, id);
    }
}

void Features::RemoveSegment(int p, int q)
{
    const auto segment = std::find_if(Segments.begin(), Segments.end(), [&](const Edge &s) {
        return (s.a == p && s.b == q) || (s.a == q && s.b == p);
    });
    if (segment != Segments.end())
        Segments.erase(segment);
    const auto dropFirst = [this](int from, int entry) {
        auto &list = Adjacency[static_cast<size_t>(from)];
        const auto found = std::find(list.begin(), list.end(), entry);
        if (found != list.end()) {
            list.erase(found);
            --Degrees[static_cast<size_t>(from)];
        }
    };
    dropFirst(p, q);
    dropFirst(q, p);
}

void Features::RebuildAdjacency()
{
    const auto n = static_cast<size_t>(PointCount);
    Adjacency.assign(n, {});
    Degrees.assign(n, 0);
    for (const Edge &segment : Segments) {
        AppendAdjacency(segment.b, segment.a);
        AppendAdjacency(segment.a, segment.b);
    }
}

void Features::BuildIndex()
{
    if (PointCount == 0)
        return;
    Index.assign(static_cast<size_t>(PointCount), nullptr);
    for (const auto &point : Points)
        Index[static_cast<size_t>(point->id)] = point.get();
    RebuildAdjacency();
    Indexed = true;
}

void Features::Reindex()
{
    if (PointCount == 0)
        return;
    std::vector<int> newId(Index.size() + 1, -1);
    std::vector<std::unique_ptr<Point>> kept;
    kept.reserve(Points.size());
    for (auto &point : Points) {
        if (point->deleted)
            continue;
        const int id = static_cast<int>(kept.size());
        if (point->id >= 0 && point->id < static_cast<int>(newId.size()))
            newId[static_cast<size_t>(point->id)] = id;
        point->id = id;
        kept.push_back(std::move(point));
    }
    Points = std::move(kept);
    PointCount = static_cast<int>(Points.size());
    RemovedCount = 0;
    CentreCount = 0;
    const auto mapped = [&](int old) {
        return old >= 0 && old < static_cast<int>(newId.size()) ? newId[static_cast<size_t>(old)] : -1;
    };
    std::vector<Edge> segments;
    segments.reserve(Segments.size());
    for (Edge segment : Segments) {
        segment.a = mapped(segment.a);
        segment.b = mapped(segment.b);
        if (segment.a >= 0 && segment.b >= 0) // segments with a deleted end are gone already
            segments.push_back(segment);
    }
    Segments = std::move(segments);
    Index.assign(static_cast<size_t>(PointCount), nullptr);
    for (const auto &point : Points)
        Index[static_cast<size_t>(point->id)] = point.get();
    RebuildAdjacency();
    Indexed = true;
}

void Features::PruneShortEnds(double epsilon)
{
    RemovedCount = 0;
    const int count = static_cast<int>(Index.size());
    for (int i = 0; i < count; ++i) {
        if (!Alive(i) || Degrees[static_cast<size_t>(i)] != 1)
            continue;
        int c = Adjacency[static_cast<size_t>(i)].front();
        // A neighbour deleted earlier in this pass (several tiny ends meeting at one point): the
        // end counts as pruned already and stays as it is.
        if (!Alive(c))
            continue;
        if (!(Distance(Index[static_cast<size_t>(i)]->Position(), Index[static_cast<size_t>(c)]->Position()) < epsilon))
            continue;
        DeletePoint(i);
        if (Degrees[static_cast<size_t>(c)] == 1) { // a two-point line
            DeletePoint(c);
            Degrees[static_cast<size_t>(c)] = 0;
            continue;
        }
        int previous = i;
        for (;;) {
            const auto &list = Adjacency[static_cast<size_t>(c)];
            int next = -1;
            if (!list.empty())
                next = list.front() != previous ? list.front() : (list.size() > 1 ? list[1] : -1);
            // The walk stops at a point deleted in this pass, as at the end of the list.
            if (!Alive(next))
                break;
            if (!(Distance(Index[static_cast<size_t>(c)]->Position(), Index[static_cast<size_t>(next)]->Position()) <
                  epsilon))
                break;
            DeletePoint(c);
            if (Degrees[static_cast<size_t>(next)] == 1) {
                DeletePoint(next);
                Degrees[static_cast<size_t>(next)] = 0;
                break;
            }
            previous = c;
            c = next;
        }
    }
    if (RemovedCount == 0)
        return;
    Segments.erase(std::remove_if(Segments.begin(), Segments.end(),
                                  [this](const Edge &s) { return !Alive(s.a) || !Alive(s.b); }),
                   Segments.end());
    Reindex();
}

int Features::EndVertex(int e, const std::vector<Point3d> &meshPositions, double &distance) const
{
    const Point *point = Index[static_cast<size_t>(e)];
    if (!point || Degrees[static_cast<size_t>(e)] != 1 || point->centre || point->vertexA < 0)
        return -1;
    const double da = Distance(meshPositions[static_cast<size_t>(point->vertexA)], point->Position());
    const double db = Distance(meshPositions[static_cast<size_t>(point->vertexB)], point->Position());
    distance = db > da ? da : db;
    return db > da ? point->vertexA : point->vertexB;
}

void Features::JoinEndsAtVertex(int vertexCount, const std::vector<Point3d> &meshPositions)
{
    if (PointCount == 0)
        return;
    struct Slot {
        int end = -1;
        double distance = 0.0;
    };
    std::vector<Slot> first(static_cast<size_t>(vertexCount)), second(static_cast<size_t>(vertexCount));
    for (int e = 0; e < PointCount; ++e) {
        double d = 0.0;
        const int vertex = EndVertex(e, meshPositions, d);
        if (vertex < 0)
            continue;
        Slot &s1 = first[static_cast<size_t>(vertex)], &s2 = second[static_cast<size_t>(vertex)];
        if (s1.end < 0)
            s1 = {e, d};
        else if (s2.end < 0)
            s2 = {e, d};
        else if (d < s1.distance && s1.distance < s2.distance)
            s2 = {e, d};
        else if (d < s2.distance && s2.distance < s1.distance)
            s1 = {e, d};
    }
    bool paired = false;
    for (int v = 0; v < vertexCount; ++v) {
        const int e1 = first[static_cast<size_t>(v)].end, e2 = second[static_cast<size_t>(v)].end;
        if (e1 < 0 || e2 < 0)
            continue;
        paired = true;
        const int n1 = Adjacency[static_cast<size_t>(e1)].front(), n2 = Adjacency[static_cast<size_t>(e2)].front();
        if (e2 != n1 && e1 != n2 && n1 != n2)
            AddSegment(e1, e2, -1);
    }
    if (paired)
        Reindex();
}

void Features::JoinEndsAcrossEdges(double alpha, double beta, int vertexCount,
                                   const std::vector<Point3d> &meshPositions,
                                   const std::vector<std::vector<int>> &oneRings)
{
    if (PointCount == 0)
        return;
    std::vector<int> slot(static_cast<size_t>(vertexCount), -1);
    for (int e = 0; e < PointCount; ++e) {
        double d = 0.0;
        const int vertex = EndVertex(e, meshPositions, d);
        if (vertex >= 0)
            slot[static_cast<size_t>(vertex)] = e;
    }
    // The line's direction at an end: from its neighbour towards it.
    const auto endDirection = [this](int end) {
        const int neighbour = Adjacency[static_cast<size_t>(end)].front();
        return UnitFromTo(Index[static_cast<size_t>(neighbour)]->Position(), Index[static_cast<size_t>(end)]->Position());
    };
    for (int v = 0; v < vertexCount; ++v) {
        const int e = slot[static_cast<size_t>(v)];
        if (e < 0)
            continue;
        const Point3d de = endDirection(e);
        int f = -1;
        double best = 0.0;
        Point3d df;
        for (int w : oneRings[static_cast<size_t>(v)]) {
            const int candidate = slot[static_cast<size_t>(w)];
            if (candidate < 0)
                continue;
            const Point3d d = endDirection(candidate);
            const double s = PointTool::Dot(de, d);
            if (f < 0 || s < best) {
                f = candidate, best = s, df = d;
            }
        }
        if (f < 0)
            continue;
        const Point3d &pe = Index[static_cast<size_t>(e)]->Position(), pf = Index[static_cast<size_t>(f)]->Position();
        const Point3d uef = UnitFromTo(pe, pf), ufe = UnitFromTo(pf, pe);
        if (!(Angle(best) >= alpha && Angle(PointTool::Dot(de, uef)) <= beta && Angle(PointTool::Dot(df, ufe)) <= beta))
            continue;
        slot[static_cast<size_t>(v)] = -1;
        const int ne = Adjacency[static_cast<size_t>(e)].front(), nf = Adjacency[static_cast<size_t>(f)].front();
        if (f != ne && e != nf && ne != nf)
            AddSegment(e, f, -1);
    }
    Reindex();
}

bool Features::MergeShortSegments(double epsilon)
{
    // Replacing a by b in every segment is kept as a forwarding table resolved on use.
    std::vector<int> forward(static_cast<size_t>(PointCount));
    for (int i = 0; i < PointCount; ++i)
        forward[static_cast<size_t>(i)] = i;
    const auto resolve = [&forward](int id) {
        int root = id;
        while (forward[static_cast<size_t>(root)] != root)
            root = forward[static_cast<size_t>(root)];
        while (forward[static_cast<size_t>(id)] != root) {
            const int next = forward[static_cast<size_t>(id)];
            forward[static_cast<size_t>(id)] = root;
            id = next;
        }
        return root;
    };
    std::vector<char> removed(Segments.size(), 0);
    bool changed = false;
    for (size_t s = 0; s < Segments.size(); ++s) {
        const int a = resolve(Segments[s].a), b = resolve(Segments[s].b);
        if (Distance(Index[static_cast<size_t>(a)]->Position(), Index[static_cast<size_t>(b)]->Position()) <= epsilon) {
            removed[s] = 1;
            forward[static_cast<size_t>(a)] = b;
            changed = true;
        }
    }
    if (!changed)
        return false;
    std::vector<Edge> kept;
    std::vector<char> referenced(static_cast<size_t>(PointCount), 0);
    for (size_t s = 0; s < Segments.size(); ++s) {
        if (removed[s])
            continue;
        Edge segment = Segments[s];
        segment.a = resolve(segment.a);
        segment.b = resolve(segment.b);
        referenced[static_cast<size_t>(segment.a)] = referenced[static_cast<size_t>(segment.b)] = 1;
        kept.push_back(segment);
    }
    Segments = std::move(kept);
    RemovedCount = 0;
    for (int i = 0; i < PointCount; ++i) {
        if (!referenced[static_cast<size_t>(i)])
            DeletePoint(i);
    }
    return true;
}

void Features::LabelLines()
{
    if (PointCount == 0)
        return;
    LineIds.assign(static_cast<size_t>(PointCount), -1);
    LineCount = 0;
    std::deque<int> queue;
    for (int i = 0; i < PointCount; ++i) {
        if (LineIds[static_cast<size_t>(i)] != -1)
            continue;
        LineIds[static_cast<size_t>(i)] = LineCount;
        queue.push_back(i);
        while (!queue.empty()) {
            const int p = queue.front();
            queue.pop_front();
            for (int q : Adjacency[static_cast<size_t>(p)]) {
                if (LineIds[static_cast<size_t>(q)] == -1) {
                    LineIds[static_cast<size_t>(q)] = LineCount;
                    queue.push_back(q);
                }
            }
        }
        ++LineCount;
    }
}

void Features::ComputeLineMeasures(const std::vector<double> &k, const std::vector<double> &cylindricity,
                                   const std::vector<double> &magnitude, const std::vector<int> &triangles)
{
    if (PointCount == 0 || LineCount == 0)
        return;
    for (const auto &point : Points) {
        if (point->centre) {
            const int *t = &triangles[3 * static_cast<size_t>(point->triangle)];
            double kSum = 0.0, cSum = 0.0, gSum = 0.0;
            for (int j = 0; j < 3; ++j) {
                kSum += k[static_cast<size_t>(t[j])];
                cSum += cylindricity[static_cast<size_t>(t[j])];
                gSum += magnitude[static_cast<size_t>(t[j])];
            }
            point->strength = std::fabs(kSum) / 3.0;
            point->cylindricity = cSum / 3.0;
            point->derivativeMeasure = gSum / 3.0;
            continue;
        }
        const auto a = static_cast<size_t>(point->vertexA), b = static_cast<size_t>(point->vertexB);
        const double wa = point->weightA, wb = point->weightB, sum = wa + wb;
        const auto blend = [&](const std::vector<double> &q) { return (wa * q[b] + wb * q[a]) / sum; };
        point->strength = std::fabs(blend(k));
        point->cylindricity = blend(cylindricity);
        point->derivativeMeasure = blend(magnitude);
    }
    const auto lines = static_cast<size_t>(LineCount);
    LineStrengths.assign(lines, 0.0);
    LineCylindricities.assign(lines, 0.0);
    LineDerivativeMeasures.assign(lines, 0.0);
    std::vector<double> lengths(lines, 0.0);
    std::vector<int> segmentCounts(lines, 0);
    for (const Edge &segment : Segments) {
        const Point &pa = *Index[static_cast<size_t>(segment.a)], &pb = *Index[static_cast<size_t>(segment.b)];
        const auto line = static_cast<size_t>(LineIds[static_cast<size_t>(segment.a)]);
        const double length = Distance(pa.Position(), pb.Position());
        LineStrengths[line] += 0.5 * (pa.strength + pb.strength) * length;
        LineCylindricities[line] += 0.5 * (pa.cylindricity + pb.cylindricity);
        LineDerivativeMeasures[line] += 0.5 * (pa.derivativeMeasure + pb.derivativeMeasure) * length;
        lengths[line] += length;
        ++segmentCounts[line];
    }
    for (size_t line = 0; line < lines; ++line) {
        // A single point without segments has no mean: its cylindricity stays 0.
        if (segmentCounts[line] > 0)
            LineCylindricities[line] /= segmentCounts[line];
        LineDerivativeMeasures[line] *= lengths[line];
    }
}

void Features::CopyToLineSet(CrestLineSet &set) const
{
    size_t p = 0;
    for (const auto &point : Points) {
        if (point->deleted || p >= static_cast<size_t>(set.PointCount))
            continue;
        set.Positions[3 * p] = static_cast<float>(point->x);
        set.Positions[3 * p + 1] = static_cast<float>(point->y);
        set.Positions[3 * p + 2] = static_cast<float>(point->z);
        set.PointLines[p] = LineIds.size() > static_cast<size_t>(point->id) ? LineIds[static_cast<size_t>(point->id)] : 0;
        ++p;
    }
    for (size_t line = 0; line < static_cast<size_t>(set.LineCount) && line < LineStrengths.size(); ++line) {
        set.LineMeasures[3 * line] = static_cast<float>(LineStrengths[line]);
        set.LineMeasures[3 * line + 1] = static_cast<float>(LineCylindricities[line]);
        set.LineMeasures[3 * line + 2] = static_cast<float>(LineDerivativeMeasures[line]);
    }
    for (size_t s = 0; s < static_cast<size_t>(set.SegmentCount) && s < Segments.size(); ++s) {
        set.Segments[3 * s] = Segments[s].a;
        set.Segments[3 * s + 1] = Segments[s].b;
        set.Segments[3 * s + 2] = Segments[s].triangle;
    }
}
