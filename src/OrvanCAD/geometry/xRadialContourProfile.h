// A closed contour around an axis (the x axis through a centre) described by its
// distance from the axis in n directions, for constant-time comparisons of points with
// the contour, or with a tapered surface that runs from the contour towards the axis.
//
// Construction: the contour points are flattened in place onto the plane x = centre.x
// (their x offsets kept per point). Direction i has the angle a_i = i * step, step =
// 2 pi / (n - 1), measured in the y-z plane from +y towards +z (direction n - 1 repeats
// direction 0); its sample is where the ray from the centre meets the contour (the
// segment whose closest approach to the ray is nearest, among those met within both
// parameter ranges). A direction whose ray meets no segment takes the contour vertex
// nearest to it in angle. The taper (default 9 degrees) puts an apex level at
// maxRadius / tan(angle) below the contour's level in the direction of the largest
// radius.
//
// Queries bin the query's angle to the nearest direction (halves away from zero).
//
// Thread safety: after construction (and SetTaperAngle) every query may run from any
// number of threads at once; queries allocate nothing and change nothing.
#pragma once

#include <vtkSmartPointer.h>

#include <vector>

class vtkPoints;
class vtkPolyData;
class vtkStaticPointLocator2;

class xRadialContourProfile
{
public:
    xRadialContourProfile(const float centre[3], vtkPoints *contour, int directions);
    ~xRadialContourProfile();

    void SetTaperAngle(float radians);
    // Signed distance in the y-z plane of p from the contour in p's direction (positive outside).
    float GetRadialDistance(const float p[3]) const;
    // The same against the tapered surface; writes y and z of p's reference point to out.
    float GetTaperedRadialDistance(const float p[3], float out[3]) const;
    // Distance in the y-z plane from p to the nearest contour sample.
    float GetContourDistance(const float p[3]) const;
    void GetCentre(float out[3]) const;

    int GetNumberOfDirections() const { return Count; }
    float GetRadius(int direction) const { return Radius[static_cast<size_t>(direction)]; }
    float GetAxialOffset(int direction) const { return Axial[static_cast<size_t>(direction)]; }
    float GetMaximumRadius() const { return MaxRadius; }
    float GetApexDepth() const { return ApexDepth; }
    int DirectionOf(const float p[3]) const;

private:
    float Centre[3];
    float Step = 0.0f;
    float MaxRadius = -1e38f;
    int MaxIndex = 0;
    int Count = 0;
    std::vector<float> Radius, Axial, Offsets;
    float TaperAngle = 0.15707964f;
    float ApexDepth = 0.0f;
    vtkSmartPointer<vtkPolyData> Samples;
    vtkSmartPointer<vtkStaticPointLocator2> Locator;

    xRadialContourProfile(const xRadialContourProfile &) = delete;
    xRadialContourProfile &operator=(const xRadialContourProfile &) = delete;
};
