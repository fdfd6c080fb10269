#include "OrvanCAD/core/xClippingPlanes.h"

#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkActor.h>
#include <vtkBox.h>
#include <vtkCamera.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
namespace clipping_planes_detail {

// The renderer's camera, without creating one.
vtkCamera *ActiveCamera(vtkRenderer *renderer)
{
    return renderer && renderer->IsActiveCameraCreated() ? renderer->GetActiveCamera() : nullptr;
}

// The meshes among props: actors drawn by an OpenGL poly-data mapper.
template <class F> void ForEachMeshMapper(vtkPropCollection *props, F function)
{
    if (!props)
        return;
    vtkCollectionSimpleIterator it;
    props->InitTraversal(it);
    while (vtkProp *prop = props->GetNextProp(it)) {
        auto *actor = vtkActor::SafeDownCast(prop);
        vtkMapper *mapper = actor ? actor->GetMapper() : nullptr;
        if (mapper && mapper->IsA("vtkOpenGLPolyDataMapper"))
            function(mapper);
    }
}

// Bounds of the visible, bounded props but volumes; else those of the last volume; else a
// box of 10 mm round the focal point.
void SceneBounds(vtkRenderer *renderer, vtkCamera *camera, double bounds[6])
{
    vtkMath::UninitializeBounds(bounds);
    bounds[0] = bounds[2] = bounds[4] = std::numeric_limits<double>::max();
    bounds[1] = bounds[3] = bounds[5] = -std::numeric_limits<double>::max();
    bool found = false;
    vtkVolume *lastVolume = nullptr;
    vtkPropCollection *props = renderer->GetViewProps();
    vtkCollectionSimpleIterator it;
    props->InitTraversal(it);
    while (vtkProp *prop = props->GetNextProp(it)) {
        if (auto *volume = vtkVolume::SafeDownCast(prop)) {
            lastVolume = volume;
            continue;
        }
        if (!prop->GetVisibility() || !prop->GetUseBounds())
            continue;
        const double *b = prop->GetBounds();
        if (!b || b[0] > b[1])
            continue;
        for (int i = 0; i < 3; ++i) {
            bounds[2 * i] = std::min(bounds[2 * i], b[2 * i]);
            bounds[2 * i + 1] = std::max(bounds[2 * i + 1], b[2 * i + 1]);
        }
        found = true;
    }
    if (found)
        return;
    if (lastVolume) {
        if (const double *b = lastVolume->GetBounds()) {
            std::copy(b, b + 6, bounds);
            return;
        }
    }
    const double *focal = camera->GetFocalPoint();
    for (int i = 0; i < 3; ++i) {
        bounds[2 * i] = focal[i] - 10.0;
        bounds[2 * i + 1] = focal[i] + 10.0;
    }
}

} // namespace clipping_planes_detail
} // namespace

// ---------------------------------------------------------------- the set

xClippingPlanes::xClippingPlanes(vtkRenderer *renderer) : m_renderer(renderer)
{
    m_planes.reserve(kMaximumCount);
}

xClippingPlanes::~xClippingPlanes() = default;

std::unique_ptr<xClippingPlanes> *xClippingPlanes::Instance()
{
    static std::unique_ptr<xClippingPlanes> instance;
    return &instance;
}

xClippingPlane *xClippingPlanes::AddPlane()
{
    if (!m_renderer || !CanAddPlane())
        return nullptr;
    auto plane = std::make_unique<xClippingPlane>(m_renderer, [this](xClippingPlane *changed) {
        NotifyCallbacks<xClippingPlanes *, xClippingPlane *>(this, changed);
    });
    xClippingPlane *added = plane.get();
    m_planes.push_back(std::move(plane));
    NotifyCallbacks<xClippingPlanes *>(this);
    return added;
}

void xClippingPlanes::RemovePlane(xClippingPlane *plane)
{
    auto it = std::find_if(m_planes.begin(), m_planes.end(), [plane](const auto &p) { return p.get() == plane; });
    if (it == m_planes.end())
        return;
    m_planes.erase(it);
    NotifyCallbacks<xClippingPlanes *>(this);
}

void xClippingPlanes::Clear()
{
    m_planes.clear();
    NotifyCallbacks<xClippingPlanes *>(this);
}

void xClippingPlanes::SetRenderer(vtkRenderer *renderer)
{
    m_renderer = renderer;
    for (const auto &plane : m_planes)
        plane->SetRenderer(renderer);
}

void xClippingPlanes::ApplyToProps(vtkPropCollection *props, xClippingPlane *plane) const
{
    using namespace clipping_planes_detail;
    ForEachMeshMapper(props, [plane](vtkMapper *mapper) {
        if (plane)
            mapper->RemoveClippingPlane(plane->GetPlane());
        else
            mapper->RemoveAllClippingPlanes();
    });
    ForEachMeshMapper(props, [this, plane](vtkMapper *mapper) {
        if (plane) {
            if (plane->IsEnabled())
                mapper->AddClippingPlane(plane->GetPlane());
            return;
        }
        for (const auto &p : m_planes)
            if (p->IsEnabled())
                mapper->AddClippingPlane(p->GetPlane());
    });
}

// ---------------------------------------------------------------- one plane

xClippingPlane::xClippingPlane(vtkRenderer *renderer, ChangeFunction change)
    : m_plane(vtkSmartPointer<xPlane>::New()), m_cameraCallback(vtkSmartPointer<xCallbackCommand>::New()),
      m_cameraGoneCallback(vtkSmartPointer<xCallbackCommand>::New()),
      m_planeCallback(vtkSmartPointer<xCallbackCommand>::New()), m_change(std::move(change)), m_renderer(renderer)
{
    // A bright colour of random hue for the panels.
    double rgb[3];
    vtkMath::HSVToRGB(std::rand() / static_cast<double>(RAND_MAX), 1.0, 1.0, &rgb[0], &rgb[1], &rgb[2]);
    m_color = {float(rgb[0]), float(rgb[1]), float(rgb[2]), 1.0f};

    m_planeCallback->SetPlainFunction([this] {
        if (m_change)
            m_change(this);
    });
    m_cameraCallback->SetPlainFunction([this] {
        if (m_followCamera)
            Recompute(false, true, false);
    });
    // The dying camera itself is told apart from the renderer, which may be going too.
    m_cameraGoneCallback->SetFunction([this](vtkObject *camera, unsigned long) {
        camera->RemoveObserver(m_cameraCallback);
        camera->RemoveObserver(m_cameraGoneCallback);
    });
    m_plane->AddObserver(vtkCommand::ModifiedEvent, m_planeCallback);
    Attach();
    Recompute(true, true, false);
}

xClippingPlane::~xClippingPlane()
{
    Detach();
    m_plane->RemoveObserver(m_planeCallback);
}

xPlane *xClippingPlane::GetPlane() const
{
    return m_plane;
}

void xClippingPlane::Attach()
{
    vtkCamera *camera = clipping_planes_detail::ActiveCamera(m_renderer);
    if (!camera)
        return;
    camera->AddObserver(vtkCommand::ModifiedEvent, m_cameraCallback);
    camera->AddObserver(vtkCommand::DeleteEvent, m_cameraGoneCallback);
}

void xClippingPlane::Detach()
{
    vtkCamera *camera = clipping_planes_detail::ActiveCamera(m_renderer);
    if (!camera)
        return;
    camera->RemoveObserver(m_cameraCallback);
    camera->RemoveObserver(m_cameraGoneCallback);
}

void xClippingPlane::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    m_plane->Modified();
}

void xClippingPlane::SetFollowCamera(bool follow)
{
    m_followCamera = follow;
    if (follow)
        Recompute(false, true, false);
}

void xClippingPlane::SetPosition(double position)
{
    m_position = position;
    ApplyPosition();
}

void xClippingPlane::Flip()
{
    m_flipped = !m_flipped;
    for (double &x : m_normal)
        x = -x;
    Recompute(false, false, false);
}

void xClippingPlane::ResetNormal()
{
    Recompute(false, false, true);
}

void xClippingPlane::SetRenderer(vtkRenderer *renderer)
{
    Detach();
    m_renderer = renderer;
    Attach();
}

void xClippingPlane::Recompute(bool resetPosition, bool alignToCamera, bool resetNormal)
{
    vtkCamera *camera = clipping_planes_detail::ActiveCamera(m_renderer);
    if (!camera)
        return;
    if (resetPosition || alignToCamera)
        camera->GetDirectionOfProjection(m_normal);
    if (resetNormal) {
        m_normal[0] = 1.0;
        m_normal[1] = m_normal[2] = 0.0;
    }
    if ((resetPosition || alignToCamera || resetNormal) && m_flipped)
        for (double &x : m_normal)
            x = -x;

    double bounds[6];
    clipping_planes_detail::SceneBounds(m_renderer, camera, bounds);
    const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    double p1[3], p2[3], x1[3] = {centre[0], centre[1], centre[2]}, x2[3] = {centre[0], centre[1], centre[2]};
    for (int i = 0; i < 3; ++i) {
        p1[i] = centre[i] - 1000.0 * m_normal[i];
        p2[i] = centre[i] + 1000.0 * m_normal[i];
    }
    double t1 = 0, t2 = 0;
    int plane1 = -1, plane2 = -1;
    vtkBox::IntersectWithLine(bounds, p1, p2, t1, t2, x1, x2, plane1, plane2);
    std::copy(x1, x1 + 3, m_segmentStart);
    m_segmentLength = std::sqrt(vtkMath::Distance2BetweenPoints(x1, x2));

    double position = 0.5;
    if (!resetPosition && !resetNormal) {
        position = 0.0;
        if (m_segmentLength >= std::numeric_limits<double>::epsilon()) {
            double along[3], offset[3];
            vtkMath::Subtract(x2, x1, along);
            vtkMath::Normalize(along);
            vtkMath::Subtract(m_plane->GetOrigin(), x1, offset);
            position = std::abs(vtkMath::Dot(offset, along)) / m_segmentLength;
        }
    }
    if (position != m_position) {
        m_position = position;
        NotifyCallbacks<double>(position);
    }
    ApplyPosition();
}

void xClippingPlane::ApplyPosition()
{
    double origin[3];
    for (int i = 0; i < 3; ++i)
        origin[i] = m_segmentStart[i] + m_normal[i] * (m_segmentLength * m_position);
    m_plane->SetOrigin(origin, false);
    m_plane->SetNormal(m_normal, false);
    m_plane->Modified();
}
