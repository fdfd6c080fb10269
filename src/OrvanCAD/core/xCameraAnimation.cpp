#include "OrvanCAD/core/xCameraAnimation.h"

#include "OrvanCAD/core/xDocumentState.h"

#include <vtkCamera.h>
#include <vtkMath.h>

#include <algorithm>
#include <cmath>

namespace {
namespace camera_animation_detail {

void NormalizeIfNotZero(double v[3])
{
    if (vtkMath::Norm(v) != 0.0)
        vtkMath::Normalize(v);
}

// The unit quaternion (w, x, y, z) of the rotation whose matrix columns are view up,
// direction x view up and direction (Horn's method: the nearest rotation, so a view up
// not quite perpendicular to the direction still gives an orientation).
void OrientationOf(const double viewUp[3], const double direction[3], double q[4])
{
    double side[3];
    vtkMath::Cross(direction, viewUp, side);
    NormalizeIfNotZero(side);
    double m[3][3];
    for (int r = 0; r < 3; ++r) {
        m[r][0] = viewUp[r];
        m[r][1] = side[r];
        m[r][2] = direction[r];
    }
    vtkMath::Matrix3x3ToQuaternion(m, q);
}

// Rotation axis of a quaternion: its vector part made unit, zero when it has none.
void AxisOf(const double q[4], double axis[3])
{
    axis[0] = q[1];
    axis[1] = q[2];
    axis[2] = q[3];
    NormalizeIfNotZero(axis);
}

// v rotated by q: q (0, v) q-bar.
void Rotate(const double q[4], const double v[3], double out[3])
{
    const double u[3] = {q[1], q[2], q[3]};
    double t[3];
    vtkMath::Cross(u, v, t);
    for (double &x : t)
        x *= 2.0;
    double ut[3];
    vtkMath::Cross(u, t, ut);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] + q[0] * t[i] + ut[i];
}

} // namespace camera_animation_detail
} // namespace

xCameraPose xCameraPose::FromCamera(vtkCamera *camera)
{
    xCameraPose pose;
    camera->GetPosition(pose.position);
    double focal[3];
    camera->GetFocalPoint(focal);
    vtkMath::Subtract(focal, pose.position, pose.direction);
    camera_animation_detail::NormalizeIfNotZero(pose.direction);
    camera->GetViewUp(pose.viewUp);
    pose.distance = camera->GetDistance();
    pose.parallelScale = camera->GetParallelScale();
    return pose;
}

xCameraAnimation::xCameraAnimation(vtkCamera *camera, const xCameraPose &target) : m_target(target), m_camera(camera)
{}

xCameraAnimation::xCameraAnimation(vtkCamera *camera, const std::unique_ptr<xCameraPose> &target)
    : xCameraAnimation(camera, *target)
{}

void xCameraAnimation::Start()
{
    using namespace camera_animation_detail;
    m_elapsed = 0.0f;
    double focal[3];
    m_camera->GetViewUp(m_startViewUp);
    m_camera->GetPosition(m_startPosition);
    m_camera->GetFocalPoint(focal);
    m_startDistance = m_camera->GetDistance();
    m_startParallelScale = m_camera->GetParallelScale();
    vtkMath::Subtract(focal, m_startPosition, m_startDirection);
    NormalizeIfNotZero(m_startDirection);
    OrientationOf(m_startViewUp, m_startDirection, m_startOrientation);
    OrientationOf(m_target.viewUp, m_target.direction, m_targetOrientation);
    if (xDocumentState *state = xDocumentState::Get())
        state->SetViewsEnabled(false, nullptr);
}

bool xCameraAnimation::Update(float dt)
{
    m_elapsed += dt;
    const double s = std::clamp(static_cast<double>(m_elapsed / kDuration), 0.0, 1.0);
    ApplyAt((3.0 - 2.0 * s) * s * s);
    return kDuration > m_elapsed;
}

void xCameraAnimation::ApplyAt(double e)
{
    using namespace camera_animation_detail;
    // Spherical interpolation, blended linearly when the axes are (anti)parallel.
    double a0[3], a1[3], c[3];
    AxisOf(m_startOrientation, a0);
    AxisOf(m_targetOrientation, a1);
    vtkMath::Cross(a0, a1, c);
    const double sine = vtkMath::Norm(c);
    double w0 = 1.0 - e, w1 = e;
    if (sine > 1e-6) {
        const double theta = std::atan2(sine, vtkMath::Dot(a0, a1));
        w0 = std::sin((1.0 - e) * theta) / std::sin(theta);
        w1 = std::sin(e * theta) / std::sin(theta);
    }
    double q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = w0 * m_startOrientation[i] + w1 * m_targetOrientation[i];

    // Back to a unit quaternion through its angle and axis.
    double axis[3] = {q[1], q[2], q[3]};
    const double length = vtkMath::Norm(axis);
    double w = q[0];
    if (length != 0.0) {
        for (double &x : axis)
            x /= length;
    } else {
        w = 1.0;
    }
    const double alpha = std::atan2(length, w);
    const double unit[4] = {std::cos(alpha), std::sin(alpha) * axis[0], std::sin(alpha) * axis[1],
                            std::sin(alpha) * axis[2]};

    const double zAxis[3] = {0, 0, 1}, xAxis[3] = {1, 0, 0};
    double direction[3], viewUp[3];
    Rotate(unit, zAxis, direction);
    Rotate(unit, xAxis, viewUp);
    NormalizeIfNotZero(direction);
    NormalizeIfNotZero(viewUp);

    double focal[3];
    for (int i = 0; i < 3; ++i) {
        const double from = m_startPosition[i] + m_startDistance * m_startDirection[i];
        const double to = m_target.position[i] + m_target.distance * m_target.direction[i];
        focal[i] = from + e * (to - from);
    }
    const double distance = m_startDistance + e * (m_target.distance - m_startDistance);
    m_camera->SetFocalPoint(focal);
    m_camera->SetPosition(focal[0] - distance * direction[0], focal[1] - distance * direction[1],
                          focal[2] - distance * direction[2]);
    m_camera->SetViewUp(viewUp);
    m_camera->SetParallelScale(m_startParallelScale + e * (m_target.parallelScale - m_startParallelScale));
}

void xCameraAnimation::Finish()
{
    const xCameraPose &t = m_target;
    m_camera->SetFocalPoint(t.position[0] + t.distance * t.direction[0], t.position[1] + t.distance * t.direction[1],
                            t.position[2] + t.distance * t.direction[2]);
    m_camera->SetPosition(t.position);
    m_camera->SetViewUp(t.viewUp);
    m_camera->SetParallelScale(t.parallelScale);
    if (xDocumentState *state = xDocumentState::Get())
        state->SetViewsEnabled(true, nullptr);
}
