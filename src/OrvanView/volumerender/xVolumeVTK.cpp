#include "OrvanView/volumerender/xVolumeVTK.h"

#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/T3DEngine.h"

#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumePicker.h>
#include <vtkVolumeProperty.h>

namespace {
namespace volume_detail {

// The bone preset over a unit window: (position in the window from 0 to 1, opacity, rgb).
struct PresetPoint {
    double at, opacity, r, g, b;
};
const PresetPoint kBone[] = {
    {0.00, 0.00, 0.00, 0.00, 0.00}, {0.30, 0.00, 0.55, 0.25, 0.15}, {0.45, 0.15, 0.88, 0.60, 0.42},
    {0.60, 0.55, 0.96, 0.88, 0.72}, {1.00, 0.85, 1.00, 1.00, 0.95},
};

} // namespace volume_detail
} // namespace

xVolumeVTK::xVolumeVTK(xViewWidgetBase *view) : m_view(view)
{
    m_flyTimer.setInterval(50);
    connect(&m_flyTimer, &QTimer::timeout, this, &xVolumeVTK::OnFlyTimer);
}

xVolumeVTK::~xVolumeVTK()
{
    if (T3DEngine *engine = T3DEngine::Instance())
        engine->UnregisterMapper(m_mapper);
    if (m_volume && m_view)
        m_view->RemoveProp(m_volume);
}

bool xVolumeVTK::InitPipeline()
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    if (!raw || !raw->GetImage())
        return false;
    m_mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    m_mapper->SetInputData(raw->GetImage());
    m_mapper->SetBlendModeToComposite();
    m_mapper->AutoAdjustSampleDistancesOff();
    m_color = vtkSmartPointer<vtkColorTransferFunction>::New();
    m_opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    m_property = vtkSmartPointer<vtkVolumeProperty>::New();
    m_property->SetColor(m_color);
    m_property->SetScalarOpacity(m_opacity);
    m_property->SetInterpolationTypeToLinear();
    m_property->ShadeOn();
    m_property->SetAmbient(0.3);
    m_property->SetDiffuse(0.7);
    m_property->SetSpecular(0.2);
    m_volume = vtkSmartPointer<vtkVolume>::New();
    m_volume->SetMapper(m_mapper);
    m_volume->SetProperty(m_property);
    m_picker = vtkSmartPointer<vtkVolumePicker>::New();
    m_picker->SetVolumeOpacityIsovalue(0.5);
    m_picker->PickCroppingPlanesOff();
    m_window = 2000;
    m_level = raw->boneHU > 0 ? raw->boneHU : 1000;
    ApplyPreset();
    m_mapper->SetImageSampleDistance(1.0);
    m_mapper->SetSampleDistance(0.5);
    m_view->AddPropToLayer(m_volume, 0);
    if (T3DEngine *engine = T3DEngine::Instance())
        engine->RegisterMapper(m_mapper);
    return true;
}

bool xVolumeVTK::LoadDefaultTemplate(const QString &name)
{
    if (name.compare(QStringLiteral("bone"), Qt::CaseInsensitive) != 0 || !m_mapper)
        return false;
    ApplyPreset();
    return true;
}

void xVolumeVTK::ApplyPreset()
{
    if (!m_color)
        return;
    m_color->RemoveAllPoints();
    m_opacity->RemoveAllPoints();
    const double low = m_level - m_window / 2;
    for (const auto &point : volume_detail::kBone) {
        const double value = low + point.at * m_window;
        m_color->AddRGBPoint(value, point.r, point.g, point.b);
        m_opacity->AddPoint(value, point.opacity);
    }
}

void xVolumeVTK::GetWindowLevel(double &window, double &level) const
{
    window = m_window;
    level = m_level;
}

void xVolumeVTK::SetWindowLevel(double window, double level)
{
    m_window = window > 1 ? window : 1;
    m_level = level;
    ApplyPreset();
}

bool xVolumeVTK::PickVolume(int x, int y, double out[3])
{
    if (!m_picker || !m_volume)
        return false;
    if (!m_picker->Pick(x, y, 0, m_view->GetMainRenderer()) || m_picker->GetProp3D() != m_volume)
        return false;
    m_picker->GetPickPosition(out);
    return true;
}

void xVolumeVTK::Render(int quality)
{
    if (!m_mapper)
        return;
    m_lastInteractive = quality == 0;
    if (quality == 0) {
        m_mapper->SetImageSampleDistance(2.0);
        m_mapper->SetSampleDistance(1.5);
    } else {
        m_mapper->SetImageSampleDistance(1.0);
        m_mapper->SetSampleDistance(0.5);
    }
    ++m_renders;
    m_view->GetMainRenderer()->ResetCameraClippingRange();
    if (m_view->isVisible())
        m_view->GetViewRenderWindow()->Render();
    m_view->update();
}

void xVolumeVTK::RenderHighQuality()
{
    Render(1);
    // Later frames sample as the interactive ones until the next high-quality request.
    m_mapper->SetImageSampleDistance(2.0);
    m_mapper->SetSampleDistance(1.5);
}

void xVolumeVTK::RenderInteractive()
{
    Render(0);
}

void xVolumeVTK::SetClippingBox(bool on, const double minimum[3], const double maximum[3])
{
    m_clipping = on;
    if (!m_mapper)
        return;
    if (on) {
        m_mapper->SetCroppingRegionPlanes(minimum[0], maximum[0], minimum[1], maximum[1], minimum[2], maximum[2]);
        m_mapper->SetCroppingRegionFlagsToSubVolume();
        m_mapper->CroppingOn();
    } else {
        m_mapper->CroppingOff();
    }
}

void xVolumeVTK::AlignThinSlabToCamera()
{
    // No thin slab is shown by this renderer: nothing to align.
}

void xVolumeVTK::RequestUpdate()
{
    if (m_volume)
        m_volume->Modified();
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
    if (m_flyStep)
        m_flyStep();
}
