// xCameraAnimation: moves a camera to a target pose in half a second. The focal point
// travels on a straight line, the orientation (view up and direction) turns by spherical
// interpolation of two unit quaternions, distance and parallel scale change linearly,
// all on the smooth-step ease (3 - 2s) s^2. While it runs every CAD view is disabled, so
// that mouse input cannot fight it; Finish puts the camera exactly on the target and
// enables the views, also on an animation that never started.
//
// xCameraPose describes a viewpoint; its focal point is position + distance x direction.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xAnimation.h"

#include <memory>

class vtkCamera;

struct xCameraPose {
    double position[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
    double viewUp[3] = {0, 1, 0};
    double distance = 1.0;
    double parallelScale = 1.0;

    // The pose a camera has now (direction normalised).
    static xCameraPose FromCamera(vtkCamera *camera);
};

class xCameraAnimation : public xAnimation
{
public:
    static constexpr float kDuration = 0.5f;

    // The camera is not owned and must outlive the animation.
    xCameraAnimation(vtkCamera *camera, const xCameraPose &target);
    // The pose the holder owns (it must hold one).
    xCameraAnimation(vtkCamera *camera, const std::unique_ptr<xCameraPose> &target);

    void Start() override;
    void Finish() override;
    bool Update(float dt) override;

    float GetElapsed() const { return m_elapsed; }

private:
    void ApplyAt(double e);

    float m_elapsed = 0.0f;
    double m_startPosition[3] = {0, 0, 0};
    double m_startDirection[3] = {0, 0, 0};
    double m_startViewUp[3] = {0, 0, 0};
    double m_startDistance = 0.0;
    double m_startParallelScale = 0.0;
    xCameraPose m_target;
    vtkCamera *m_camera;
    double m_startOrientation[4] = {1, 0, 0, 0};
    double m_targetOrientation[4] = {1, 0, 0, 0};
};
