// The 3D view of the CAD module: its own rendering of the CAD volume (same image and
// property, own mapper of the same class and settings), the axes cross the document
// shows at a point, and the frames of the slice planes.
#include "OrvanCAD/core/xViewWidget.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xPickWidget.h"
#include "OrvanCAD/core/xSlicePlanesDisplay.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeMapper.h>

#include <algorithm>

namespace {
namespace view_3d_detail {

// A mapper of the source's class with its settings and input. The GPU mapper's shader
// settings (volume opacity, opacity threshold) have no counterpart on the processor path.
vtkSmartPointer<vtkVolumeMapper> CopyMapper(vtkVolumeMapper *source)
{
    vtkSmartPointer<vtkVolumeMapper> copy;
    copy.TakeReference(source->NewInstance());
    copy->SetInputDataObject(source->GetInputDataObject(0, 0));
    copy->SetBlendMode(source->GetBlendMode());
    if (auto *from = vtkGPUVolumeRayCastMapper::SafeDownCast(source)) {
        auto *to = static_cast<vtkGPUVolumeRayCastMapper *>(copy.Get());
        to->SetMaxMemoryFraction(from->GetMaxMemoryFraction());
        to->SetAutoAdjustSampleDistances(from->GetAutoAdjustSampleDistances());
        to->SetMinimumImageSampleDistance(from->GetMinimumImageSampleDistance());
        to->SetMaximumImageSampleDistance(from->GetMaximumImageSampleDistance());
    } else if (auto *from = vtkFixedPointVolumeRayCastMapper::SafeDownCast(source)) {
        auto *to = static_cast<vtkFixedPointVolumeRayCastMapper *>(copy.Get());
        to->SetAutoAdjustSampleDistances(from->GetAutoAdjustSampleDistances());
        to->SetSampleDistance(from->GetSampleDistance());
        to->SetInteractiveSampleDistance(from->GetInteractiveSampleDistance());
        to->SetImageSampleDistance(from->GetImageSampleDistance());
        to->SetMinimumImageSampleDistance(from->GetMinimumImageSampleDistance());
        to->SetMaximumImageSampleDistance(from->GetMaximumImageSampleDistance());
    }
    return copy;
}

// Three lines of half length l through the origin, coloured x green, y blue, z red.
vtkSmartPointer<vtkPolyData> AxesCross(double l)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {-1.0, 1.0}) {
            double p[3] = {0, 0, 0};
            p[axis] = sign * l;
            points->InsertNextPoint(p);
        }
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colors->SetNumberOfComponents(3);
    const unsigned char rgb[3][3] = {{0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    for (vtkIdType axis = 0; axis < 3; ++axis) {
        const vtkIdType ends[2] = {2 * axis, 2 * axis + 1};
        lines->InsertNextCell(2, ends);
        colors->InsertNextTypedTuple(rgb[axis]);
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetLines(lines);
    mesh->GetCellData()->SetScalars(colors);
    return mesh;
}

} // namespace view_3d_detail
} // namespace

x3DViewWidget::x3DViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : xViewWidget(kind, parent, flags, format), m_axesMesh(vtkSmartPointer<vtkPolyData>::New()),
      m_axesMapper(vtkSmartPointer<vtkPolyDataMapper>::New()), m_axesActor(vtkSmartPointer<vtkActor>::New())
{
    m_axesMapper->SetInputData(m_axesMesh);
    m_axesActor->SetMapper(m_axesMapper);
    m_axesActor->PickableOff();
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    if (kind == 0 && volume && volume->GetVolumeProp())
        SetUpVolume(volume->GetVolumeProp());
}

x3DViewWidget::~x3DViewWidget()
{
    m_slicePlanes.reset();
    if (m_volume)
        GetMainRenderer()->RemoveVolume(m_volume);
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    if (m_cadProp && volume && volume->GetVolumeProp() == m_cadProp)
        m_cadProp->RemoveObserver(m_volumeCallback);
    if (m_inputMode && xInputMode::Get() == m_inputMode)
        m_inputMode->xResliceChangeEventSource::Remove(this);
    if (m_state && xDocumentState::Get() == m_state)
        m_state->RemoveCallbacks(this);
}

vtkVolume *x3DViewWidget::GetOwnVolume() const
{
    return m_volume;
}

vtkActor *x3DViewWidget::GetAxesActor() const
{
    return m_axesActor;
}

void x3DViewWidget::SetUpVolume(vtkVolume *cadProp)
{
    auto *sourceMapper = vtkVolumeMapper::SafeDownCast(cadProp->GetMapper());
    if (!sourceMapper)
        return;
    m_cadProp = cadProp;
    m_volumeCallback = vtkSmartPointer<xCallbackCommand>::New();
    m_volumeCallback->SetPlainFunction([this] {
        if (m_volume && m_cadProp)
            m_volume->SetVisibility(m_cadProp->GetVisibility());
    });
    cadProp->AddObserver(vtkCommand::ModifiedEvent, m_volumeCallback);

    m_volumeMapper = view_3d_detail::CopyMapper(sourceMapper);
    m_volume = vtkSmartPointer<vtkVolume>::New();
    m_volume->SetMapper(m_volumeMapper);
    m_volume->SetProperty(cadProp->GetProperty());
    m_volume->SetVisibility(cadProp->GetVisibility());
    m_volume->PickableOn();
    GetMainRenderer()->AddVolume(m_volume);
    SetVolumeProp(m_volume);

    double bounds[6];
    m_volume->GetBounds(bounds);
    const double largest = std::max({bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]});
    m_axesMesh->DeepCopy(view_3d_detail::AxesCross(largest));

    if ((m_inputMode = xInputMode::Get()))
        m_inputMode->xResliceChangeEventSource::Add(this);
    if ((m_state = xDocumentState::Get()))
        m_state->AddCallback(this, std::function<void(bool, float *, int)>(
                                       [this](bool show, float *point, int layer) { ShowAxes(show, point, layer); }));
}

void x3DViewWidget::ShowAxes(bool show, float *point, int layer)
{
    RemoveProp(m_axesActor);
    m_axesActor->VisibilityOff();
    if (!show || !point || !isVisible())
        return;
    m_axesActor->SetPosition(point[0], point[1], point[2]);
    m_axesActor->VisibilityOn();
    AddActor(m_axesActor, layer != 0, 0);
}

void x3DViewWidget::SetSlicePlanesMode(int mode)
{
    m_slicePlanesMode = mode;
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    xDocumentState *state = xDocumentState::Get();
    if (mode == 1 || mode == 2) {
        if (volume) {
            const xSliceFrame frame = volume->GetSliceFrame();
            if (!m_slicePlanes)
                m_slicePlanes = std::make_unique<xSlicePlanesDisplay>(this);
            m_slicePlanes->ResetColors();
            m_slicePlanes->Update(mode, frame);
            if (state)
                state->UpdateView(nullptr);
        }
    } else {
        m_slicePlanes.reset();
    }
    if (state)
        state->RenderViews(nullptr);
}

void x3DViewWidget::OnResliceNotice2(IxResliceChangeEvent *)
{
    if (!isVisible())
        return;
    SetSlicePlanesMode(m_slicePlanesMode);
    UpdateRenderProperties(2);
}

void x3DViewWidget::GetWorldPointAt(int x, int y, double world[3])
{
    xInputMode *input = xInputMode::Get();
    auto *pick = input ? dynamic_cast<xPickWidget *>(input->GetPickWidgetRef().get()) : nullptr;
    if (pick)
        pick->PickWorldPoint(x, y, world, this);
    else
        xViewWidget::GetWorldPointAt(x, y, world);
}
