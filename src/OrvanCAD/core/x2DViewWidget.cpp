#include "OrvanCAD/core/x2DViewWidget.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkCamera.h>
#include <vtkContourTriangulator.h>
#include <vtkCubeSource.h>
#include <vtkCutter.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkImageResliceMapper.h>
#include <vtkImageSlice.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>
#include <limits>

namespace {
namespace view_2d_detail {

// First view-up of each orientation index: up = n x reference.
constexpr double kReference[3][3] = {{0, -1, 0}, {1, 0, 0}, {1, 0, 0}};

xCADVolume *Volume()
{
    return xDocument::GetVolumeRef()->get();
}

xDentalCurveReslice *Reslice()
{
    return xDocument::GetResliceRef()->get();
}

// The slice plane of a view kind, null without its record.
xPlane *PlaneOfKind(int kind)
{
    if (kind >= 1 && kind <= 3)
        return Volume() ? Volume()->GetItem(kind) : nullptr;
    if (kind == 4 || kind == 5)
        return Reslice() ? Reslice()->GetCursorPlane(kind) : nullptr;
    return nullptr;
}

void ProjectOntoPlane(vtkPlane *plane, double point[3])
{
    double projected[3];
    vtkPlane::ProjectPoint(point, plane->GetOrigin(), plane->GetNormal(), projected);
    std::copy(projected, projected + 3, point);
}

} // namespace view_2d_detail
} // namespace

x2DViewWidget::x2DViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : xViewWidget(kind, parent, flags, format), m_sliceMapper(vtkSmartPointer<vtkImageResliceMapper>::New()),
      m_imageSlice(vtkSmartPointer<vtkImageSlice>::New()), m_boundsBox(vtkSmartPointer<vtkCubeSource>::New()),
      m_sectionCutter(vtkSmartPointer<vtkCutter>::New()), m_sectionFill(vtkSmartPointer<vtkContourTriangulator>::New()),
      m_planeCallback(vtkSmartPointer<xCallbackCommand>::New())
{
    m_sliceMapper->ResampleToScreenPixelsOff();
    m_sliceMapper->AutoAdjustImageQualityOn();
    m_sliceMapper->SeparateWindowLevelOperationOff();
    m_imageSlice->SetMapper(m_sliceMapper);
    m_sectionCutter->SetInputConnection(m_boundsBox->GetOutputPort());
    m_sectionFill->SetInputConnection(m_sectionCutter->GetOutputPort());

    const auto start = xColorScheme::Instance().GetColor(xColorScheme::Background2DStart);
    const auto end = xColorScheme::Instance().GetColor(xColorScheme::Background2DEnd);
    for (bool overlay : {false, true}) {
        GetRenderer(overlay)->SetBackground(start[0], start[1], start[2]);
        GetRenderer(overlay)->SetBackground2(end[0], end[1], end[2]);
    }
    AttachSlice();
    if (xCADVolume *volume = view_2d_detail::Volume()) {
        m_imageSlice->GetProperty()->SetColorLevel(volume->GetLevel());
        m_imageSlice->GetProperty()->SetColorWindow(volume->GetWindow());
    }
    m_planeCallback->SetFunction(
        [this](vtkObject *plane, unsigned long) { NotifyCallbacks<vtkPlane *>(static_cast<vtkPlane *>(plane)); });
    if (vtkPlane *plane = GetSlicePlane())
        plane->AddObserver(vtkCommand::ModifiedEvent, m_planeCallback);
    if ((m_inputMode = xInputMode::Get()))
        m_inputMode->xResliceChangeEventSource::Add(this);
}

x2DViewWidget::~x2DViewWidget()
{
    if (m_inputMode && xInputMode::Get() == m_inputMode)
        m_inputMode->xResliceChangeEventSource::Remove(this);
    if (m_observedPlane)
        m_observedPlane->RemoveObserver(m_planeCallback);
    RemoveProp(m_imageSlice);
}

void x2DViewWidget::AttachSlice()
{
    using namespace view_2d_detail;
    const int kind = GetViewKind();
    vtkImageData *image = nullptr;
    if (kind < 4 && Volume())
        image = Volume()->GetImage();
    else if (kind >= 4 && Reslice())
        image = Reslice()->GetPanoramicImage();
    xPlane *plane = PlaneOfKind(kind);
    if (!image || !plane)
        return;
    m_sliceMapper->SetInputData(image);
    m_sliceMapper->SetSlicePlane(plane);
    m_observedPlane = plane;
    double bounds[6];
    image->GetBounds(bounds);
    for (int i = 0; i < 3; ++i) {
        bounds[2 * i] -= 0.001;
        bounds[2 * i + 1] += 0.001;
    }
    m_boundsBox->SetBounds(bounds);
    m_sectionCutter->SetCutFunction(plane);
    AddActor(m_imageSlice, false, 0);
}

vtkImageSlice *x2DViewWidget::GetImageSlice() const
{
    return m_imageSlice;
}

vtkPlane *x2DViewWidget::GetSlicePlane() const
{
    return m_observedPlane; // the mapper's own default plane is no slice of a record
}

void x2DViewWidget::showEvent(QShowEvent *event)
{
    xViewWidget::showEvent(event);
    if (!m_placed)
        UpdateCamera();
}

void x2DViewWidget::ResetCamera()
{
    if (!isVisible())
        return;
    m_placed = true;
    m_reset = true;
    UpdateCamera();
    ResetClippingRange();
    Repaint();
}

bool x2DViewWidget::GetResetDirection(const double normal[3], double direction[3]) const
{
    using namespace view_2d_detail;
    static const int neighbour[6] = {0, 2, 1, 0, 5, 4};
    const int kind = GetViewKind();
    if (kind == 3) {
        // The reference vector of index 2 in the slice plane.
        const double *r = kReference[2];
        const double along = vtkMath::Dot(r, normal);
        for (int i = 0; i < 3; ++i)
            direction[i] = r[i] - along * normal[i];
        return vtkMath::Normalize(direction) > 0.0;
    }
    xPlane *other = kind >= 1 && kind <= 5 ? PlaneOfKind(neighbour[kind]) : nullptr;
    if (!other)
        return false;
    other->GetNormal(direction);
    return true;
}

void x2DViewWidget::UpdateCamera()
{
    using namespace view_2d_detail;
    vtkImageData *image = vtkImageData::SafeDownCast(m_sliceMapper->GetInput());
    vtkPlane *plane = GetSlicePlane();
    if (!image || !plane)
        return;
    const double *spacing = image->GetSpacing();
    vtkCamera *camera = GetCamera();
    camera->ParallelProjectionOn();
    double n[3];
    plane->GetNormal(n);
    for (double &x : n)
        x = -x;
    const int index = GetOrientationIndex();
    double position[3], up[3], focal[3];
    camera->GetPosition(position);
    camera->GetViewUp(up);
    camera->GetFocalPoint(focal);
    double bounds[6];
    m_imageSlice->GetBounds(bounds);
    const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};

    const bool full = !m_placed || m_reset;
    if (full) {
        for (int i = 0; i < 3; ++i)
            focal[i] = centre[i] - spacing[i] / 2;
        double direction[3] = {kReference[index][0], kReference[index][1], kReference[index][2]};
        if (m_placed && GetResetDirection(plane->GetNormal(), direction) && index == 0)
            for (double &x : direction)
                x = -x;
        vtkMath::Cross(n, direction, up);
        vtkMath::Normalize(up);
    } else {
        double view[3];
        vtkMath::Subtract(position, focal, view);
        vtkMath::Normalize(view);
        double turned[3];
        vtkMath::Cross(view, n, turned);
        xCADVolume *volume = Volume();
        if (vtkMath::Norm(turned) > 1e-5 && GetViewKind() >= 1 && GetViewKind() <= 3 && volume) {
            // The plane was turned: the view-up turns with the volume.
            auto inverse = vtkSmartPointer<vtkMatrix4x4>::New();
            vtkMatrix4x4::Invert(volume->GetTransform()->GetMatrix(), inverse);
            double carried[3] = {0, 0, 0};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    carried[r] += inverse->GetElement(c, r) * up[c]; // inverse transpose
            std::copy(carried, carried + 3, up);
            vtkMath::Normalize(up);
        }
    }
    if (GetViewKind() == 2 && n[1] > 0)
        for (double &x : n)
            x = -x;
    double right[3];
    vtkMath::Cross(up, n, right);
    vtkMath::Normalize(right);
    ProjectOntoPlane(plane, focal);

    vtkRenderer *renderer = GetMainRenderer();
    renderer->ComputeAspect();
    double aspect[2];
    renderer->GetAspect(aspect);

    double scale = camera->GetDistance();
    if (full) {
        m_sectionFill->Update();
        double maxUp = -std::numeric_limits<double>::max(), maxRight = -std::numeric_limits<double>::max();
        vtkPolyData *section = m_sectionFill->GetOutput();
        for (vtkIdType i = 0; i < section->GetNumberOfPoints(); ++i) {
            double q[3];
            section->GetPoint(i, q);
            ProjectOntoPlane(plane, q);
            double d[3];
            vtkMath::Subtract(q, focal, d);
            maxUp = std::max(maxUp, std::abs(vtkMath::Dot(d, up)));
            maxRight = std::max(maxRight, std::abs(vtkMath::Dot(d, right)));
        }
        scale = std::max(maxUp / aspect[1], maxRight / aspect[0]);
    }
    const double distance = full ? scale / std::sin(camera->GetViewAngle() * 0.017453292519943295 * 0.5) : scale;
    camera->SetPosition(focal[0] + n[0] * distance, focal[1] + n[1] * distance, focal[2] + n[2] * distance);
    camera->SetFocalPoint(focal);
    camera->SetViewUp(up);
    renderer->ResetCameraClippingRange(bounds);
    if (full)
        camera->SetParallelScale(scale);
    m_placed = true;
    m_reset = false;
}

void x2DViewWidget::SetWindowLevel(double window, double level)
{
    m_imageSlice->GetProperty()->SetColorLevel(level);
    m_imageSlice->GetProperty()->SetColorWindow(window);
}

void x2DViewWidget::GetWindowLevel(double &window, double &level) const
{
    window = m_imageSlice->GetProperty()->GetColorWindow();
    level = m_imageSlice->GetProperty()->GetColorLevel();
}

double x2DViewWidget::GetWindow() const
{
    return m_imageSlice->GetProperty()->GetColorWindow();
}

double x2DViewWidget::GetLevel() const
{
    return m_imageSlice->GetProperty()->GetColorLevel();
}

void x2DViewWidget::ChangeWindowLevel(double windowDelta, double levelDelta)
{
    double window = 0, level = 0;
    GetWindowLevel(window, level);
    const double upper = level + window / 2 + windowDelta + levelDelta;
    const double lower = level - window / 2 - windowDelta + levelDelta;
    const double least = std::min(upper, lower);
    double newWindow = upper - least;
    if (newWindow == 0.0)
        newWindow = 1.0;
    SetWindowLevel(newWindow, (upper + least) / 2);
    Render();
}

void x2DViewWidget::DisplayToSlicePlane(int x, int y, double world[3]) const
{
    vtkPlane *plane = GetSlicePlane();
    vtkRenderer *renderer = GetMainRenderer();
    double display[3] = {double(x), double(y), 0.0};
    if (plane && !renderer->GetActiveCamera()->GetParallelProjection()) {
        // At the depth of the plane's origin.
        const double *origin = plane->GetOrigin();
        renderer->SetWorldPoint(origin[0], origin[1], origin[2], 1.0);
        renderer->WorldToDisplay();
        display[2] = renderer->GetDisplayPoint()[2];
    }
    DisplayToWorld(display, world);
    if (plane)
        view_2d_detail::ProjectOntoPlane(plane, world);
}

void x2DViewWidget::CenterOnSliceCenter()
{
    using namespace view_2d_detail;
    std::array<double, 3> centre{};
    if (GetViewKind() < 4) {
        if (!Volume())
            return;
        centre = Volume()->GetFirstItemPoint();
    } else {
        xPlane *first = Reslice() ? Reslice()->GetCursorPlane(4) : nullptr;
        if (!first)
            return;
        const double *origin = first->GetOrigin();
        centre = {origin[0], origin[1], origin[2]};
    }
    vtkCamera *camera = GetCamera();
    double focal[3], position[3], direction[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    camera->GetDirectionOfProjection(direction);
    double target[3];
    vtkPlane::ProjectPoint(centre.data(), focal, direction, target);
    double offset[3];
    vtkMath::Subtract(target, focal, offset);
    camera->SetFocalPoint(target);
    camera->SetPosition(position[0] + offset[0], position[1] + offset[1], position[2] + offset[2]);
}

void x2DViewWidget::OnResliceChanged(IxResliceChangeEvent *, int code)
{
    if (code == 0)
        FollowPlane();
}

void x2DViewWidget::OnResliceNotice2(IxResliceChangeEvent *)
{
    FollowPlane();
}

void x2DViewWidget::FollowPlane()
{
    if (!isVisible())
        return;
    UpdateCamera();
    Render();
}
