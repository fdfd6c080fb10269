#include "OrvanView/volumerender/xVolumeVTK.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/T3DEngine.h"
#include "OrvanView/volumerender/xvtkOutputWindow.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkFlyingEdges3D.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointPicker.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkShaderProperty.h>
#include <vtkStructuredPoints.h>
#include <vtkUniforms.h>
#include <vtkVolume.h>
#include <vtkVolumePicker.h>
#include <vtkVolumeProperty.h>
#include <vtkWorldPointPicker.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {
namespace volume_detail {

// Shading presets: ambient, diffuse, specular, specular power.
struct ShadingPreset {
    double ambient, diffuse, specular, power;
};
const ShadingPreset kShading[4] = {{0, 0, 0, 0}, {0, 1, 0.3, 10}, {0, 1, 0, 0}, {0, 1, 0.5, 100}};

// Volume opacity: where opaque geometry lies in the depth buffer the composited colour is
// scaled, so that surfaces behind or inside the volume show through.
const char *const kVolumeOpacityExit = R"(//VTK::Base::Exit
  {
    vec2 vo_texCoord = (gl_FragCoord.xy - in_windowLowerLeftCorner) * in_inverseWindowSize;
    if (texture2D(in_depthSampler, vo_texCoord).x < 1.0)
      g_fragColor *= in_volumeOpacity;
  }
)";

const char *const kThresholdDec = R"(//VTK::ComputeRayDirection::Dec
bool ot_refined = false;
bool ot_skip = false;
vec3 ot_position = vec3(0.0);
float ot_opacityAt(vec3 p)
{
  vec4 s = texture3D(in_volume[0], p);
  s.r = s.r * in_volume_scale[0].r + in_volume_bias[0].r;
  return computeOpacity(vec4(s.r));
}
)";

// Opacity threshold: samples at or below it contribute nothing; the first sample above it
// is refined half a step back, then a quarter step back or forward.
const char *const kThresholdImpl = R"(
    ot_skip = g_skip;
    ot_position = g_dataPos;
    if (!g_skip)
    {
      if (ot_opacityAt(g_dataPos) <= in_opacityThreshold)
      {
        g_skip = true;
      }
      else if (!ot_refined)
      {
        ot_refined = true;
        g_dataPos -= 0.5 * g_dirStep;
        if (ot_opacityAt(g_dataPos) > in_opacityThreshold)
          g_dataPos -= 0.25 * g_dirStep;
        else
          g_dataPos += 0.25 * g_dirStep;
      }
    }
    //VTK::Shading::Impl
    g_skip = ot_skip;
    g_dataPos = ot_position;
)";

TLayoutManager *Layout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

} // namespace volume_detail
} // namespace

using namespace volume_detail;

xVolumeVTK::xVolumeVTK(xViewWidgetBase *view) : m_view(view)
{
    ReadRenderQualitySettings();
    m_renderWindow = view ? view->GetViewRenderWindow() : nullptr;
    m_renderer = view ? view->GetMainRenderer() : nullptr;
    m_flyTimer.setInterval(50);
    if (m_renderer) {
        connect(&m_flyTimer, &QTimer::timeout, this, &xVolumeVTK::OnFlyTimer);
        m_cellPicker = vtkSmartPointer<vtkCellPicker>::New();
        m_cellPicker->SetVolumeOpacityIsovalue(0.5);
        m_cellPicker->SetTolerance(0.0001);
        m_worldPointPicker = vtkSmartPointer<vtkWorldPointPicker>::New();
        m_pointPicker = vtkSmartPointer<vtkPointPicker>::New();
        m_volumePicker = vtkSmartPointer<vtkVolumePicker>::New();
        m_volumePicker->SetVolumeOpacityIsovalue(0.5);
        m_volumePicker->PickCroppingPlanesOff();
        m_renderer->GetActiveCamera()->ParallelProjectionOn();
    }
    ResetClippingBox();
    m_slabHalfThickness = 20;
}

xVolumeVTK::~xVolumeVTK()
{
    m_flyTimer.stop();
    DropGPUMapper();
    if (m_volume && m_view)
        m_view->RemoveProp(m_volume);
}

void xVolumeVTK::ReadRenderQualitySettings()
{
    m_lowQuality = ReadDoubleSetting(QStringLiteral("Volume"), QStringLiteral("LowRenderQuality"), 10);
    m_highQuality = ReadDoubleSetting(QStringLiteral("Volume"), QStringLiteral("HighRenderQuality"), 0.1);
    m_flyQuality = ReadDoubleSetting(QStringLiteral("Volume"), QStringLiteral("FlyRenderQuality"), 5);
}

// ---------------------------------------------------------------- mappers

void xVolumeVTK::InitVolume()
{
    m_color = vtkSmartPointer<vtkColorTransferFunction>::New();
    m_color->SetColorSpaceToRGB();
    m_opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    m_property = vtkSmartPointer<vtkVolumeProperty>::New();
    m_property->SetInterpolationTypeToLinear();
    CreateRenderVolumeMapper(0);
    LoadDefaultTemplate(QString());
}

bool xVolumeVTK::InitPipeline()
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    if (!raw || !raw->GetImage())
        return false;
    InitVolume();
    return m_volume != nullptr;
}

void xVolumeVTK::AddVolumeProp()
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    if (m_volume || !raw || raw->volumeMode == TRawData::kPlaceholder)
        return;
    m_volume = vtkSmartPointer<vtkVolume>::New();
    m_volume->SetProperty(m_property);
    if (m_view)
        m_view->AddPropToLayer(m_volume, 0);
}

void xVolumeVTK::DropGPUMapper()
{
    if (!m_gpuMapper)
        return;
    if (T3DEngine *engine = T3DEngine::Instance())
        engine->UnregisterMapper(m_gpuMapper);
    if (m_renderWindow)
        m_gpuMapper->ReleaseGraphicsResources(m_renderWindow);
    if (m_mapperInUse == m_gpuMapper.Get())
        m_mapperInUse = nullptr;
    m_gpuMapper = nullptr;
}

void xVolumeVTK::ApplyGPUSettings()
{
    if (!m_gpuMapper || !m_volume)
        return;
    vtkShaderProperty *shaders = m_volume->GetShaderProperty();
    shaders->ClearAllFragmentShaderReplacements();
    shaders->AddFragmentShaderReplacement("//VTK::Base::Exit", true, kVolumeOpacityExit, false);
    if (m_mip == 0) {
        shaders->AddFragmentShaderReplacement("//VTK::ComputeRayDirection::Dec", true, kThresholdDec, false);
        shaders->AddFragmentShaderReplacement("//VTK::Shading::Impl", true, kThresholdImpl, false);
    }
    vtkUniforms *uniforms = shaders->GetFragmentCustomUniforms();
    uniforms->SetUniformf("in_volumeOpacity", m_volumeOpacity);
    uniforms->SetUniformf("in_opacityThreshold", m_opacityThreshold);
}

void xVolumeVTK::CreateRenderVolumeMapper(int recreate)
{
    T3DEngine *engine = T3DEngine::Instance();
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    vtkImageData *image = raw ? raw->GetImage() : nullptr;
    if (!image || !m_property)
        return;
    xvtkOutputWindow::SetErrorMode(1);
    if (engine && engine->UsesGPU()) {
        if (recreate && m_volume && m_renderer) {
            m_volume->SetVisibility(0);
            m_renderWindow->Render();
            m_view->RemoveProp(m_volume);
            m_volume = nullptr;
            DropGPUMapper();
            m_mapperInUse = nullptr;
        }
        AddVolumeProp();
        if (!m_gpuMapper) {
            try {
                engine->SetGPUFailure(-1);
                m_gpuMapper = vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
                m_gpuMapper->SetMaxMemoryFraction(1.0);
                m_gpuMapper->AutoAdjustSampleDistancesOn();
                m_gpuMapper->SetMinimumImageSampleDistance(0.05);
                m_gpuMapper->SetMaximumImageSampleDistance(3.0);
                m_mapperInUse = m_gpuMapper;
                m_gpuMapper->SetInputData(image);
                engine->RegisterMapper(m_gpuMapper);
                if (m_volume) {
                    m_volume->SetMapper(m_gpuMapper);
                    ApplyGPUSettings();
                }
                LogLine(QStringLiteral("Before first edge render"));
            } catch (...) {
                engine->SetGPUFailure(1);
                ShowWarning(QStringLiteral("Error"),
                            QStringLiteral("CreateRenderVolumeMapper catch\nPlease call support to optimize your system"));
            }
        }
        if (engine->GetGPUFailure() == 1) {
            DropGPUMapper();
            m_mapperInUse = nullptr;
            engine->SetGPUSetting(0);
            engine->SetGPUFailure(0);
        }
    }
    if (!engine || !engine->UsesGPU() || !m_mapperInUse) {
        if (engine) {
            if (recreate)
                engine->DeleteCPUMapper();
            m_mapperInUse = engine->GetCPUMapper(image);
        } else {
            if (!m_ownCPUMapper || recreate) {
                m_ownCPUMapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
                m_ownCPUMapper->SetInputData(image);
            }
            m_mapperInUse = m_ownCPUMapper;
        }
        AddVolumeProp();
        if (m_volume && m_mapperInUse)
            m_volume->SetMapper(m_mapperInUse);
    }
    xvtkOutputWindow::SetErrorMode(0);
}

void xVolumeVTK::RecreateVolumeMapper(int resetBox)
{
    CreateRenderVolumeMapper(1);
    if (m_mapperInUse)
        m_mapperInUse->Modified();
    SetShading(m_shading);
    if (resetBox)
        ResetClippingBox();
}

vtkVolume *xVolumeVTK::GetVolumeActor() const
{
    return m_volume;
}

vtkGPUVolumeRayCastMapper *xVolumeVTK::GetGPUMapper() const
{
    return m_gpuMapper;
}

bool xVolumeVTK::IsThinSlabOn() const
{
    return m_slabPlanes[0] != nullptr;
}

bool xVolumeVTK::UsesGPUMapper() const
{
    return m_gpuMapper && m_mapperInUse == m_gpuMapper.Get();
}

float xVolumeVTK::GetVolumeOpacity() const
{
    return m_gpuMapper ? m_volumeOpacity : 1.0f;
}

void xVolumeVTK::SetVolumeOpacity(float opacity)
{
    m_volumeOpacity = opacity;
    ApplyGPUSettings();
}

void xVolumeVTK::SetVolumeMapper()
{
    if (!m_mapperInUse)
        return;
    try {
        m_mapperInUse->RemoveAllClippingPlanes();
        for (const auto &plane : m_slabPlanes)
            if (plane)
                m_mapperInUse->AddClippingPlane(plane);
        m_mapperInUse->SetBlendMode(m_mip == 1 ? vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND
                                               : vtkVolumeMapper::COMPOSITE_BLEND);
        if (m_clippingBoxOn) {
            m_mapperInUse->SetCroppingRegionPlanes(m_clippingBox[0], m_clippingBox[3], m_clippingBox[1],
                                                   m_clippingBox[4], m_clippingBox[2], m_clippingBox[5]);
            m_mapperInUse->SetCroppingRegionFlags(8192);
            m_mapperInUse->CroppingOn();
        } else {
            m_mapperInUse->CroppingOff();
        }
        if (m_volume && m_volume->GetMapper() != m_mapperInUse)
            m_volume->SetMapper(m_mapperInUse);
    } catch (...) {
        ShowWarning(QStringLiteral("Error"), QStringLiteral("SetVolumeMapper catch"));
    }
}

// ---------------------------------------------------------------- rendering

void xVolumeVTK::SetUpdateRates(double desired, double still)
{
    if (!m_renderWindow)
        return;
    m_renderWindow->SetDesiredUpdateRate(still);
    if (vtkRenderWindowInteractor *interactor = m_renderWindow->GetInteractor()) {
        interactor->SetStillUpdateRate(still);
        interactor->SetDesiredUpdateRate(desired);
    }
}

bool xVolumeVTK::SlabFollowsCamera() const
{
    TLayoutManager *layout = Layout();
    const int type = layout ? layout->layoutType() : 0;
    return type != 3 && type != 4 && type != 8 && type != 32;
}

void xVolumeVTK::Render(int)
{
    if (!m_renderWindow)
        return;
    if (IsThinSlabOn() && m_renderer)
        m_renderer->ResetCameraClippingRange();
    T3DEngine *engine = T3DEngine::Instance();
    try {
        xvtkOutputWindow::SetErrorMode(1);
        SetVolumeMapper();
        if (m_view && m_view->isVisible()) {
            if (m_renderer)
                m_renderer->ResetCameraClippingRange();
            m_renderWindow->Render();
            ++m_renders;
            if (engine && UsesGPUMapper()) {
                if (engine->GetGPUFailure() == 1) {
                    // The GPU ray caster failed on this system: the processor renders from
                    // now on, with the same look.
                    LogLine(QStringLiteral("GPU volume rendering failed: processor path"));
                    CreateRenderVolumeMapper(0);
                    SetVolumeMapper();
                    m_renderWindow->Render();
                } else if (engine->GetGPUFailure() == -1) {
                    engine->SetGPUFailure(0);
                    LogLine(QStringLiteral("SUCCESSFULL EDGE RENDER %1 video memory detected.")
                                .arg(qulonglong(m_gpuMapper->GetMaxMemoryInBytes())));
                }
            }
        }
        if (IsThinSlabOn() && SlabFollowsCamera())
            UpdateThinSlabFromCamera();
        xvtkOutputWindow::SetErrorMode(0);
        m_renderPending = 0;
    } catch (...) {
        xvtkOutputWindow::SetErrorMode(0);
        ShowWarning(QStringLiteral("Not enough memory for rendering or incompatible graphic card."),
                    QStringLiteral("Visualization Error"));
        return;
    }
    if (m_view)
        m_view->update();
}

void xVolumeVTK::RenderHighQuality()
{
    SetUpdateRates(m_highQuality, m_highQuality);
    Render();
    SetUpdateRates(m_lowQuality, m_highQuality);
}

void xVolumeVTK::RenderInteractive()
{
    const bool parallel = m_renderer && m_renderer->GetActiveCamera()->GetParallelProjection();
    const double rate = parallel ? m_lowQuality : m_flyQuality;
    SetUpdateRates(rate, rate);
    Render(0);
    SetUpdateRates(rate, m_highQuality);
}

void xVolumeVTK::RequestUpdate()
{
    if (m_volume)
        m_volume->Modified();
    if (m_mapperInUse)
        m_mapperInUse->Modified();
    if (m_view)
        m_view->update();
}

void xVolumeVTK::SetFlyTimerActive(bool on)
{
    if (on)
        m_flyTimer.start();
    else
        m_flyTimer.stop();
}

void xVolumeVTK::OnFlyTimer()
{
    if (m_flyStep) {
        m_flyStep();
        return;
    }
    TLayoutManager *layout = Layout();
    if (layout && layout->IsPanoramicLayout()) {
        // In the panoramic layouts the flight follows the curve: the dental coordinate
        // system takes one fly step.
        TMainForm *form = ViewerMainForm();
        TControl3DCollection *controls = form ? form->controls() : nullptr;
        if (auto *dental = controls ? dynamic_cast<TDentalCoordinate *>(controls->GetActiveCoordinateSystem()) : nullptr)
            dental->FlyStep();
        return;
    }
    if (QCoreApplication::instance() && QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    if (vtkRenderWindowInteractor *interactor = m_renderWindow ? m_renderWindow->GetInteractor() : nullptr) {
        int timerId = 0;
        interactor->InvokeEvent(vtkCommand::TimerEvent, &timerId);
    }
    RenderInteractive();
    if (layout)
        layout->UpdateVisiblePresenters();
}

void xVolumeVTK::SetVisible(int visible)
{
    if (m_volume)
        m_volume->SetVisibility(visible ? 1 : 0);
}

int xVolumeVTK::IsVisible() const
{
    return m_volume ? m_volume->GetVisibility() : 0;
}

void xVolumeVTK::GetRenderWindowSize(int &width, int &height) const
{
    const int *size = m_renderWindow ? m_renderWindow->GetSize() : nullptr;
    width = size ? size[0] : 0;
    height = size ? size[1] : 0;
}

// ---------------------------------------------------------------- look

void xVolumeVTK::SetTransferFunctionPoints(const std::vector<xTransferPoint> &points)
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    T3DEngine *engine = T3DEngine::Instance();
    const double domainMin = engine ? engine->GetDomainMinimum() : -1024;
    const double domainMax = engine ? engine->GetDomainMaximum() : 3071;
    if (!points.empty() && m_color && m_opacity) {
        m_color->RemoveAllPoints();
        m_opacity->RemoveAllPoints();
        const double minimum = raw ? raw->minValue : domainMin;
        const double maximum = raw ? raw->maxValue : domainMax;
        const xTransferPoint &first = points.front();
        const xTransferPoint &last = points.back();
        if (minimum < domainMin) {
            m_color->AddRGBPoint(minimum, first.red, first.green, first.blue);
            m_opacity->AddPoint(minimum, first.alpha);
        }
        for (const xTransferPoint &p : points) {
            m_color->AddRGBPoint(p.intensity, p.red, p.green, p.blue, 0.5, 0.0);
            m_opacity->AddPoint(p.intensity, p.alpha, 0.5, 0.0);
        }
        if (domainMax < maximum) {
            m_color->AddRGBPoint(maximum + 1, last.red, last.green, last.blue);
            m_opacity->AddPoint(maximum + 1, last.alpha);
        }
        if (m_mip == 1) {
            m_opacity->RemoveAllPoints();
            m_opacity->AddPoint(minimum, 1.0);
            m_opacity->AddPoint(maximum + 1, 1.0);
        }
        if (m_property) {
            m_property->SetColor(0, m_color);
            m_property->SetScalarOpacity(0, m_opacity);
        }
        if (points != m_points)
            m_points = points;
    }
}

void xVolumeVTK::GetWindowLevel(int &window, int &level) const
{
    const std::size_t n = m_points.size();
    if (n < 4) {
        window = level = 0;
        return;
    }
    const int low = int(m_points[1].intensity), high = int(m_points[n - 2].intensity);
    window = high - low;
    level = (high + low) / 2;
}

void xVolumeVTK::SetWindowLevel(int window, int level)
{
    const std::size_t n = m_points.size();
    if (n < 2) {
        ShowExceptionMessage(QStringLiteral("Invalid volume options"));
        return;
    }
    std::vector<xTransferPoint> points;
    if (window > 0.001) {
        const double low = m_points[1].intensity, high = m_points[n - 2].intensity;
        const double span = high - low;
        points = m_points;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const double scaled = span != 0 ? window / span * (m_points[k].intensity - low) : 0.0;
            points[k].intensity = std::ceil(scaled + level - window / 2.0);
        }
    }
    SetTransferFunctionPoints(points);
}

void xVolumeVTK::SetShading(int mode)
{
    m_shading = mode;
    if (!m_property)
        return;
    if (mode == 0) {
        m_property->ShadeOff(0);
        return;
    }
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(QCoreApplication::translate("xVolumeVTK", "Initializing shading. Please wait..."));
    try {
        // A mode without a preset (from a template) keeps the coefficients last set.
        if (mode >= 1 && mode <= 3) {
            const ShadingPreset &preset = kShading[mode];
            m_property->SetAmbient(0, preset.ambient);
            m_property->SetDiffuse(0, preset.diffuse);
            m_property->SetSpecular(0, preset.specular);
            m_property->SetSpecularPower(0, preset.power);
        }
        m_property->Modified();
        m_property->ShadeOn(0);
    } catch (...) {
        ShowExceptionMessage(QStringLiteral("Not enough memory for shading."));
    }
}

// ---------------------------------------------------------------- cropping box

void xVolumeVTK::SetClippingBox(int on, const double *minimum, const double *maximum)
{
    m_clippingBoxOn = on;
    if (!minimum || !maximum)
        return;
    for (int a = 0; a < 3; ++a) {
        m_clippingBox[a] = minimum[a];
        if (m_clippingBox[3 + a] < minimum[a])
            m_clippingBox[3 + a] = minimum[a];
    }
    for (int a = 0; a < 3; ++a) {
        m_clippingBox[3 + a] = maximum[a];
        if (m_clippingBox[a] > maximum[a])
            m_clippingBox[a] = maximum[a];
    }
}

void xVolumeVTK::GetClippingBox(double minimum[3], double maximum[3]) const
{
    for (int a = 0; a < 3; ++a) {
        minimum[a] = m_clippingBox[a];
        maximum[a] = m_clippingBox[3 + a];
    }
}

void xVolumeVTK::ResetClippingBox()
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    double iso[3] = {0, 0, 0};
    if (raw)
        raw->GetIsotropicDimensions(iso);
    for (int a = 0; a < 3; ++a) {
        m_clippingBox[a] = 0;
        m_clippingBox[3 + a] = iso[a];
    }
}

bool xVolumeVTK::IsClippingBoxReduced() const
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    double iso[3] = {0, 0, 0};
    if (raw)
        raw->GetIsotropicDimensions(iso);
    for (int a = 0; a < 3; ++a)
        if (m_clippingBox[a] != 0 || std::abs(m_clippingBox[3 + a] - iso[a]) > 1e-6)
            return true;
    return false;
}

// ---------------------------------------------------------------- thin slab

void xVolumeVTK::SetThinSlab(int on, const double *centre, const double *normal, const double *viewUp,
                             double halfThickness)
{
    LogLine(QStringLiteral("SetThinSlab Start"));
    vtkCamera *camera = m_renderer ? m_renderer->GetActiveCamera() : nullptr;
    if (on) {
        const double d = camera ? camera->GetDistance() : 0.0;
        if (halfThickness > 1e-6)
            m_slabHalfThickness = halfThickness;
        double n[3] = {0, 0, 1}, c[3] = {0, 0, 0};
        if (normal)
            std::copy(normal, normal + 3, n);
        else if (m_slabPlanes[0])
            m_slabPlanes[0]->GetNormal(n);
        if (centre) {
            std::copy(centre, centre + 3, c);
        } else if (m_slabPlanes[0] && m_slabPlanes[1]) {
            const double *a = m_slabPlanes[0]->GetOrigin(), *b = m_slabPlanes[1]->GetOrigin();
            for (int i = 0; i < 3; ++i)
                c[i] = (a[i] + b[i]) / 2;
        }
        if (camera && centre)
            camera->SetFocalPoint(c);
        if (camera && normal && viewUp) {
            camera->SetFocalPoint(c);
            camera->SetPosition(c[0] + d * n[0], c[1] + d * n[1], c[2] + d * n[2]);
            camera->SetViewUp(viewUp);
        }
        const double g = m_slabHalfThickness;
        for (int i = 0; i < 2; ++i)
            if (!m_slabPlanes[i])
                m_slabPlanes[i] = vtkSmartPointer<vtkPlane>::New();
        m_slabPlanes[2] = m_slabPlanes[3] = nullptr;
        m_slabPlanes[0]->SetNormal(n);
        m_slabPlanes[0]->SetOrigin(c[0] - g * n[0], c[1] - g * n[1], c[2] - g * n[2]);
        m_slabPlanes[1]->SetNormal(-n[0], -n[1], -n[2]);
        m_slabPlanes[1]->SetOrigin(c[0] + g * n[0], c[1] + g * n[1], c[2] + g * n[2]);
        std::copy(c, c + 3, m_lastSlabCentre);
        std::copy(n, n + 3, m_lastSlabNormal);
        m_hasLastSlab = true;
    } else {
        LogLine(QStringLiteral("SetThinSlab SetMarkerCrossVisible"));
        for (auto &plane : m_slabPlanes)
            plane = nullptr;
        LogLine(QStringLiteral("SetThinSlab RemoveAllClippingPlanes"));
        if (m_mapperInUse)
            m_mapperInUse->RemoveAllClippingPlanes();
        if (m_gpuMapper && m_volume) {
            LogLine(QStringLiteral("SetThinSlab x_volumeMapperPointer"));
            m_volume->SetVisibility(0);
            Render();
            m_mapperInUse = m_gpuMapper;
            m_volume->SetMapper(m_gpuMapper);
            m_volume->SetVisibility(1);
            Render();
        }
    }
    // Mesh objects follow the slab in the 3D view.
    if (TMainForm *form = ViewerMainForm())
        form->ApplyThinSlabToMeshes();
    LogLine(QStringLiteral("SetThinSlab End"));
}

void xVolumeVTK::UpdateThinSlabFromCamera()
{
    if (!IsThinSlabOn() || !SlabFollowsCamera() || !m_renderer)
        return;
    vtkCamera *camera = m_renderer->GetActiveCamera();
    double focal[3], normal[3], up[3];
    camera->GetFocalPoint(focal);
    camera->GetViewPlaneNormal(normal);
    camera->GetViewUp(up);
    SetThinSlab(1, focal, normal, up, -1);
}

void xVolumeVTK::UpdateThinSlabCenter()
{
    if (!IsThinSlabOn() || !m_renderer)
        return;
    vtkCamera *camera = m_renderer->GetActiveCamera();
    double focal[3], normal[3];
    camera->GetFocalPoint(focal);
    camera->GetViewPlaneNormal(normal);
    SetThinSlab(1, focal, normal, nullptr, -1);
}

bool xVolumeVTK::GetLastThinSlab(double centre[3], double normal[3]) const
{
    if (!m_hasLastSlab)
        return false;
    std::copy(m_lastSlabCentre, m_lastSlabCentre + 3, centre);
    std::copy(m_lastSlabNormal, m_lastSlabNormal + 3, normal);
    return true;
}

void xVolumeVTK::GetThinSlabPlanes(double normal[3], double farOrigin[3], double nearOrigin[3]) const
{
    if (!IsThinSlabOn())
        return;
    m_slabPlanes[0]->GetNormal(normal);
    m_slabPlanes[1]->GetOrigin(farOrigin);
    m_slabPlanes[0]->GetOrigin(nearOrigin);
}

// ---------------------------------------------------------------- background and camera

void xVolumeVTK::ApplyBackgroundColors()
{
    if (!m_renderer)
        return;
    auto colour = [](const QString &key, const QString &fallback, double out[3]) {
        const QStringList parts =
            ReadStringSetting(QStringLiteral("ColorScheme"), key, fallback).split(QLatin1Char(','));
        const QStringList defaults = fallback.split(QLatin1Char(','));
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int value = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
            out[i] = (ok ? value : defaults[i].trimmed().toInt()) / 255.0;
        }
    };
    double start[3], end[3];
    colour(QStringLiteral("BackgroundStart"), QStringLiteral("41, 110, 179"), start);
    colour(QStringLiteral("BackgroundEnd"), QStringLiteral("8, 18, 28"), end);
    m_renderer->GradientBackgroundOn();
    m_renderer->SetBackground(start);
    m_renderer->SetBackground2(end);
}

void xVolumeVTK::GetBackground(double &r, double &g, double &b) const
{
    double rgb[3] = {0, 0, 0};
    if (m_renderer)
        m_renderer->GetBackground(rgb);
    r = rgb[0];
    g = rgb[1];
    b = rgb[2];
}

double xVolumeVTK::GetCameraDistance() const
{
    return m_renderer ? m_renderer->GetActiveCamera()->GetDistance() : 0.0;
}

void xVolumeVTK::ResetCameraZoom(double factor)
{
    if (!m_renderer)
        return;
    m_renderer->ResetCamera();
    vtkCamera *camera = m_renderer->GetActiveCamera();
    camera->SetParallelScale(camera->GetParallelScale() * factor);
}

bool xVolumeVTK::PickVolume(int x, int y, double out[3])
{
    if (!m_volumePicker || !m_volume || !m_renderer)
        return false;
    if (!m_volumePicker->Pick(x, y, 0, m_renderer) || m_volumePicker->GetProp3D() != m_volume)
        return false;
    m_volumePicker->GetPickPosition(out);
    return true;
}
