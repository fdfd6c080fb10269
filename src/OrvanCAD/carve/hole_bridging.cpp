#include "hole_bridging.h"

#include "exception.h"
#include "predicates.h"

#include <algorithm>
#include <numeric>

namespace carve {

bool insideCornerAngle(const Vector2 &n, const Vector2 &v, const Vector2 &p, const Vector2 &d)
{
    const bool nBelowP = n.x < p.x || (n.x == p.x && n.y < p.y);
    bool reflex;
    if (nBelowP)
        reflex = (v.x - p.x) * (n.y - p.y) - (v.y - p.y) * (n.x - p.x) <= 0.0;
    else
        reflex = (v.x - n.x) * (p.y - n.y) - (v.y - n.y) * (p.x - n.x) > 0.0;

    const double l = (n.y - d.y) * (v.x - d.x) - (n.x - d.x) * (v.y - d.y);
    const double g = (p.y - d.y) * (v.x - d.x) - (p.x - d.x) * (v.y - d.y);
    return reflex ? (l >= 0.0 || g <= 0.0) : (l > 0.0 && g < 0.0);
}

namespace triangulate {
namespace {

const Vector2 &pointOf(const std::vector<Loop2D> &loops, const LoopVertexRef &ref)
{
    return loops[ref.loop][ref.vertex];
}

} // namespace

bool bridgeIsClear(const std::vector<Loop2D> &loops, const std::vector<LoopVertexRef> &merged, std::size_t j,
                   const Vector2 &e)
{
    const std::size_t count = merged.size();
    const Vector2 &v = pointOf(loops, merged[j]);
    const Vector2 &p = pointOf(loops, merged[(j + count - 1) % count]);
    const Vector2 &n = pointOf(loops, merged[(j + 1) % count]);
    if (!insideCornerAngle(n, v, p, e))
        return false;
    if (e == v)
        return true;

    // Which side of the bridge line a point lies on; equal values at both ends of an
    // edge mean the edge runs parallel to the bridge.
    const auto side = [&](const Vector2 &q) { return (v.y - q.y) * (e.x - q.x) - (e.y - q.y) * (v.x - q.x); };
    for (std::size_t i = 0; i < count; ++i)
    {
        const Vector2 &from = pointOf(loops, merged[i == 0 ? count - 1 : i - 1]);
        const Vector2 &to = pointOf(loops, merged[i]);
        if (side(from) == side(to) || from == v || to == v)
            continue;
        if (segmentsIntersect2D(e, v, from, to))
            return false;
    }
    return true;
}

void spliceHole(std::vector<LoopVertexRef> &merged, std::size_t j, std::uint64_t hole, std::uint64_t anchor,
                std::uint64_t size)
{
    std::vector<LoopVertexRef> inserted;
    inserted.reserve(size + 2);
    for (std::uint64_t k = 0; k <= size; ++k)
        inserted.push_back({hole, (anchor + k) % size});
    inserted.push_back(merged[j]);
    merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(j + 1), inserted.begin(), inserted.end());
}

std::vector<LoopVertexRef> bridgeHolesIntoLoop(const std::vector<Loop2D> &loops)
{
    std::vector<LoopVertexRef> merged;
    if (loops.empty())
        return merged;
    std::size_t finalSize = loops[0].size();
    for (std::size_t h = 1; h < loops.size(); ++h)
        finalSize += loops[h].size() + 2;
    merged.reserve(finalSize);
    for (std::uint64_t i = 0; i < loops[0].size(); ++i)
        merged.push_back({0, i});
    if (loops.size() == 1)
        return merged;

    Vector2 low = loops[1][0], high = loops[1][0];
    for (std::size_t h = 1; h < loops.size(); ++h)
        for (const Vector2 &q : loops[h])
        {
            low.x = std::min(low.x, q.x), low.y = std::min(low.y, q.y);
            high.x = std::max(high.x, q.x), high.y = std::max(high.y, q.y);
        }
    const int axis = (high.x - low.x) > (high.y - low.y) ? 0 : 1;
    const int other = 1 - axis;
    const auto lower = [&](const Vector2 &a, const Vector2 &b)
    { return a[axis] < b[axis] || (a[axis] == b[axis] && a[other] < b[other]); };

    std::vector<std::uint64_t> anchors(loops.size(), 0);
    for (std::size_t h = 1; h < loops.size(); ++h)
        for (std::uint64_t i = 1; i < loops[h].size(); ++i)
            if (lower(loops[h][i], loops[h][anchors[h]]))
                anchors[h] = i;

    // Holes with equal anchor points keep their input order, so runs repeat exactly.
    std::vector<std::size_t> order(loops.size() - 1);
    std::iota(order.begin(), order.end(), std::size_t{1});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b)
                     { return lower(loops[a][anchors[a]], loops[b][anchors[b]]); });

    struct Candidate
    {
        double distance2;
        Vector2 point;
        std::size_t position;
    };
    std::vector<Candidate> candidates;
    for (std::size_t h : order)
    {
        const Vector2 &e = loops[h][anchors[h]];
        candidates.clear();
        for (std::size_t j = 0; j < merged.size(); ++j)
        {
            const Vector2 &q = pointOf(loops, merged[j]);
            if (q[axis] <= e[axis])
                candidates.push_back({length2(q - e), q, j});
        }
        // Nearest first; among equal distances the larger axis coordinate, then the
        // larger other coordinate, then the earlier position.
        std::sort(candidates.begin(), candidates.end(), [&](const Candidate &a, const Candidate &b)
                  {
                      if (a.distance2 != b.distance2)
                          return a.distance2 < b.distance2;
                      if (a.point[axis] != b.point[axis])
                          return a.point[axis] > b.point[axis];
                      if (a.point[other] != b.point[other])
                          return a.point[other] > b.point[other];
                      return a.position < b.position;
                  });
        const auto attached = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate &c)
                                           { return bridgeIsClear(loops, merged, c.position, e); });
        if (attached == candidates.end())
            throwAssertion("triangulator", 932, "didn't manage to link up hole!");
        spliceHole(merged, attached->position, h, anchors[h], loops[h].size());
    }
    return merged;
}

} // namespace triangulate
} // namespace carve
