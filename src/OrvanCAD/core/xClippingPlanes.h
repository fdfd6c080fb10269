// xClippingPlanes: up to six user clipping planes that cut every mesh of the CAD views,
// so that the user can look into a model. Each plane (xClippingPlane) lies across the
// scene of the main 3D view's renderer: its normal is taken from the camera (on request
// it keeps following it), and one number in [0, 1] places it along the segment where the
// line through the scene centre along the normal crosses the scene's bounds.
//
// The set's listeners are its callbacks: (xClippingPlanes *) when planes are added,
// removed or cleared, (xClippingPlanes *, xClippingPlane *) when one plane moved or was
// switched on or off. The CAD views answer both by re-applying the clipping to their props
// (ApplyToProps): only actors with an OpenGL poly-data mapper are clipped, never image
// slices or volumes. A plane's own callbacks of (double) hear its position when a
// recomputation changed it.
//
// Thread safety: GUI thread only; the camera and plane callbacks run inside VTK's event
// dispatch on that thread.
#pragma once

#include "OrvanCAD/core/xEventSource.h"

#include <vtkSmartPointer.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class vtkPropCollection;
class vtkRenderer;
class xCallbackCommand;
class xClippingPlane;
class xPlane;

class xClippingPlanes : public xLambdaObserver
{
public:
    static constexpr int kMaximumCount = 6;

    explicit xClippingPlanes(vtkRenderer *renderer = nullptr);
    ~xClippingPlanes() override;

    static std::unique_ptr<xClippingPlanes> *Instance();
    static xClippingPlanes *Get() { return Instance()->get(); }

    // A new plane facing along the camera through the middle of the scene; nothing
    // without a renderer or with six planes. Answers the plane or null.
    xClippingPlane *AddPlane();
    bool CanAddPlane() const { return GetCount() < kMaximumCount; }
    int GetCount() const { return static_cast<int>(m_planes.size()); }
    xClippingPlane *GetPlane(int index) const { return m_planes.at(static_cast<std::size_t>(index)).get(); }
    void RemovePlane(xClippingPlane *plane);
    void Clear();

    void SetRenderer(vtkRenderer *renderer);
    vtkRenderer *GetRenderer() const { return m_renderer; }

    // Takes plane (every plane when null) off the meshes among props, then puts it (every
    // enabled plane, in order) back on when enabled.
    void ApplyToProps(vtkPropCollection *props, xClippingPlane *plane) const;

private:
    vtkRenderer *m_renderer;
    std::vector<std::unique_ptr<xClippingPlane>> m_planes;
};

class xClippingPlane : public xLambdaObserver
{
public:
    using ChangeFunction = std::function<void(xClippingPlane *)>;

    xClippingPlane(vtkRenderer *renderer, ChangeFunction change);
    ~xClippingPlane() override;
    xClippingPlane(const xClippingPlane &) = delete;
    xClippingPlane &operator=(const xClippingPlane &) = delete;

    xPlane *GetPlane() const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsFollowingCamera() const { return m_followCamera; }
    void SetFollowCamera(bool follow);
    bool IsFlipped() const { return m_flipped; }
    double GetPosition() const { return m_position; }
    void SetPosition(double position);
    // Turns the normal round, keeping the plane where it is.
    void Flip();
    // Normal (1, 0, 0) (turned when flipped) through the middle of the scene.
    void ResetNormal();
    void SetRenderer(vtkRenderer *renderer);
    const std::array<float, 4> &GetColor() const { return m_color; }
    const double *GetNormal() const { return m_normal; }

    // Places the plane: takes the normal from the camera (alignToCamera, or resetPosition)
    // or the x axis (resetNormal), measures the scene along it and sets the origin at the
    // position (0.5 when resetting, else where the plane now is).
    void Recompute(bool resetPosition, bool alignToCamera, bool resetNormal);

private:
    void Detach();
    void Attach();
    void ApplyPosition();

    vtkSmartPointer<xPlane> m_plane;
    vtkSmartPointer<xCallbackCommand> m_cameraCallback;
    vtkSmartPointer<xCallbackCommand> m_cameraGoneCallback;
    vtkSmartPointer<xCallbackCommand> m_planeCallback;
    ChangeFunction m_change;
    vtkRenderer *m_renderer;
    bool m_flipped = false;
    bool m_enabled = true;
    bool m_followCamera = false;
    std::array<float, 4> m_color;
    double m_segmentStart[3] = {0, 0, 0};
    double m_normal[3] = {1, 0, 0};
    double m_position = 0.5;
    double m_segmentLength = 0.0;
};
