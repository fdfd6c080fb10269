#include "OrvanCAD/meshalgo/xQuadricSimplifier.h"

#include <algorithm>
#include <cmath>

namespace {
namespace quadric_detail {

void Subtract(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double Length(const double a[3])
{
    return std::sqrt(Dot(a, a));
}

// Determinant of the 3x3 matrix picked from the quadric by the nine indices.
double Det(const double q[10], int a11, int a12, int a13, int a21, int a22, int a23, int a31, int a32, int a33)
{
    return q[a11] * q[a22] * q[a33] + q[a13] * q[a21] * q[a32] + q[a12] * q[a23] * q[a31] - q[a13] * q[a22] * q[a31] -
           q[a11] * q[a23] * q[a32] - q[a12] * q[a21] * q[a33];
}

} // namespace quadric_detail
} // namespace

using namespace quadric_detail;

double xQuadricSimplifier::VertexError(const double q[10], double x, double y, double z)
{
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

double xQuadricSimplifier::CalculateError(int i0, int i1, double position[3]) const
{
    const Vertex &v0 = Vertices[static_cast<size_t>(i0)], &v1 = Vertices[static_cast<size_t>(i1)];
    double q[10];
    for (int k = 0; k < 10; ++k)
        q[k] = v0.Quadric[k] + v1.Quadric[k];
    const double det = Det(q, 0, 1, 2, 1, 4, 5, 2, 5, 7);
    if (det != 0 && !(v0.Border && v1.Border)) {
        position[0] = -1 / det * Det(q, 1, 2, 3, 4, 5, 6, 5, 7, 8);
        position[1] = 1 / det * Det(q, 0, 2, 3, 1, 5, 6, 2, 7, 8);
        position[2] = -1 / det * Det(q, 0, 1, 3, 1, 4, 6, 2, 5, 8);
        return VertexError(q, position[0], position[1], position[2]);
    }
    const double *p1 = v0.Position, *p2 = v1.Position;
    const double p3[3] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
    const double e1 = VertexError(q, p1[0], p1[1], p1[2]), e2 = VertexError(q, p2[0], p2[1], p2[2]),
                 e3 = VertexError(q, p3[0], p3[1], p3[2]);
    const double error = std::min(e1, std::min(e2, e3));
    const double *chosen = p1;
    if (e2 == error)
        chosen = p2;
    if (e3 == error)
        chosen = p3;
    std::copy(chosen, chosen + 3, position);
    return error;
}

bool xQuadricSimplifier::Flipped(const double p[3], int other, int vertex, std::vector<char> &flags) const
{
    const Vertex &v = Vertices[static_cast<size_t>(vertex)];
    for (int n = 0; n < v.IncidenceCount; ++n) {
        const Ref &r = Refs[static_cast<size_t>(v.FirstIncidence + n)];
        const Triangle &t = Triangles[static_cast<size_t>(r.Triangle)];
        if (t.Deleted)
            continue;
        const int a = t.Corners[(r.Corner + 1) % 3], b = t.Corners[(r.Corner + 2) % 3];
        if (a == other || b == other) {
            flags[static_cast<size_t>(n)] = 1;
            continue;
        }
        double d1[3], d2[3], m[3];
        Subtract(Vertices[static_cast<size_t>(a)].Position, p, d1);
        Subtract(Vertices[static_cast<size_t>(b)].Position, p, d2);
        Cross(d1, d2, m);
        const double area = Length(m);
        if (MinimumArea > 0.5 * area)
            return true;
        const double l1 = Length(d1), l2 = Length(d2);
        if (std::fabs(Dot(d1, d2) / (l1 * l2)) > 0.999)
            return true;
        flags[static_cast<size_t>(n)] = 0;
        if (Dot(m, t.Normal) / area < 0.2)
            return true;
    }
    return false;
}

void xQuadricSimplifier::UpdateTriangles(int i0, int vertex, const std::vector<char> &flags, int &deletedCount)
{
    const Vertex v = Vertices[static_cast<size_t>(vertex)]; // Refs grows below
    for (int n = 0; n < v.IncidenceCount; ++n) {
        const Ref r = Refs[static_cast<size_t>(v.FirstIncidence + n)];
        Triangle &t = Triangles[static_cast<size_t>(r.Triangle)];
        if (t.Deleted)
            continue;
        if (flags[static_cast<size_t>(n)]) {
            t.Deleted = true;
            ++deletedCount;
            continue;
        }
        t.Corners[r.Corner] = i0;
        t.Dirty = true;
        double unused[3];
        for (int j = 0; j < 3; ++j)
            t.Errors[j] = CalculateError(t.Corners[j], t.Corners[(j + 1) % 3], unused);
        t.Errors[3] = std::min(t.Errors[0], std::min(t.Errors[1], t.Errors[2]));
        Refs.push_back(r);
    }
}

void xQuadricSimplifier::UpdateMesh(int iteration, bool presetBorders)
{
    if (iteration > 0)
        Triangles.erase(std::remove_if(Triangles.begin(), Triangles.end(), [](const Triangle &t) { return t.Deleted; }),
                        Triangles.end());
    if (iteration == 0) {
        for (Vertex &v : Vertices)
            std::fill(v.Quadric, v.Quadric + 10, 0.0);
        for (Triangle &t : Triangles) {
            const double *p0 = Vertices[static_cast<size_t>(t.Corners[0])].Position;
            const double *p1 = Vertices[static_cast<size_t>(t.Corners[1])].Position;
            const double *p2 = Vertices[static_cast<size_t>(t.Corners[2])].Position;
            double e1[3], e2[3], n[3];
            Subtract(p1, p0, e1);
            Subtract(p2, p0, e2);
            Cross(e1, e2, n);
            const double l = Length(n);
            for (double &c : n)
                c /= l;
            std::copy(n, n + 3, t.Normal);
            const double d = -Dot(n, p0);
            const double plane[10] = {n[0] * n[0], n[0] * n[1], n[0] * n[2], n[0] * d, n[1] * n[1],
                                      n[1] * n[2], n[1] * d,    n[2] * n[2], n[2] * d, d * d};
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 10; ++k)
                    Vertices[static_cast<size_t>(t.Corners[j])].Quadric[k] += plane[k];
        }
        for (Triangle &t : Triangles) {
            double unused[3];
            for (int j = 0; j < 3; ++j)
                t.Errors[j] = CalculateError(t.Corners[j], t.Corners[(j + 1) % 3], unused);
            t.Errors[3] = std::min(t.Errors[0], std::min(t.Errors[1], t.Errors[2]));
        }
    }
    for (Vertex &v : Vertices) {
        v.FirstIncidence = 0;
        v.IncidenceCount = 0;
    }
    for (const Triangle &t : Triangles)
        for (int j = 0; j < 3; ++j)
            ++Vertices[static_cast<size_t>(t.Corners[j])].IncidenceCount;
    int running = 0;
    for (Vertex &v : Vertices) {
        v.FirstIncidence = running;
        running += v.IncidenceCount;
        v.IncidenceCount = 0;
    }
    Refs.resize(3 * Triangles.size());
    for (size_t i = 0; i < Triangles.size(); ++i)
        for (int j = 0; j < 3; ++j) {
            Vertex &v = Vertices[static_cast<size_t>(Triangles[i].Corners[j])];
            Refs[static_cast<size_t>(v.FirstIncidence + v.IncidenceCount)] = Ref{static_cast<int>(i), j};
            ++v.IncidenceCount;
        }
    if (iteration == 0 && !presetBorders) {
        for (Vertex &v : Vertices)
            v.Border = false;
        std::vector<int> counts, ids;
        for (const Vertex &v : Vertices) {
            counts.clear();
            ids.clear();
            for (int n = 0; n < v.IncidenceCount; ++n) {
                const Triangle &t =
                    Triangles[static_cast<size_t>(Refs[static_cast<size_t>(v.FirstIncidence + n)].Triangle)];
                for (int j = 0; j < 3; ++j) {
                    const int id = t.Corners[j];
                    size_t k = 0;
                    while (k < ids.size() && ids[k] != id)
                        ++k;
                    if (k == ids.size()) {
                        ids.push_back(id);
                        counts.push_back(1);
                    } else {
                        ++counts[k];
                    }
                }
            }
            for (size_t k = 0; k < ids.size(); ++k)
                if (counts[k] == 1)
                    Vertices[static_cast<size_t>(ids[k])].Border = true;
        }
    }
}

void xQuadricSimplifier::CompactMesh()
{
    size_t kept = 0;
    for (Vertex &v : Vertices)
        v.IncidenceCount = 0;
    for (const Triangle &t : Triangles)
        if (!t.Deleted) {
            Triangles[kept++] = t;
            for (int j = 0; j < 3; ++j)
                Vertices[static_cast<size_t>(t.Corners[j])].IncidenceCount = 1;
        }
    Triangles.resize(kept);
    size_t dst = 0;
    for (size_t i = 0; i < Vertices.size(); ++i)
        if (Vertices[i].IncidenceCount) {
            Vertices[i].FirstIncidence = static_cast<int>(dst); // the new index
            if (dst != i) {
                std::copy(Vertices[i].Position, Vertices[i].Position + 3, Vertices[dst].Position);
                Vertices[dst].Border = Vertices[i].Border;
            }
            ++dst;
        }
    for (Triangle &t : Triangles)
        for (int j = 0; j < 3; ++j)
            t.Corners[j] = Vertices[static_cast<size_t>(t.Corners[j])].FirstIncidence;
    Vertices.resize(dst);
}

void xQuadricSimplifier::Simplify(int targetCount, double aggressiveness, bool presetBorders)
{
    for (Triangle &t : Triangles)
        t.Deleted = false;
    int deletedCount = 0;
    const int initialCount = static_cast<int>(Triangles.size());
    std::vector<char> flags0, flags1;
    for (int iteration = 0; iteration < 100; ++iteration) {
        if (initialCount - deletedCount <= targetCount)
            break;
        if (iteration % 5 == 0)
            UpdateMesh(iteration, presetBorders);
        for (Triangle &t : Triangles)
            t.Dirty = false;
        const double threshold = 0.000000001 * std::pow(static_cast<double>(iteration + 3), aggressiveness);
        for (size_t ti = 0; ti < Triangles.size(); ++ti) {
            {
                const Triangle &t = Triangles[ti];
                if (t.Errors[3] > threshold || t.Deleted || t.Dirty)
                    continue;
            }
            for (int j = 0; j < 3; ++j) {
                const Triangle &t = Triangles[ti];
                if (!(t.Errors[j] < threshold))
                    continue;
                const int i0 = t.Corners[j], i1 = t.Corners[(j + 1) % 3];
                Vertex &v0 = Vertices[static_cast<size_t>(i0)];
                const Vertex &v1 = Vertices[static_cast<size_t>(i1)];
                if (v0.Border || v1.Border)
                    continue;
                double p[3];
                CalculateError(i0, i1, p);
                flags0.resize(static_cast<size_t>(v0.IncidenceCount));
                flags1.resize(static_cast<size_t>(v1.IncidenceCount));
                if (Flipped(p, i1, i0, flags0) || Flipped(p, i0, i1, flags1))
                    continue;
                std::copy(p, p + 3, v0.Position);
                for (int k = 0; k < 10; ++k)
                    v0.Quadric[k] += v1.Quadric[k];
                const int start = static_cast<int>(Refs.size());
                UpdateTriangles(i0, i0, flags0, deletedCount);
                UpdateTriangles(i0, i1, flags1, deletedCount);
                Vertex &merged = Vertices[static_cast<size_t>(i0)];
                merged.FirstIncidence = start;
                merged.IncidenceCount = static_cast<int>(Refs.size()) - start;
                break;
            }
            if (initialCount - deletedCount <= targetCount)
                break;
        }
    }
    CompactMesh();
}
