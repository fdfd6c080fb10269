#include "OrvanView/objects/T3DImplantPreviewWidget.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "OrvanView/objects/vtk/xSleeveAnnotation.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volume/TRawData.h"

#include <QHBoxLayout>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <cmath>

struct T3DImplantPreviewWidget::SleeveProps {
    vtkSmartPointer<vtkPolyData> mesh;
    vtkSmartPointer<vtkActor> actor;
};

namespace {
namespace preview_detail {

double ToScene(double millimetres)
{
    TRawData *volume = TRawData::Current();
    return volume ? volume->MMToVoxels(millimetres) : millimetres;
}

} // namespace preview_detail
} // namespace

T3DImplantPreviewWidget::T3DImplantPreviewWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_sleeveProps(std::make_unique<SleeveProps>())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_presenter = new TPresenterWindow3D(parent);
    m_presenter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_presenter->setMinimumSize(310, 100);
    m_presenter->InitPresenterWindow(8);
    if (xViewWidgetBase *view = m_presenter->GetCurrentView())
        m_renderer = view->GetMainRenderer();
    ResetCamera();
    layout->addWidget(m_presenter);
}

T3DImplantPreviewWidget::~T3DImplantPreviewWidget()
{
    // The annotation and the preview leave the renderer before the view goes.
    m_annotation.reset();
    m_preview.reset();
}

void T3DImplantPreviewWidget::ResetCamera()
{
    if (auto *view = qobject_cast<xViewWidget3D *>(m_presenter->GetCurrentView()))
        view->ResetCameraWithZoom(0.78);
}

void T3DImplantPreviewWidget::ShowImplant(TPin *source)
{
    if (!source)
        return;
    auto *implant = dynamic_cast<TImplant *>(source);
    TImplantModelInfo model;
    TPartModelInfo abutment, secondaryAbutment, scanAbutment, secondaryScanAbutment, analog;
    if (implant) {
        implant->GetModelInfo(model);
        implant->GetAbutmentInfo(abutment);
        implant->GetSecondaryAbutmentInfo(secondaryAbutment);
        implant->GetScanAbutmentInfo(scanAbutment);
        implant->GetSecondaryScanAbutmentInfo(secondaryScanAbutment);
        implant->GetModelAnalogInfo(analog);
    }
    PinInfo pin;
    source->GetModelDescription(pin);
    TSleeveInfo sleeve;
    source->GetSleeveDescription(sleeve);
    TModelInfo tool;
    const bool hasTool = source->GetModelToolRecord(tool);

    const bool first = !m_preview;
    if (first) {
        m_preview = std::make_unique<TImplant>();
        m_preview->SetRenderer(m_renderer);
    }
    m_preview->SetObjectSubType(48);
    m_preview->SetModelDescription(pin);
    m_preview->UpdateVtkHandle(&model);
    if (implant && !implant->GetModelFileName().isEmpty())
        m_preview->SetModelFile(implant->GetModelFileName());
    if (first) {
        const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {0, 1, 0};
        m_preview->InitVtkHandle(origin, axis, reference);
    }
    m_preview->SetAbutment(&abutment);
    m_preview->SetSecondaryAbutment(&secondaryAbutment);
    m_preview->SetScanAbutment(&scanAbutment);
    m_preview->SetSecondaryScanAbutment(&secondaryScanAbutment);
    m_preview->SetModelAnalog(&analog);
    m_preview->SetSleeveInfo(sleeve, false);
    if (hasTool)
        m_preview->SetModelTool(&tool);
    if (implant) {
        m_preview->CopyVisibility(*implant);
    } else {
        m_preview->SetVisible(source->IsVisible());
    }

    auto *view = qobject_cast<xViewWidget3D *>(m_presenter->GetCurrentView());
    if (first) {
        m_preview->DeleteSecurityZone();
        UpdateSleeveAnnotation();
        if (view)
            view->SetLateralView(1);
        ResetCamera();
    } else {
        UpdateSleeveAnnotation();
        m_presenter->RenderViews();
        ResetCamera();
        m_presenter->RenderViews();
    }
    m_presenter->RenderViews();
}

void T3DImplantPreviewWidget::UpdateSleeveAnnotation()
{
    TMainForm *form = ViewerMainForm();
    TItem3DCollection *items = form ? form->items3D() : nullptr;
    if (!m_preview || !items || !items->FindByType(kImplantObject))
        return;
    m_annotation.reset();
    if (m_preview->IsPartVisible(TImplant::kPartSleeve))
        BuildSleeveAnnotation();
}

void T3DImplantPreviewWidget::BuildSleeveAnnotation()
{
    if (!m_preview || !m_preview->GetModel())
        return;
    using preview_detail::ToScene;
    const TSleeveInfo &sleeve = m_preview->SleeveRecord();
    const double lip = ToScene(sleeve.lipHeight);
    const double cut = ToScene(sleeve.cutSize);
    const double length = ToScene(sleeve.sleeveLength);
    const double hexagon = 2 * ToScene(sleeve.hexagonDiameter / 2.0);
    const double external = 2 * ToScene(sleeve.outerDiameter / 2.0);
    const double internal = 2 * ToScene(sleeve.innerDiameter / 2.0);
    const double distance = ToScene(sleeve.sleeveHeight);
    TImplantModelInfo model;
    m_preview->GetModelInfo(model);
    // The length the implant also leaves out of its security zone: its connector.
    const double total =
        m_preview->GetModel()->GetLength() + distance + length - ToScene(model.IMPLANT_CONECTOR_HEIGHT);

    auto &props = *m_sleeveProps;
    props.mesh = vtkSmartPointer<vtkPolyData>::New();
    CreateSleeveMesh(props.mesh, length, hexagon, external, internal, lip, cut, 180);
    props.actor = vtkSmartPointer<vtkActor>::New();
    vtkNew<vtkTransform> place;
    TPolyObjectVTK *guide = m_preview->GetDrillGuideVTK();
    if (guide && guide->GetActor())
        place->SetMatrix(guide->GetActor()->GetMatrix());
    place->RotateX(180);
    place->Translate(0, 0, -length);
    props.actor->SetUserTransform(place);
    m_annotation = std::make_unique<xSleeveAnnotation>(props.mesh, props.actor, lip, std::fabs(hexagon), external,
                                                       length, distance, internal, total, 5.0);
    m_annotation->AddToRenderer(m_renderer);
}
