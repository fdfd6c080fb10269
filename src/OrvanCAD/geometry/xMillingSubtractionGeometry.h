// xMillingSubtractionGeometry: the geometry of the milling-subtraction tool. From the
// user's curve (control points of a cardinal spline), the milling direction d (the pose's
// direction) and the tool shape it builds
// - the milling mesh: a wall ribbon from the curve down into the material (depth minus the
//   corner radius, leaning sideways by the wall angle), a rounded corner of the cutter's
//   shape at the wall bottom and a flat floor reaching the floor width sideways;
// - the highlight polyline: the curve resampled, its RGBA "Colors" opaque red on the
//   stretches between control points where the curve bends more tightly than the cutter
//   allows (0 <= signed radius < 0.525 x diameter, measured across d), empty when none.
// Curve samples are taken every 0.075 mm of control polygon. Any modification of the
// curve spline rebuilds at once; while dragging, the corner and floor are not merged and
// smoothed, and the rebuild at the release is.
//
// Fewer than two control points, or no pose yet, give an empty milling mesh (the
// highlight keeps its content).
//
// Thread safety: GUI thread; the spline samplings and the curvature loops run in parallel
// inside Rebuild.
#pragma once

#include "OrvanCAD/core/xCameraAnimation.h"

#include <vtkSmartPointer.h>

#include <memory>

class vtkPoints;
class vtkPolyData;
class xCallbackCommand;
class xParametricSpline;
class xPolyData;

struct xMillingSubtractionParameters {
    float depth = 3.0f;
    float diameter = 1.0f;
    float angle = 0.0f;          // degrees
    float flatPercentage = 0.0f; // 0 to 100
    float floorWidth = 5.0f;
    unsigned char spare = 0;
};

class xMillingSubtractionGeometry
{
public:
    static constexpr double kSampleSpacing = 0.075;

    xMillingSubtractionGeometry();
    ~xMillingSubtractionGeometry();
    xMillingSubtractionGeometry(const xMillingSubtractionGeometry &) = delete;
    xMillingSubtractionGeometry &operator=(const xMillingSubtractionGeometry &) = delete;

    vtkPolyData *GetMillingMesh() const;
    xParametricSpline *GetCurveSpline() const;
    vtkPoints *GetControlPoints() const { return m_controlPoints; }
    vtkPolyData *GetHighlightPolyline() const;
    const xCameraPose *GetPose() const { return m_pose.get(); }
    const xMillingSubtractionParameters &GetParameters() const { return m_parameters; }
    // The rails of the last rebuild: wall bottoms and floor starts (one per curve sample),
    // the floor edge, and the corner and floor meshes before they joined the wall.
    vtkPoints *GetWallRail() const { return m_wallRail; }
    vtkPoints *GetFloorRail() const { return m_floorRail; }
    vtkPoints *GetFloorEdge() const { return m_floorEdge; }
    vtkPolyData *GetCornerMesh() const { return m_corner; }
    vtkPolyData *GetFloorMesh() const { return m_floor; }

    // Takes over the pose (no rebuild).
    void SetPose(std::unique_ptr<xCameraPose> pose) { m_pose = std::move(pose); }
    void SetParameters(const xMillingSubtractionParameters &parameters);
    // Releasing (false) rebuilds, smoothing included.
    void SetDragging(bool dragging);
    bool IsDragging() const { return m_dragging; }
    void Rebuild();

private:
    void UpdateHighlight(int samples, const float d[3]);

    vtkSmartPointer<xPolyData> m_millingMesh;
    vtkSmartPointer<xParametricSpline> m_curveSpline, m_wallSpline, m_floorSpline;
    vtkSmartPointer<xCallbackCommand> m_rebuildCommand;
    vtkSmartPointer<vtkPoints> m_controlPoints, m_wallPoints, m_floorPoints;
    std::unique_ptr<xCameraPose> m_pose;
    xMillingSubtractionParameters m_parameters;
    bool m_dragging = false;
    vtkSmartPointer<xPolyData> m_highlight;
    vtkSmartPointer<vtkPoints> m_wallRail, m_floorRail, m_floorEdge;
    vtkSmartPointer<vtkPolyData> m_corner, m_floor;
};
