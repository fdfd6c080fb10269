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
// The sample form follows a panoramic curve source instead: the value at a point is its
// signed distance from the plane through the (approximately) nearest curve sample whose
// normal is the curve's across-surface normal there. The samples and normals are copied
// into the evaluation frame, and Update copies them again only when the curve or the
// frame really changed, so a cutter re-cuts only then. An empty curve has no surface:
// every value is 1 and the gradient is zero.
//
// Thread-safety: evaluation only reads and may run on several threads at once; setting
// the curve and Update are not safe during evaluation.
#pragma once

#include <vtkImplicitFunction.h>

#include <vector>

class TCurveSource;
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

    // The sample form: the curve source (not owned) and the transform from world into the
    // evaluation frame (null: none, not owned). Answers Update.
    bool SetCurve(const TCurveSource *curve, vtkLinearTransform *toFrame);
    // Copies the samples and normals again when their count changed or one of them moved
    // by 1e-5 or more in the frame; true when they were copied.
    bool Update();
    // Index of the nearest sample among every tenth and the twenty around the best of
    // those; -1 without samples. Ties keep the earlier index.
    int FindNearest(const double x[3]) const;
    int GetNumberOfSamples() const { return m_count; }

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

    // The mapped sample i (point and normal) of the curve source, as Update copies it.
    void MapSample(int i, double point[3], double normal[3]) const;

    const TCurveSource *m_source = nullptr;
    vtkLinearTransform *m_sourceToFrame = nullptr;
    std::vector<double> m_samplePoints;
    std::vector<double> m_sampleNormals;
    int m_count = 0;
    bool m_sampleForm = false;
    bool m_samplesCopied = false; // an empty curve was copied once

    std::vector<double> m_world;   // the curve as given
    double m_worldUp[3] = {0, 0, 1};
    vtkLinearTransform *m_toFrame = nullptr; // only read while rebuilding
    std::vector<Segment> m_segments;
    double m_up[3] = {0, 0, 1};
};
