#include "OrvanView/ImageMesh/ImageMeshPoint.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <random>
#include <thread>

float Point3f::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Distance3f(const Point3f &p, const Point3f &q)
{
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

RotationRows *RotationMatrix(float a, float b, float c)
{
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    auto *r = new RotationRows;
    (*r)[0] = {cc * cb, sc * cb, -sb};
    (*r)[1] = {sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb};
    (*r)[2] = {ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb};
    return r;
}

Point3f RotatePoint(const Point3f &v, const RotationRows *R)
{
    const RotationRows &m = *R;
    auto row = [&](int i) {
        return static_cast<float>(m[static_cast<size_t>(i)][0] * v.x + m[static_cast<size_t>(i)][1] * v.y +
                                  m[static_cast<size_t>(i)][2] * v.z);
    };
    return {row(0), row(1), row(2)};
}

float RandomUnitFloat()
{
    // Created once, on first use, from the processor-time counter and the calling thread.
    static std::mt19937 generator(static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::clock()) +
                                                             std::hash<std::thread::id>()(std::this_thread::get_id())));
    return std::generate_canonical<float, 32>(generator);
}
