// The main window's commands for the rest of the planning workspace: the selection and
// change reactions that keep the interactive tool and the wizard pages in step, the global
// action events of the context help, hints from buttons, the path tracer's pause, the CAD
// module's open and close notices and the layout switches that depend on a panoramic curve.
#include "OrvanView/TMainForm.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/chrome/THelpSystem.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/report/TMaxillaMandible.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <QToolButton>

namespace {
namespace commands_detail {

bool IsPinOrImplant(const TObject3D *object)
{
    return dynamic_cast<const TPin *>(object) != nullptr;
}

// The names of the global action events, by value (the context help's keys).
const char *const kGlobalActionNames[] = {
    "VOI_TRIM_PLANE_MOVED",
    "VOI_SCULPT_POINT_ADDED",
    "SETTINGS3D_VOLUME_COLOR_OPTIONS_CHANGED",
    "SETTINGS3D_TEMPLATE_CHANGED",
    "CPR_SETTINGS_CURVE_PANO_REGION_SELECTED",
    "CPR_SETTINGS_CURVE_ORIENTATION_CHANGED",
    "CPR_SETTINGS_CURVE_INCLINATION_CHANGED",
    "CPR_SETTINGS_CURVE_POINT_ADDED",
    "CPR_SETTINGS_CURVE_POINT_MOVED",
    "CPR_SETTINGS_CURVE_POINT_DELETED",
    "CPR_SETTINGS_PANORAMIC_REGION_CHANGED",
    "NERVE_POINT_ADDED",
    "NERVE_SELECTED_FROM_LIST",
    "TEETH_ADD_TOOTH_TO_SELECT",
    "TEETH_TOOTH_ADDED",
    "TEETH_MODIFY_CROWN",
    "DATA_IMPORT_OBJECT_SELECTED",
    "DATA_IMPORT_MATCHING_DIALOG_SHOWN",
    "DATA_IMPORT_MATCHING_SAME_AS_OK",
    "STL_REGISTRATION_PICK_POINTS",
    "STL_LIBRARY_SELECT_IMPLANT_MANUFACTURER",
    "STL_LIBRARY_SELECT_IMPLANT_MODEL",
    "STL_LIBRARY_SELECT_IMPLANT_SIZE",
    "STL_LIBRARY_SELECT_ABUTMENT_MANUFACTURER",
    "STL_LIBRARY_SELECT_ABUTMENT_MODEL",
    "STL_LIBRARY_SELECT_ABUTMENT_SIZE",
    "MOVE_IMPLANT",
    "DIALOG_SHOWN",
    "GUIDE_MOVE_CAMERA",
    "GUIDE_CREATE_ADD_TEXT",
    "GUIDE_CREATE_ADD_TEXT_CLICK",
    "GUIDE_CONTACT_SURFACE_POINT_ADDED",
    "SET_REFRENCE_IMPLANT",
    "PIN_PLANNING_ADD_PIN",
};

} // namespace commands_detail
} // namespace

using namespace commands_detail;

QString TMainForm::GlobalActionName(int action)
{
    constexpr int count = int(sizeof(kGlobalActionNames) / sizeof(kGlobalActionNames[0]));
    return action >= 0 && action < count ? QLatin1String(kGlobalActionNames[action]) : QString();
}

void TMainForm::emitGlobalAction(int action)
{
    if (m_helpSystem)
        m_helpSystem->globalActionEvent(GlobalActionName(action));
}

void TMainForm::SelectObject(TObject3D *object, bool switchTool)
{
    m_selectedObject = object;
    if (switchTool && m_toolManager) {
        if (IsPinOrImplant(object)) {
            m_toolManager->SetActiveTool(0, nullptr);
            m_toolManager->SetActiveTool(1, nullptr);
        } else if (m_toolManager->GetToolMode() == 1) {
            m_toolManager->SetActiveTool(0, nullptr);
        }
        if (!object) {
            m_toolManager->SetActiveTool(0, nullptr);
            if (!m_layoutManager || m_layoutManager->layoutType() != 16)
                m_toolManager->SetActiveTool(1, nullptr);
        }
    }
    NotifyPanelsObjectChanged(object);
}

void TMainForm::ObjectChanged(TObject3D *object)
{
    if (IsPinOrImplant(object) && m_toolManager) {
        m_toolManager->SetActiveTool(0, nullptr);
        m_toolManager->SetActiveTool(1, nullptr);
    }
    NotifyPanelsObjectChanged(object);
}

void TMainForm::NotifyPanelsItemMoved(TItem3D *)
{
    NotifyPanelsObjectChanged(nullptr);
}

void TMainForm::InfoChangeOnButtonEnter()
{
    if (auto *button = qobject_cast<QWidget *>(sender()))
        ShowHint(button->toolTip());
}

void TMainForm::SetItemVisibility(TObject3D *Sender, int visibility)
{
    if (Sender)
        Sender->SetVisible(visibility);
}

xVolumeVTK *TMainForm::GetVolume() const
{
    return m_layoutManager ? m_layoutManager->GetVolume(true) : nullptr;
}

vtkRenderer *TMainForm::Get3DRenderer() const
{
    xViewWidgetBase *view = m_layoutManager ? m_layoutManager->GetViewWidget(3) : nullptr;
    return view ? view->GetMainRenderer() : nullptr;
}

void TMainForm::SetMeasurementFont(const QFont &font)
{
    SetGuiFontMeasurement(font);
}

void TMainForm::SetCUDAPaused(bool paused)
{
    if (!paused && ReadIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 0) == 0)
        return;
    m_cudaPaused = paused;
}

void TMainForm::OnCADModuleStarted(IxOrvanCADModulEvent *)
{
    if (m_upperToolbar)
        m_upperToolbar->layoutButton()->setEnabled(xOrvanCAD::Instance()->IsPlanningModeAllowed());
}

void TMainForm::OnCADModuleStopping(IxOrvanCADModulEvent *)
{
    if (m_upperToolbar)
        m_upperToolbar->layoutButton()->setEnabled(true);
}

void TMainForm::setAirwaysLayout()
{
    const int type = m_items3D && m_items3D->FindByTypeAndSubType(kCPRCurveObject, TCPRCurve::kAirwayCurve) ? 6 : 7;
    if (m_layoutManager->layoutType() != type)
        m_layoutManager->SetLayoutType(type, 1, true);
}

void TMainForm::setImplantLayout()
{
    if (m_items3D && m_items3D->FindByTypeAndSubType(kCPRCurveObject, TCPRCurve::kDentalCurve)) {
        m_layoutManager->SetLayoutType(8, 1, true);
        return;
    }
    ShowWarning(tr("Warning"), tr("Implant Layout requires Panoramic curve."), this);
}

QStringList TMainForm::UsedToothLabels() const
{
    QStringList used;
    for (int i = 0; m_items3D && i < m_items3D->GetCount(); ++i) {
        TObject3D *object = m_items3D->GetItem(i);
        if (!object || object->IsDeleted())
            continue;
        if (object->GetObjectType() == kToothMarkerObject)
            used << object->GetName();
        else if (auto *implant = dynamic_cast<TImplant *>(object))
            if (!implant->GetToothPosition().isEmpty())
                used << implant->GetToothPosition();
    }
    return used;
}

void TMainForm::btnIdentifyToothClicked()
{
    // The jaw of the active panoramic curve; the lower jaw without a curve.
    const bool maxilla = m_items3D && m_items3D->IsCPRCurveMaxilla();
    TMaxillaMandible question;
    QStringList chosen;
    bool useLibrary = false;
    if (!question.Execute(!maxilla, maxilla, true, UsedToothLabels(), chosen, useLibrary, true))
        return;
    m_items3D->pendingToothNames = chosen;
    m_useImplantLibrary = useLibrary;
}
