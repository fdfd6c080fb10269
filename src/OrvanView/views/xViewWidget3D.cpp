#include "OrvanView/views/xViewWidget3D.h"

#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/scene/xMarkerVTK.h"
#include "OrvanView/views/xFlightInteractorStyle.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/Settings.h"
#include "common/StyleColorTable.h"

#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>
#include <vtkBoxWidget2.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWorldPointPicker.h>

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkBoxRepresentation2);

xViewWidget3D::xViewWidget3D(QWidget *parent, int viewType, TRawData *volume, Qt::WindowFlags flags,
                             const QSurfaceFormat &format)
    : xViewWidgetBase(parent, flags, format, viewType, volume)
{
    m_worldPicker = vtkSmartPointer<vtkWorldPointPicker>::New();
    m_worldPicker->PickFromListOff();
    m_cellPicker = vtkSmartPointer<vtkCellPicker>::New();
    m_cellPicker->SetTolerance(1e-4);
    m_cellPicker->SetVolumeOpacityIsovalue(0.5);

    const QColor start = StringToColor(ReadStringSetting(
        QStringLiteral("ColorScheme"), QStringLiteral("BackgroundStart"), QStringLiteral("41, 110, 179")));
    const QColor end = StringToColor(
        ReadStringSetting(QStringLiteral("ColorScheme"), QStringLiteral("BackgroundEnd"), QStringLiteral("8, 18, 28")));
    GetMainRenderer()->GradientBackgroundOn();
    GetMainRenderer()->SetBackground(start.redF(), start.greenF(), start.blueF());
    GetMainRenderer()->SetBackground2(end.redF(), end.greenF(), end.blueF());

    m_flyTimer.setInterval(50);
    InstallPlanningStyle();

    if (viewType == 3 && volume) {
        m_volumeRep = std::make_unique<xVolumeVTK>(this);
        m_volumeRep->InitPipeline();

        m_boxCommand = vtkSmartPointer<xCallbackCommand>::New();
        m_boxCommand->SetClientData(m_volumeRep.get());
        m_boxCommand->SetPlainFunction([this] { ApplyTrimmingBox(); });
        m_box = vtkSmartPointer<vtkBoxWidget2>::New();
        m_box->AddObserver(vtkCommand::InteractionEvent, m_boxCommand);
        PlaceTrimmingBox();
        m_box->SetInteractor(GetInteractor());
        m_box->TranslationEnabledOff();
        m_box->ScalingEnabledOff();
        m_box->RotationEnabledOff();
        m_box->Off();
    }
}

xViewWidget3D::~xViewWidget3D()
{
    m_flyTimer.stop();
    m_hoverMarker.reset();
    m_markers.clear();
    if (m_box) {
        m_box->Off();
        m_box->SetInteractor(nullptr);
        m_box->RemoveObserver(m_boxCommand);
    }
    if (m_boxCommand)
        m_boxCommand->SetPlainFunction(nullptr);
    m_volumeRep.reset();
    ReleasePlanningResources();
}

// ---------------------------------------------------------------- trimming box

void xViewWidget3D::PlaceTrimmingBox()
{
    if (!m_box)
        return;
    if (!m_boxRepresentation) {
        m_boxRepresentation = vtkSmartPointer<vtkBoxRepresentation2>::New();
        m_boxRepresentation->GetHandleProperty()->SetColor(1, 1, 0);
        m_boxRepresentation->GetOutlineProperty()->SetOpacity(0.2);
        m_boxRepresentation->GetSelectedFaceProperty()->SetOpacity(0);
        m_boxRepresentation->SetHandleSize(int(2 * m_boxRepresentation->GetHandleSize()) * DesktopPixelRatio());
        m_box->SetRepresentation(m_boxRepresentation);
    }
    m_boxRepresentation->SetPlaceFactor(1);
    if (m_volume)
        m_boxRepresentation->PlaceWidget(m_volume->GetImage()->GetBounds());
}

void xViewWidget3D::EnableTrimmingBox(bool on)
{
    if (!m_box)
        return;
    m_box->SetEnabled(on ? 1 : 0);
}

void xViewWidget3D::ApplyTrimmingBox()
{
    if (!m_boxRepresentation || !m_volume)
        return;
    double *bounds = m_boxRepresentation->GetBounds();
    double corners[6];
    std::copy(bounds, bounds + 6, corners);
    bool changed = false;
    const double smin = m_volume->GetMinSpacing();
    for (int a = 0; a < 3; ++a) {
        const double top = m_volume->dims[a] * m_volume->spacing[a] / smin - 1;
        for (int side = 0; side < 2; ++side) {
            const double clamped = std::clamp(corners[2 * a + side], 0.0, std::max(top, 0.0));
            if (clamped != corners[2 * a + side]) {
                corners[2 * a + side] = clamped;
                changed = true;
            }
        }
    }
    if (changed)
        m_boxRepresentation->PlaceWidget(corners);
    const double minimum[3] = {corners[0], corners[2], corners[4]};
    const double maximum[3] = {corners[1], corners[3], corners[5]};
    if (m_volumeRep) {
        m_volumeRep->SetClippingBox(true, minimum, maximum);
        m_volumeRep->Render(IsInteractiveRendering() ? 0 : 1);
    }
    if (TMainForm *form = ViewerMainForm())
        form->emitGlobalAction(0);
}

// ---------------------------------------------------------------- camera presets

void xViewWidget3D::EnsureCameraFramed()
{
    if (m_cameraFramed)
        return;
    m_cameraFramed = true;
    // A camera that never saw the scene would show it from one unit away at scale 1.
    CameraPlacement placement(this);
    GetMainRenderer()->ResetCamera();
}

void xViewWidget3D::PlaceCameraPreset(const double up[3], const double offset[3], bool render)
{
    EnsureCameraFramed();
    vtkCamera *camera = GetCamera();
    {
        CameraPlacement placement(this);
        if (m_viewType == 7) {
            GetMainRenderer()->ResetCamera();
            camera->SetParallelScale(camera->GetParallelScale() * 0.78);
        }
        double c[3] = {0, 0, 0};
        if (m_volume) {
            m_volume->GetIsotropicDimensions(c);
            for (double &v : c)
                v /= 2;
        }
        if (m_viewType == 7)
            camera->GetFocalPoint(c);
        if (camera->GetParallelProjection() || m_viewType == 7)
            camera->SetFocalPoint(c);
        double f[3];
        camera->GetFocalPoint(f);
        const double d = camera->GetDistance();
        camera->SetViewUp(up[0], up[1], up[2]);
        camera->SetPosition(f[0] + offset[0] * d, f[1] + offset[1] * d, f[2] + offset[2] * d);
        GetMainRenderer()->ResetCameraClippingRange();
    }
    if (render)
        UpdateView(true);
}

void xViewWidget3D::SetAxialView(int sign)
{
    const double up[3] = {0, -double(sign), 0};
    const double offset[3] = {0, 0, -double(sign)};
    PlaceCameraPreset(up, offset, true);
}

void xViewWidget3D::SetFrontalView(int sign, bool render)
{
    const double up[3] = {0, 0, 1};
    const double offset[3] = {0, -double(sign), 0};
    PlaceCameraPreset(up, offset, render);
}

void xViewWidget3D::SetLateralView(int sign)
{
    const double up[3] = {0, 0, 1};
    const double offset[3] = {-double(sign), 0, 0};
    PlaceCameraPreset(up, offset, true);
}

void xViewWidget3D::ResetCameraWithZoom(double factor)
{
    m_cameraFramed = true;
    CameraPlacement placement(this);
    GetMainRenderer()->ResetCamera();
    GetCamera()->SetParallelScale(GetCamera()->GetParallelScale() * factor);
}

void xViewWidget3D::SetFlyMode(bool on)
{
    m_flyMode = on;
    GetCamera()->SetParallelProjection(on ? 0 : 1);
    if (on) {
        InstallFlightStyle();
        GetMainRenderer()->ResetCameraClippingRange();
    } else {
        m_flyTimer.stop();
        if (m_volumeRep)
            m_volumeRep->SetFlyTimerActive(false);
        ResetCameraWithZoom(0.78);
        InstallPlanningStyle();
    }
}

void xViewWidget3D::SetScoutMode(int mode)
{
    m_scoutMode = mode;
    // The scout lines follow the coordinate system that drives this view; none drives it.
}

void xViewWidget3D::InstallFlightStyle()
{
    if (vtkRenderWindowInteractor *interactor = GetInteractor()) {
        vtkNew<xFlightInteractorStyle> style;
        style->SetViewWidget(this);
        interactor->SetInteractorStyle(style);
    }
}

// ---------------------------------------------------------------- picking

int xViewWidget3D::PickPoint(int x, int y, double out[3], vtkProp **prop, int mode)
{
    if (prop)
        *prop = nullptr;
    if (mode == 0) {
        vtkAssemblyPath *path = GetMainRenderer()->PickProp(x, y);
        if (!path || !path->GetFirstNode())
            return 0;
        if (prop)
            *prop = path->GetFirstNode()->GetViewProp();
        m_worldPicker->Pick(x, y, 0, GetMainRenderer());
        m_worldPicker->GetPickPosition(out);
        return 1;
    }
    if (!m_cellPicker->Pick(x, y, 0, GetMainRenderer()))
        return -1;
    m_cellPicker->GetPickPosition(out);
    if (prop)
        *prop = m_cellPicker->GetViewProp();
    return int(mode == 1 ? m_cellPicker->GetPointId() : m_cellPicker->GetCellId());
}

TObject3D *xViewWidget3D::PickObject(int x, int y, double out[3], int mode)
{
    vtkProp *prop = nullptr;
    if (PickPoint(x, y, out, &prop, mode) == 0 || !prop)
        return nullptr;
    TMainForm *form = ViewerMainForm();
    return form ? form->items3D()->FindObjectOfProp(prop) : nullptr;
}

void xViewWidget3D::WorldToImage(const double point[3], double out[2])
{
    double display[3];
    WorldToDisplay(point, display);
    out[0] = display[0];
    out[1] = display[1];
}

void xViewWidget3D::DisplayToWorld(double x, double y, double out[3])
{
    if (m_volumeRep && m_volumeRep->PickVolume(int(x), int(y), out))
        return;
    xViewWidgetBase::DisplayToWorld(x, y, out);
}

void xViewWidget3D::ChangeWindowLevel(double dx, double dy)
{
    if (!m_volumeRep)
        return;
    int window = 0, level = 0;
    m_volumeRep->GetWindowLevel(window, level);
    m_volumeRep->SetWindowLevel(int(window + 4.0 / 3.0 * dx), int(level + 4.0 / 3.0 * dy));
}

// ---------------------------------------------------------------- markers

void xViewWidget3D::HideHoverMarker()
{
    if (m_hoverMarker)
        m_hoverMarker->SetVisible(false);
}

void xViewWidget3D::ShowHoverMarker(int x, int y, const QString &text, const QColor &color, double size)
{
    double point[3];
    if (PickPoint(x, y, point, nullptr, 1) < 0) {
        HideHoverMarker();
        return;
    }
    if (m_hoverMarker) {
        m_hoverMarker->SetPosition(point);
        m_hoverMarker->SetText(text);
        m_hoverMarker->SetVisible(true);
    } else {
        m_hoverMarker = std::make_unique<xMarkerVTK>(this, point, text, color, size);
    }
    UpdateView(true);
}

void xViewWidget3D::PlaceToothMarker(int x, int y)
{
    TMainForm *form = ViewerMainForm();
    TItem3DCollection *items = form ? form->items3D() : nullptr;
    const QString name = items && !items->pendingToothNames.isEmpty() ? items->pendingToothNames.first() : QString();
    HideHoverMarker();
    double point[3];
    if (PickPoint(x, y, point, nullptr, 1) < 0 || !items)
        return;
    items->AddToothMarker(point, name, 0);
    form->layoutManager()->UpdateVisiblePresenters();
    if (items->pendingToothNames.isEmpty())
        form->SetToothPlacementActive(false);
}

// ---------------------------------------------------------------- update

void xViewWidget3D::UpdateView(bool notify)
{
    if (!isVisible())
        return;
    EnsureCameraFramed();
    if (notify)
        NotifyViewState(2);
    if (m_resizePending) {
        QResizeEvent resize(QSize(1, 1), QSize(1, 1));
        QVTKWidgetCAD::event(&resize);
        m_resizePending = false;
    }
    if (m_volumeRep) {
        if (IsInteractiveRendering())
            m_volumeRep->RenderInteractive();
        else
            m_volumeRep->RenderHighQuality();
        return;
    }
    GetMainRenderer()->ResetCameraClippingRange();
    GetRenderWindow()->Render();
    update();
}

vtkCellPicker *xViewWidget3D::GetCellPicker() const
{
    return m_cellPicker;
}
