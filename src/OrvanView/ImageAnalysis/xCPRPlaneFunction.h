// xCPRPlaneFunction: the implicit function of the panoramic surface, the surface swept by
// the panoramic curve along the up direction (the volume's z axis unless set otherwise).
// The curve and the up direction are given in world coordinates together with the
// transform into the frame in which the function is evaluated (an object's own frame), and
// are brought into that frame once.
//
// The value at a point is its signed distance from the plane of the nearest curve segment,
// the segment found by distance across the up direction; the sign is positive on the side
// of up × (segment direction). Beyond the ends the end segments continue straight. So the
// function is zero exactly on the swept surface. A curve of fewer than two distinct points
// has no surface: every value is 1.
//
// Thread-safety: evaluation only reads; setting the curve is not safe during evaluation.
#pragma once

#include <vtkImplicitFunction.h>

#include <vector>

class vtkLinearTransform;

class xCPRPlaneFunction : public vtkImplicitFunction
{
public:
    static xCPRPlaneFunction *New();
    vtkTypeMacro(xCPRPlaneFunction, vtkImplicitFunction);

    // The curve's n points (3 doubles each, world) and the transform from world into the
    // evaluation frame (null: none).
    void SetCurve(int count, const double *points, vtkLinearTransform *toFrame);
    void SetUpDirection(const double up[3]);
    int GetNumberOfSegments() const { return static_cast<int>(m_segments.size()); }

    using vtkImplicitFunction::EvaluateFunction;
    double EvaluateFunction(double x[3]) override;
    void EvaluateGradient(double x[3], double gradient[3]) override;

protected:
    xCPRPlaneFunction() = default;
    ~xCPRPlaneFunction() override = default;

private:
    xCPRPlaneFunction(const xCPRPlaneFunction &) = delete;
    void operator=(const xCPRPlaneFunction &) = delete;

    struct Segment {
        double start[3];
        double direction[3]; // unit, across the up direction
        double length;
        double normal[3];    // unit, up × direction
    };
    void Rebuild();
    int Nearest(const double x[3]) const;

    std::vector<double> m_world;   // the curve as given
    double m_worldUp[3] = {0, 0, 1};
    vtkLinearTransform *m_toFrame = nullptr; // only read while rebuilding
    std::vector<Segment> m_segments;
    double m_up[3] = {0, 0, 1};
};
