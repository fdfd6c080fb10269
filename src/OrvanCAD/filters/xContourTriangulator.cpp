#include "OrvanCAD/filters/xContourTriangulator.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xEarcut.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

vtkStandardNewMacro(xContourTriangulator);

namespace {

using Polygon = std::vector<vtkIdType>;
using Vec3 = std::array<double, 3>;

class ContourWork
{
public:
    ContourWork(vtkPolyData *input, vtkIdType numLines) : Input(input), NumLines(numLines)
    {
    }

    bool Run(vtkPolyData *output);

private:
    Vec3 P(vtkIdType id) const { return {Coords[3 * id], Coords[3 * id + 1], Coords[3 * id + 2]}; }
    void Assemble();
    Vec3 ContourNormal() const;
    void JoinLooseEnds();
    void ReduceCorners();
    void GroupHoles();
    bool Inside(size_t outer, size_t inner) const;

    vtkPolyData *Input;
    vtkIdType NumLines;
    std::vector<double> Coords; // scratch copy, mapped into the contour frame
    std::vector<Polygon> Polys;
    std::vector<size_t> Incomplete;
    std::vector<std::vector<size_t>> Groups;
};

inline Vec3 Sub(const Vec3 &a, const Vec3 &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline double Dot(const Vec3 &a, const Vec3 &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 CrossV(const Vec3 &a, const Vec3 &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

void ContourWork::Assemble()
{
    xCellArrayView lines(Input->GetLines());
    // End point -> line cells (in cell order) whose first or last point it is.
    std::map<vtkIdType, std::vector<vtkIdType>> ends;
    for (vtkIdType l = 0; l < NumLines; ++l) {
        const vtkIdType n = lines.GetCellSize(l);
        if (n < 1)
            continue;
        const vtkIdType *ids = lines.GetCellIds(l);
        ends[ids[0]].push_back(l);
        if (ids[n - 1] != ids[0])
            ends[ids[n - 1]].push_back(l);
    }
    std::vector<char> used(static_cast<size_t>(NumLines), 0);
    vtkIdType remaining = NumLines, next = 0;
    auto cellIds = [&](vtkIdType l) {
        const vtkIdType *ids = lines.GetCellIds(l);
        return Polygon(ids, ids + lines.GetCellSize(l));
    };
    while (remaining > 0) {
        while (used[next])
            ++next;
        Polygon poly = cellIds(next);
        used[next] = 1;
        --remaining;
        bool complete = false;
        if (poly.size() > 2 && poly.front() == poly.back()) {
            poly.pop_back();
            complete = true;
        }
        bool unmatched = remaining == 0 && !complete;
        while (!complete && !unmatched && remaining > 0 && !poly.empty()) {
            unmatched = true;
            for (int end = 0; end < 2 && !complete; ++end) {
                const size_t s = poly.size();
                const vtkIdType endId = end == 0 ? poly.back() : poly.front();
                auto it = ends.find(endId);
                if (it == ends.end())
                    continue;
                std::vector<vtkIdType> candidates;
                for (vtkIdType l : it->second)
                    if (!used[l])
                        candidates.push_back(l);
                if (candidates.size() > 1 && s >= 2) {
                    // Drop lines that double back along the polygon's last edge.
                    const vtkIdType beside = end == 0 ? poly[s - 2] : poly[1];
                    for (size_t k = candidates.size(); k-- > 0 && candidates.size() > 1;) {
                        Polygon c = cellIds(candidates[k]);
                        const vtkIdType near = c.front() == endId ? (c.size() > 1 ? c[1] : -1)
                                                                  : (c.size() > 1 ? c[c.size() - 2] : -1);
                        if (near == beside)
                            candidates.erase(candidates.begin() + static_cast<long>(k));
                    }
                }
                if (candidates.empty())
                    continue;
                const vtkIdType l = candidates.front();
                Polygon walk = cellIds(l);
                if (walk.front() != endId)
                    std::reverse(walk.begin(), walk.end());
                const vtkIdType otherEnd = end == 0 ? poly.front() : poly.back();
                complete = walk.back() == otherEnd;
                auto first = walk.begin() + 1;
                auto last = complete ? walk.end() - 1 : walk.end();
                if (first < last) {
                    if (end == 0)
                        poly.insert(poly.end(), first, last);
                    else
                        poly.insert(poly.begin(), std::make_reverse_iterator(last), std::make_reverse_iterator(first));
                }
                used[l] = 1;
                --remaining;
                unmatched = false;
            }
        }
        Polys.push_back(std::move(poly));
        // An open chain (also one that used up the last lines) goes to the gap joining.
        if (!complete)
            Incomplete.push_back(Polys.size() - 1);
    }
}

Vec3 ContourWork::ContourNormal() const
{
    Vec3 best{0, 0, 1};
    double bestLength2 = 0.0;
    for (const Polygon &poly : Polys) {
        Vec3 sum{0, 0, 0};
        if (poly.size() >= 3) {
            const Vec3 p0 = P(poly[0]);
            for (size_t k = 2; k < poly.size(); ++k) {
                const Vec3 c = CrossV(Sub(P(poly[k - 1]), p0), Sub(P(poly[k]), p0));
                for (int a = 0; a < 3; ++a)
                    sum[a] += c[a];
            }
        }
        const double l2 = Dot(sum, sum);
        if (l2 > bestLength2) {
            bestLength2 = l2;
            const double l = std::sqrt(l2);
            best = {sum[0] / l, sum[1] / l, sum[2] / l};
        }
    }
    return best;
}

void ContourWork::JoinLooseEnds()
{
    std::vector<size_t> removal;
    while (!Incomplete.empty()) {
        const size_t aIndex = Incomplete.back();
        Polygon &A = Polys[aIndex];
        if (A.empty()) {
            removal.push_back(aIndex);
            Incomplete.pop_back();
            continue;
        }
        const vtkIdType id1 = A.back();
        const Vec3 p1 = P(id1);
        double bestDistance = 1e299;
        long best = -1;
        for (size_t i = 0; i < Incomplete.size(); ++i) {
            const Polygon &B = Polys[Incomplete[i]];
            if (B.empty())
                continue;
            const vtkIdType id2 = B.front();
            const Vec3 p2 = P(id2);
            const Vec3 g = Sub(p2, p1);
            const double d = std::sqrt(Dot(g, g));
            const Vec3 v = d > 0 ? Vec3{g[0] / d, g[1] / d, g[2] / d} : Vec3{0, 0, 0};
            const Vec3 m = {0.5 * (p1[0] + p2[0]), 0.5 * (p1[1] + p2[1]), 0.5 * (p1[2] + p2[2])};
            const Vec3 u = {-v[1], v[0], 0.0}; // (0, 0, 1) x v
            bool offends = false;
            for (size_t k = 0; k < Polys.size() && !offends; ++k)
                for (vtkIdType id : Polys[k]) {
                    if (id == id1 || id == id2)
                        continue;
                    const Vec3 pm = Sub(P(id), m);
                    const double w = Dot(u, pm);
                    if (w < 0 && w * w > 1e-10 * Dot(pm, pm)) {
                        offends = true;
                        break;
                    }
                }
            if (!offends && d < bestDistance) {
                bestDistance = d;
                best = static_cast<long>(i);
            }
        }
        if (best >= 0 && Incomplete[best] != aIndex) {
            const size_t bIndex = Incomplete[best];
            A.insert(A.end(), Polys[bIndex].begin(), Polys[bIndex].end());
            removal.push_back(bIndex);
            Incomplete.erase(Incomplete.begin() + best);
            Incomplete.erase(std::find(Incomplete.begin(), Incomplete.end(), aIndex));
        } else {
            if (best < 0)
                removal.push_back(aIndex);
            Incomplete.pop_back();
        }
    }
    std::sort(removal.begin(), removal.end());
    removal.erase(std::unique(removal.begin(), removal.end()), removal.end());
    for (auto it = removal.rbegin(); it != removal.rend(); ++it)
        Polys.erase(Polys.begin() + static_cast<long>(*it));
}

void ContourWork::ReduceCorners()
{
    for (Polygon &poly : Polys) {
        const size_t size = poly.size();
        if (size < 4)
            continue;
        Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
        for (vtkIdType id : poly) {
            const Vec3 p = P(id);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
        const Vec3 diag = Sub(hi, lo);
        const double tol2 = 1e-10 * Dot(diag, diag);
        size_t m = size;
        Vec3 p0 = P(poly[size - 1]), p1 = P(poly[0]);
        Vec3 e1 = Sub(p1, p0);
        double l1 = Dot(e1, e1);
        Polygon kept;
        kept.reserve(size);
        for (size_t j = 0; j < size; ++j) {
            const Vec3 p2 = P(poly[(j + 1) % size]);
            const Vec3 e2 = Sub(p2, p1);
            const double l2 = Dot(e2, e2);
            const double c = Dot(e1, e2);
            const double s2 = l1 * l2 - c * c;
            if (m <= 3 || (l1 > tol2 && (c < 0 || l2 < tol2 || s2 > 1e-10 * l1 * l2))) {
                kept.push_back(poly[j]);
                p0 = p1; // the last kept point
                p1 = p2;
                e1 = e2;
                l1 = l2;
            } else {
                --m;
                p1 = p2;
                e1 = Sub(p2, p0);
                l1 = Dot(e1, e1);
            }
        }
        poly = std::move(kept);
    }
}

// Polygon `inner` lies inside `outer` when one of its points is strictly inside: an odd
// crossing number in x-y and no closer than the tolerance to any edge of `outer`.
bool ContourWork::Inside(size_t outer, size_t inner) const
{
    const Polygon &o = Polys[outer];
    const size_t n = o.size();
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (vtkIdType id : o)
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], Coords[3 * id + a]);
            hi[a] = std::max(hi[a], Coords[3 * id + a]);
        }
    const double tol2 = 1e-10 * ((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]));
    for (vtkIdType pid : Polys[inner]) {
        const double x = Coords[3 * pid], y = Coords[3 * pid + 1];
        if (x <= lo[0] || x >= hi[0] || y <= lo[1] || y >= hi[1])
            continue; // outside the box: not strictly inside
        bool odd = false;
        for (size_t k = 0; k < n; ++k) {
            const double *q = &Coords[3 * o[k]], *r = &Coords[3 * o[(k + 1) % n]];
            if ((q[1] > y) != (r[1] > y) && x < q[0] + (y - q[1]) * (r[0] - q[0]) / (r[1] - q[1]))
                odd = !odd;
        }
        if (!odd)
            continue;
        bool near = false;
        for (size_t k = 0; k < n && !near; ++k) {
            const double *q = &Coords[3 * o[k]], *r = &Coords[3 * o[(k + 1) % n]];
            const double ex = r[0] - q[0], ey = r[1] - q[1];
            const double l2 = ex * ex + ey * ey;
            double t = 0.0;
            if (l2 > 1.1920929e-07)
                t = std::clamp(((x - q[0]) * ex + (y - q[1]) * ey) / l2, 0.0, 1.0);
            const double dx = q[0] + t * ex - x, dy = q[1] + t * ey - y;
            near = dx * dx + dy * dy < tol2;
        }
        if (!near)
            return true;
    }
    return false;
}

void ContourWork::GroupHoles()
{
    const size_t n = Polys.size();
    Groups.assign(n, {});
    for (size_t i = 0; i < n; ++i)
        Groups[i] = {i};
    if (n < 2)
        return;
    std::vector<char> reversed(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Polygon &poly = Polys[i];
        if (poly.size() < 3)
            continue;
        const Vec3 p0 = P(poly[0]);
        double z = 0.0;
        for (size_t k = 2; k < poly.size(); ++k)
            z += CrossV(Sub(P(poly[k - 1]), p0), Sub(P(poly[k]), p0))[2];
        reversed[i] = z < 0 ? 1 : 0;
    }
    std::vector<char> matrix(n * n, 0);
    tbb::parallel_for(size_t(0), n * n, [&](size_t ij) {
        const size_t i = ij / n, j = ij % n;
        if (i != j && Polys[i].size() >= 3 && Polys[j].size() >= 3)
            matrix[ij] = Inside(i, j) ? 1 : 0;
    });
    std::vector<long> enclosure(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (j == i || Polys[i].size() < 3 || Polys[j].size() < 3 || !matrix[i * n + j])
                continue;
            if (std::find(Groups[j].begin(), Groups[j].end(), i) != Groups[j].end())
                continue;
            Groups[i].push_back(j);
            ++enclosure[j];
        }
    auto reverseKeepingFirst = [](Polygon &p) {
        if (p.size() > 1)
            std::reverse(p.begin() + 1, p.end());
    };
    std::vector<size_t> stack;
    for (size_t i = 0; i < n; ++i)
        if (enclosure[i] == 0)
            stack.push_back(i);
    while (!stack.empty()) {
        const size_t k = stack.back();
        stack.pop_back();
        if (reversed[k]) {
            reverseKeepingFirst(Polys[k]);
            reversed[k] = 0;
        }
        std::vector<size_t> holes;
        for (size_t e = 1; e < Groups[k].size(); ++e) {
            const size_t h = Groups[k][e];
            if (enclosure[h] <= 1) {
                holes.push_back(h);
                Groups[h].clear();
                if (!reversed[h]) {
                    reverseKeepingFirst(Polys[h]);
                    reversed[h] = 1;
                }
            } else {
                enclosure[h] -= 2;
                if (enclosure[h] == 0)
                    stack.push_back(h);
            }
        }
        std::sort(holes.begin(), holes.end());
        Groups[k] = {k};
        Groups[k].insert(Groups[k].end(), holes.begin(), holes.end());
    }
}

bool ContourWork::Run(vtkPolyData *output)
{
    vtkPoints *points = Input->GetPoints();
    const vtkIdType numPoints = points ? points->GetNumberOfPoints() : 0;
    if (NumLines < 1 || numPoints < 1)
        return false;
    Assemble();
    // The contour frame: a scratch copy of the coordinates, so the input stays as it was.
    Coords.resize(static_cast<size_t>(3 * numPoints));
    vtkSMPTools::For(0, numPoints, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            points->GetPoint(i, &Coords[3 * i]);
    });
    const Vec3 normal = ContourNormal();
    vtkNew<vtkTransform> frame;
    const double z[3] = {0, 0, 1};
    RotateTransformFromTo(normal.data(), z, frame);
    frame->PreMultiply();
    frame->Translate(-Coords[0], -Coords[1], -Coords[2]);
    vtkMatrix4x4 *m = frame->GetMatrix();
    double M[3][4];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            M[r][c] = m->GetElement(r, c);
    vtkSMPTools::For(0, numPoints, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double *p = &Coords[3 * i];
            const double x = p[0], y = p[1], zz = p[2];
            for (int r = 0; r < 3; ++r)
                p[r] = M[r][0] * x + M[r][1] * y + M[r][2] * zz + M[r][3];
        }
    });
    JoinLooseEnds();
    ReduceCorners();
    GroupHoles();

    // One triangulation per group, merged in group order.
    std::vector<std::vector<vtkIdType>> triangles(Groups.size());
    tbb::parallel_for(size_t(0), Groups.size(), [&](size_t g) {
        const std::vector<size_t> &group = Groups[g];
        if (group.empty())
            return;
        std::vector<xEarcutRing> rings;
        std::vector<vtkIdType> table;
        for (size_t k : group) {
            xEarcutRing ring;
            ring.reserve(Polys[k].size());
            for (vtkIdType id : Polys[k]) {
                ring.push_back({Coords[3 * id], Coords[3 * id + 1]});
                table.push_back(id);
            }
            rings.push_back(std::move(ring));
        }
        const auto idx = Earcut(rings);
        std::vector<vtkIdType> &out = triangles[g];
        out.resize(idx.size());
        for (size_t t = 0; t < idx.size(); ++t)
            out[t] = table[static_cast<size_t>(idx[t])];
    });
    // Merge: one connectivity array of (3, id, id, id) tuples at its final size.
    size_t total = 0;
    for (const auto &t : triangles)
        total += t.size() / 3;
    vtkNew<vtkIdTypeArray> cells;
    cells->SetNumberOfComponents(4);
    cells->SetNumberOfTuples(static_cast<vtkIdType>(total));
    vtkIdType *at = cells->GetPointer(0);
    for (const auto &t : triangles) {
        vtkIdType *dst = at;
        vtkSMPTools::For(0, static_cast<vtkIdType>(t.size() / 3), [&t, dst](vtkIdType b, vtkIdType e) {
            for (vtkIdType k = b; k < e; ++k) {
                dst[4 * k] = 3;
                std::copy(t.begin() + 3 * k, t.begin() + 3 * k + 3, dst + 4 * k + 1);
            }
        });
        at += 4 * static_cast<vtkIdType>(t.size() / 3);
    }
    vtkNew<vtkPoints> copy;
    copy->SetDataType(points->GetDataType());
    if (points->GetDataType() == VTK_FLOAT)
        xPolyData::CopyPoints(points, copy);
    else
        copy->DeepCopy(points);
    output->Initialize();
    output->SetPoints(copy);
    BuildPolyDataFromIds(copy, cells, output);
    return true;
}

} // namespace

xContourTriangulator::xContourTriangulator() = default;

xContourTriangulator::~xContourTriangulator() = default;

int xContourTriangulator::RequestData(vtkInformation *, vtkInformationVector **inInfo, vtkInformationVector *outInfo)
{
    TriangulationError = 0;
    vtkPolyData *input = vtkPolyData::GetData(inInfo[0], 0);
    vtkPolyData *output = vtkPolyData::GetData(outInfo, 0);
    if (!input || !output || !input->GetLines() || input->GetNumberOfLines() == 0)
        return 1;
    input->BuildCells();
    ContourWork work(input, input->GetNumberOfLines());
    TriangulationError = work.Run(output) ? 0 : 1;
    if (TriangulationError && TriangulationErrorDisplay && vtkObject::GetGlobalWarningDisplay())
        vtkErrorMacro(<< "Triangulation failed, output might have holes.");
    return 1;
}

void xContourTriangulator::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "TriangulationError: " << TriangulationError << "\n";
    os << indent << "TriangulationErrorDisplay: " << (TriangulationErrorDisplay ? "On\n" : "Off\n");
}
