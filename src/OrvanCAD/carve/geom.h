// Value types of the booleans: 3D and 2D vectors, planes, lines, segments, boxes and the
// result codes of the predicates. Plain aggregates in double precision; all operations
// are inline and pure.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace carve {

struct Vector3
{
    double x = 0.0, y = 0.0, z = 0.0;

    double &operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vector3 operator+(const Vector3 &a, const Vector3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3 &a, const Vector3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(const Vector3 &a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(const Vector3 &a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(double s, const Vector3 &a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator/(const Vector3 &a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline bool operator==(const Vector3 &a, const Vector3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3 &a, const Vector3 &b) { return !(a == b); }
// Sums in the order x, y, z.
inline double dot(const Vector3 &a, const Vector3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(const Vector3 &a, const Vector3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length2(const Vector3 &a) { return dot(a, a); }
inline double length(const Vector3 &a) { return std::sqrt(length2(a)); }
inline double distance2(const Vector3 &a, const Vector3 &b) { return length2(a - b); }

// The text form used in diagnostics: <x,y,z> with up to 24 significant digits. The
// target stream's own format settings are neither used nor changed.
std::ostream &operator<<(std::ostream &out, const Vector3 &v);

struct Vector2
{
    double x = 0.0, y = 0.0;

    double &operator[](int i) { return i == 0 ? x : y; }
    double operator[](int i) const { return i == 0 ? x : y; }
};

inline Vector2 operator+(const Vector2 &a, const Vector2 &b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2 &a, const Vector2 &b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(const Vector2 &a, double s) { return {a.x * s, a.y * s}; }
inline Vector2 operator/(const Vector2 &a, double s) { return {a.x / s, a.y / s}; }
inline bool operator==(const Vector2 &a, const Vector2 &b) { return a.x == b.x && a.y == b.y; }
inline double length2(const Vector2 &a) { return a.x * a.x + a.y * a.y; }

// Points p with dot(normal, p) + offset = 0.
struct Plane
{
    Vector3 normal{1.0, 0.0, 0.0};
    double offset = 0.0;
};

struct LineSegment
{
    Vector3 start, end, midpoint, halfVector;

    LineSegment() = default;
    LineSegment(const Vector3 &a, const Vector3 &b)
        : start(a), end(b), midpoint((a + b) * 0.5), halfVector((b - a) * 0.5)
    {
    }
};

// The line through point with the given (not normalised) direction.
struct Line
{
    Vector3 direction;
    Vector3 point;
};

// Axis-aligned box as centre and half extent (never negative).
struct AABB
{
    Vector3 center;
    Vector3 halfExtent;
};

// Largest over the axes of |cP - cQ| - hP - hQ: at most 0 when the boxes overlap or touch.
inline double separation(const AABB &p, const AABB &q)
{
    double s = std::fabs(p.center.x - q.center.x) - p.halfExtent.x - q.halfExtent.x;
    const double sy = std::fabs(p.center.y - q.center.y) - p.halfExtent.y - q.halfExtent.y;
    const double sz = std::fabs(p.center.z - q.center.z) - p.halfExtent.z - q.halfExtent.z;
    if (sy > s)
        s = sy;
    if (sz > s)
        s = sz;
    return s;
}

struct Box2D
{
    Vector2 center;
    Vector2 halfExtent;
};

enum CrossingClass : int32_t
{
    CROSS_COPLANAR = -1,
    CROSS_NONE = 0,
    CROSS_FACE = 1,
    CROSS_VERTEX = 2,
    CROSS_EDGE = 3,
    CROSS_PLANE = 4
};

enum LineApproach : int32_t
{
    APPROACH_DEGENERATE = -2,
    APPROACH_PARALLEL = -1,
    APPROACH_APART = 0,
    APPROACH_MEET = 1
};

enum PointLocation : int32_t
{
    LOCATION_UNDECIDED = -2,
    LOCATION_OUTSIDE = -1,
    LOCATION_ON = 0,
    LOCATION_INSIDE = 1,
    LOCATION_ON_VERTEX = 2,
    LOCATION_ON_EDGE = 3
};

struct PolygonLocation
{
    PointLocation location = LOCATION_OUTSIDE;
    int32_t index = -1; // vertex for ON_VERTEX, first vertex of the edge for ON_EDGE, else -1
};

// 64-bit FNV-1a of the eight bytes of w, lowest byte first.
inline std::uint64_t hashWord(std::uint64_t w)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i < 8; ++i) {
        h ^= (w >> (8 * i)) & 0xffu;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The hash of a pair of words (p, q): h(p) XOR ((h(q) >> 16) OR (h(q) << 16)), a shift
// pair rather than a rotation; (p, q) and (q, p) hash differently in general.
struct PointerPairHash
{
    size_t operator()(std::uint64_t p, std::uint64_t q) const
    {
        const std::uint64_t hq = hashWord(q);
        return static_cast<size_t>(hashWord(p) ^ ((hq >> 16) | (hq << 16)));
    }
};

// The hash of the tables keyed by vertex pairs.
inline size_t hashPointerPair(const void *a, const void *b)
{
    return PointerPairHash()(reinterpret_cast<std::uintptr_t>(a), reinterpret_cast<std::uintptr_t>(b));
}

} // namespace carve
