// Point3f, the library's three-float point, with single-precision arithmetic; rotation
// matrices from three angles; and the process-wide random source.
//
// Thread safety: the point operations and rotations share nothing. RandomUnitFloat
// creates its generator once (thread-safely) but its draws are not synchronised: call it
// from one thread at a time.
#pragma once

#include <array>

struct Point3f {
    float x, y, z;

    Point3f operator*(float s) const { return {x * s, y * s, z * s}; }
    Point3f operator/(float s) const { return {x / s, y / s, z / s}; }
    Point3f operator+(const Point3f &q) const { return {x + q.x, y + q.y, z + q.z}; }
    Point3f operator-(const Point3f &q) const { return {x - q.x, y - q.y, z - q.z}; }
    Point3f &operator+=(const Point3f &q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        return *this;
    }
    Point3f &operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    float Dot(const Point3f &q) const { return x * q.x + y * q.y + z * q.z; }
    float Length() const;
};

float Distance3f(const Point3f &p, const Point3f &q);

// Three rows of three doubles.
using RotationRows = std::array<std::array<double, 3>, 3>;

// The transpose of Z(c) * Y(b) * X(a) (angles in radians), entries formed in single
// precision. The caller owns the matrix.
RotationRows *RotationMatrix(float a, float b, float c);
// w_i = row_i(R) . v, each row product in double precision, rounded to float.
Point3f RotatePoint(const Point3f &v, const RotationRows *R);

// A float uniformly distributed in [0, 1] from one process-wide Mersenne twister.
float RandomUnitFloat();
