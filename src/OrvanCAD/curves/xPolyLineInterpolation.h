// Linear interpolation along a polyline by normalised cumulative measure: Euclidean
// segment lengths, or in angular mode the angles swept about a centre (the points'
// centroid when none is given) between consecutive points projected onto the plane
// normal to an axis. GetPoint(t) interpolates the first segment whose end measure is at
// least t. Read-only after construction: GetPoint may be called from several threads.
#pragma once

#include <vector>

class vtkPoints;

class xPolyLineInterpolation
{
public:
    xPolyLineInterpolation(vtkPoints *points, bool angular, const float axis[3], const float *centre, bool spline);
    virtual ~xPolyLineInterpolation() = default;

    // t = 0 gives the first point, t = 1 the last; above 1 or NaN writes nothing and answers 0.
    float GetPoint(float t, float point[3], float *nextDirection = nullptr) const;

    long long GetNumberOfPoints() const { return static_cast<long long>(Coords.size() / 3); }
    // n - 1 measures, entry i - 1 belonging to point i
    const std::vector<float> &GetMeasures() const { return Measures; }

private:
    std::vector<float> Coords;
    std::vector<float> Measures;
};
