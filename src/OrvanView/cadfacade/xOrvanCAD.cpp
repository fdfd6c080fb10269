#include "OrvanView/cadfacade/xOrvanCAD.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xCursorWidget.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/core/xWidget.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/panels/THintWidget.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/volume/TRawData.h"
#include "common/ProgressSplash.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QThread>
#include <QWidget>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkTransform.h>
#include <vtkVolume.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
namespace facade_detail {

xOrvanCAD *g_facade = nullptr;
std::mutex g_facadeMutex;

// Deletes the facade while the application still exists. At process exit without an
// application its widgets cannot be deleted any more: an active module is then left to
// the operating system.
// The facade stays reachable while it is destroyed: stopping the module tells listeners
// that may still ask it (so the lock is not held meanwhile).
void DestroyFacade()
{
    xOrvanCAD *facade = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_facadeMutex);
        facade = g_facade;
    }
    if (facade && (QCoreApplication::instance() || !facade->IsCADActive()))
        delete facade;
    std::lock_guard<std::mutex> lock(g_facadeMutex);
    if (g_facade == facade)
        g_facade = nullptr;
}

// Desktop view of each CAD arrangement 0 to 11.
constexpr int kDesktopViewOfArrangement[12] = {4, 7, 8, 6, 5, 3, 2, 13, 1, 12, 10, 11};

// Copies a file through a temporary beside the target, so that a target is either the
// old file or a complete copy.
bool CopyThroughTemporary(const QString &source, const QString &target)
{
    const QString temporary = target + QStringLiteral(".copying");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace facade_detail
} // namespace

using namespace facade_detail;

// ---- lifetime -------------------------------------------------------------------------

xOrvanCAD *xOrvanCAD::Instance()
{
    std::lock_guard<std::mutex> lock(g_facadeMutex);
    if (!g_facade) {
        static bool exitHandlerInstalled = false;
        g_facade = new xOrvanCAD;
        if (!exitHandlerInstalled) {
            exitHandlerInstalled = true;
            std::atexit(DestroyFacade);
        }
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, &DestroyFacade);
    }
    return g_facade;
}

xOrvanCAD::xOrvanCAD()
{
    m_document = std::make_unique<xDocument>(GetUserDataFolder(), nullptr);
    InstallHostServices();
    CADPanelStyleSheet(); // built once, now
    DevicePixelRatio();
}

xOrvanCAD::~xOrvanCAD()
{
    StopCADModule();
    m_projectFolder.clear();
    m_projectName.clear();
    delete m_progressOverlay;
    m_progressOverlay = nullptr;
    delete m_progressSplash;
    m_progressSplash = nullptr;
    m_document.reset();
    // The two event sources go with the facade: their registrations are dropped without
    // telling the listeners.
}

double xOrvanCAD::DevicePixelRatio()
{
    static const double ratio = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                    ? qApp->devicePixelRatio()
                                    : 1.0;
    return ratio;
}

// ---- tables ---------------------------------------------------------------------------

int xOrvanCAD::CADTypeOfPage(int layoutType)
{
    switch (layoutType) {
    case 22:
    case 23:
        return CAD_SURGICAL_GUIDE;
    case 25:
    case 26:
        return CAD_TRAY;
    case 36:
    case 37:
        return CAD_EDIT_STL;
    case 38:
        return CAD_BONE_SEGMENTATION;
    case 39:
    case 40:
    case 74:
        return CAD_TOOTH_SEGMENTATION;
    case 41:
    case 42:
    case 43:
        return CAD_MODEL;
    case 64:
        return CAD_EDIT_STL_ONLY;
    case 66:
        return CAD_CROWN_SEGMENTATION;
    case 73:
    case 75:
        return CAD_SEGMENTATION_TOOLS;
    case 65:
    case 68:
    case 69:
    case 71:
    case 72:
        return CAD_RECONSTRUCTION;
    default:
        return layoutType >= 44 && layoutType <= 63 ? CAD_RECONSTRUCTION : CAD_UNKNOWN;
    }
}

int xOrvanCAD::DesktopViewOfArrangement(int arrangement)
{
    return arrangement >= 0 && arrangement < 12 ? kDesktopViewOfArrangement[arrangement] : 0;
}

int xOrvanCAD::ArrangementOfDesktopView(int desktopView)
{
    for (int arrangement = 0; arrangement < 12; ++arrangement)
        if (kDesktopViewOfArrangement[arrangement] == desktopView)
            return arrangement;
    return -1;
}

// ---- queries --------------------------------------------------------------------------

int xOrvanCAD::GetCADType() const
{
    return IsCADActive() ? m_document->GetCADType() : 0;
}

int xOrvanCAD::GetLayoutType() const
{
    return m_mainWindow && m_mainWindow->layoutManager() ? m_mainWindow->layoutManager()->layoutType() : 0;
}

xWidget *xOrvanCAD::GetCurrentTool() const
{
    xInputMode *input = IsCADActive() ? xInputMode::Get() : nullptr;
    if (!input)
        return nullptr;
    if (xWidget *tool = input->GetCurrentToolRef().get())
        return tool;
    return input->GetPickWidgetRef().get(); // the default tool
}

int xOrvanCAD::GetCurrentToolId() const
{
    xInputMode *input = IsCADActive() ? xInputMode::Get() : nullptr;
    return input ? int(input->GetCurrentToolId()) : 0;
}

bool xOrvanCAD::AppendCurrentToolName(QStringList &names) const
{
    if (!IsCADActive())
        return false;
    if (xWidget *tool = GetCurrentTool()) {
        const QString name = tool->GetName();
        if (!name.isEmpty())
            names << name;
    }
    return true;
}

bool xOrvanCAD::HasObjectOfType(int type) const
{
    if (!IsCADActive())
        return false;
    const xVisualObjectList &objects = m_document->GetVisualObjects();
    return std::any_of(objects.begin(), objects.end(),
                       [type](const xVisualObjectPtr &object) { return object && object->GetType() == type; });
}

bool xOrvanCAD::CanUndo() const
{
    xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr;
    return undo && undo->CanUndo();
}

bool xOrvanCAD::CanRedo() const
{
    xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr;
    return undo && undo->CanRedo();
}

QString xOrvanCAD::GetUndoText() const
{
    xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr;
    return undo && undo->CanUndo() ? undo->GetLastOperationName() : QString();
}

QString xOrvanCAD::GetRedoText() const
{
    xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr;
    return undo && undo->CanRedo() ? undo->GetNextOperationName() : QString();
}

bool xOrvanCAD::IsPlanningModeAllowed() const
{
    if (!IsCADActive())
        return true;
    if (m_planningModeOverride)
        return *m_planningModeOverride;
    const int type = GetCADType();
    return type == CAD_SURGICAL_GUIDE || type == CAD_BONE_SEGMENTATION || type == CAD_TOOTH_SEGMENTATION ||
           type == CAD_EDIT_STL || type == CAD_MODEL;
}

bool xOrvanCAD::IsNotEditSTLOnly() const
{
    return GetCADType() != CAD_EDIT_STL_ONLY;
}

int xOrvanCAD::GetCADDesktopView() const
{
    return IsCADActive() ? DesktopViewOfArrangement(m_viewLayout->GetLayoutType()) : 0;
}

// ---- commands -------------------------------------------------------------------------

void xOrvanCAD::SetPlanningModeOverride(std::optional<bool> allowed)
{
    m_planningModeOverride = allowed;
    RefreshToolbarStates();
}

void xOrvanCAD::RefreshToolbarStates() const
{
    if (m_mainWindow)
        m_mainWindow->UpdateToolbarButtons();
}

void xOrvanCAD::Undo()
{
    if (xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr)
        undo->Undo();
}

void xOrvanCAD::Redo()
{
    if (xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr)
        undo->Redo();
}

void xOrvanCAD::ClearUndoHistory()
{
    if (xUndoManager *undo = IsCADActive() ? xUndoManager::Get() : nullptr)
        undo->Clear();
}

bool xOrvanCAD::StartTool(int toolId, xWidget **tool)
{
    xInputMode *input = IsCADActive() ? xInputMode::Get() : nullptr;
    if (!input)
        return false;
    const bool started = input->StartTool(toolId, nullptr, true, nullptr);
    if (tool)
        *tool = started ? input->GetCurrentToolRef().get() : nullptr;
    return started;
}

bool xOrvanCAD::SetCADProperty(int id, float value, float minimum, float maximum, float step)
{
    return IsCADActive() && m_document->SetPropertyRange(id, value, minimum, maximum, step);
}

void xOrvanCAD::SetCADDesktopView(int desktopView)
{
    if (!IsCADActive())
        return;
    const int arrangement = ArrangementOfDesktopView(desktopView);
    if (arrangement >= 0)
        m_viewLayout->SetLayoutType(arrangement, false, nullptr);
    if (xDocumentState *state = xDocumentState::Get())
        state->ResetAndZoomViews(1.0, nullptr);
}

void xOrvanCAD::SetCADViewArrangement(int arrangement)
{
    if (!IsCADActive() || arrangement < 0 || arrangement > 11)
        return;
    m_viewLayout->SetLayoutType(arrangement, true, nullptr);
    if (xDocumentState *state = xDocumentState::Get())
        state->ResetAndZoomViews(1.0, nullptr);
}

bool xOrvanCAD::ResetMain3DCamera(const double *bounds)
{
    return IsCADActive() && m_document->ResetMainCamera(bounds);
}

void xOrvanCAD::ResetSlicePosition()
{
    xCADVolume *volume = IsCADActive() ? xDocument::GetVolumeRef()->get() : nullptr;
    if (!volume)
        return;
    xDentalCurveReslice *reslice = xDocument::GetResliceRef()->get();
    if (reslice && xViewLayout::IsDentalCurveLayout(m_viewLayout->GetLayoutType())) {
        reslice->ResetCursor();
        return;
    }
    if (vtkImageData *image = volume->GetImage()) {
        double bounds[6];
        image->GetBounds(bounds);
        const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2,
                                  (bounds[4] + bounds[5]) / 2};
        volume->SetMPRCentre(centre);
    }
}

void xOrvanCAD::ResetViews()
{
    if (!IsCADActive())
        return;
    ResetSlicePosition();
    if (xDocumentState *state = xDocumentState::Get())
        state->ResetAndZoomViews(1.0, nullptr);
}

bool xOrvanCAD::AlignCameraWithVolume(vtkCamera *camera, bool applyVolumeTransform)
{
    if (!IsCADActive() || !camera)
        return false;
    vtkNew<vtkTransform> transform;
    if (applyVolumeTransform)
        ApplyVolumeTransform(transform, false);
    return m_document->SetMainCamera(camera, transform);
}

bool xOrvanCAD::RenderThumbnail(QImage &image, int width, int height)
{
    return IsCADActive() && m_document->GrabMainViewImage(image, width, height);
}

static void SetMainSlicePlanesMode(bool active, int mode)
{
    if (!active || !xDocument::GetVolumeRef()->get())
        return;
    if (x3DViewWidget *view = xViewLayout::GetMain3DView())
        view->SetSlicePlanesMode(mode);
}

void xOrvanCAD::HideSlicePlanes()
{
    SetMainSlicePlanesMode(IsCADActive(), 0);
}

void xOrvanCAD::ShowSlicePlanes()
{
    SetMainSlicePlanesMode(IsCADActive(), 1);
}

void xOrvanCAD::ShowSlicePlanesAlt()
{
    SetMainSlicePlanesMode(IsCADActive(), 2);
}

void xOrvanCAD::SetContrastMode(bool on)
{
    xInputMode *input = IsCADActive() ? xInputMode::Get() : nullptr;
    if (auto *cursor = input ? dynamic_cast<xCursorWidget *>(input->GetCursorWidgetRef().get()) : nullptr)
        cursor->SetContrastMode(on);
}

// Tells the object listeners of a general change and re-renders every CAD view.
static void AnnounceVisibilityChange()
{
    if (xDocumentState *state = xDocumentState::Get()) {
        state->xObjectsChangeEventSource::Notify(nullptr, &IxObjectsChangeEvent::OnObjectChanged,
                                                 static_cast<xVisualObject *>(nullptr), -1);
        state->RenderViews(nullptr);
    }
}

void xOrvanCAD::SetTypesVisible(const std::vector<int> &types, bool visible)
{
    if (!IsCADActive())
        return;
    for (const xVisualObjectPtr &object : m_document->GetVisualObjects())
        if (object && std::find(types.begin(), types.end(), object->GetType()) != types.end())
            object->SetVisible(visible, true);
    AnnounceVisibilityChange();
}

void xOrvanCAD::ToggleObjectsVisibility(const std::vector<int> &types)
{
    if (!IsCADActive())
        return;
    std::vector<xVisualObject *> listed;
    for (const xVisualObjectPtr &object : m_document->GetVisualObjects())
        if (object && std::find(types.begin(), types.end(), object->GetType()) != types.end())
            listed.push_back(object.get());
    const bool anyVisible = std::any_of(listed.begin(), listed.end(), [](xVisualObject *o) { return o->IsVisible(); });
    for (xVisualObject *object : listed)
        object->SetVisible(!anyVisible, false);
    AnnounceVisibilityChange();
}

void xOrvanCAD::ToggleTypeVisibility(int type)
{
    ToggleObjectsVisibility({type});
}

void xOrvanCAD::ToggleVolumeVisibility()
{
    xCADVolume *volume = IsCADActive() ? xDocument::GetVolumeRef()->get() : nullptr;
    vtkVolume *prop = volume ? volume->GetVolumeProp() : nullptr;
    if (!prop)
        return;
    prop->SetVisibility(!prop->GetVisibility());
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
}

static void TogglePanel(QWidget *panel)
{
    if (panel)
        panel->setVisible(panel->isHidden());
}

void xOrvanCAD::ToggleContactsPanel()
{
    TogglePanel(m_contactsPanel);
}

void xOrvanCAD::ToggleObjectsTreePanel()
{
    TogglePanel(m_objectsPanel);
}

void xOrvanCAD::ToggleSectionalViewPanel()
{
    TogglePanel(m_sectionalViewPanel);
}

void xOrvanCAD::ToggleMaximizedView(QWidget *frame)
{
    if (!IsCADActive() || !qobject_cast<xFrameWidget *>(frame))
        return;
    m_viewLayout->ToggleMaximize(frame);
    UpdatePanelGeometry();
}

void xOrvanCAD::ShowHint(const QString &text)
{
    if (m_hintPanel)
        m_hintPanel->SetHint(text);
}

void xOrvanCAD::ShowActiveToolHint()
{
    if (!IsCADActive())
        return;
    QStringList names;
    AppendCurrentToolName(names);
    ShowHint(names.isEmpty() ? QObject::tr("Active Tool: None") : names.first());
}

void xOrvanCAD::ShowObjectsPanel()
{
    if (TMainTabWidget *tabs = m_mainWindow ? m_mainWindow->sideTabs() : nullptr)
        tabs->SetWizardPaneVisible(true);
}

void xOrvanCAD::HideObjectsPanel()
{
    if (TMainTabWidget *tabs = m_mainWindow ? m_mainWindow->sideTabs() : nullptr)
        tabs->SetWizardPaneVisible(false);
}

void xOrvanCAD::SetObjectsPanelEnabled(bool enabled)
{
    if (TMainTabWidget *tabs = m_mainWindow ? m_mainWindow->sideTabs() : nullptr)
        tabs->SetButtonsEnabled(enabled);
}

void xOrvanCAD::SetLayoutType(int layoutType)
{
    if (TLayoutManager *layouts = m_mainWindow ? m_mainWindow->layoutManager() : nullptr)
        layouts->SetLayoutType(layoutType, 1, true);
}

void xOrvanCAD::SetMainWindowWidget(QWidget *widget)
{
    m_document->SetMainWindow(widget);
}

void xOrvanCAD::SetProjectLocation(const QString &folder, const QString &name)
{
    m_projectFolder = folder;
    m_projectName = name;
}

void xOrvanCAD::ClearProjectLocation()
{
    m_projectFolder.clear();
    m_projectName.clear();
}

bool xOrvanCAD::SaveCADProject(const QString &folder, const QString &name)
{
    SetProjectLocation(folder, name);
    return SaveCurrentCADProject();
}

bool xOrvanCAD::SaveCurrentCADProject()
{
    return IsCADActive() && m_document->Save(m_projectFolder, m_projectName);
}

bool xOrvanCAD::CopyCADProjectFiles(const QString &folder, const QString &oldName, const QString &newName,
                                    int currentType)
{
    if (oldName.isEmpty() || newName.isEmpty())
        return false;
    SetProjectLocation(folder, newName);
    if (oldName == newName)
        return true;
    bool copied = true;
    for (int kind : {3, 4, 5, 10, 7, 8}) {
        if (kind == currentType)
            continue;
        const QString xml = CADProjectXmlPath(folder, oldName, kind), data = CADProjectDataPath(folder, oldName, kind);
        // A pair whose replace was interrupted is made whole before it is copied.
        if (!RecoverProjectPair(xml, data)) {
            copied = false;
            continue;
        }
        if (!QFile::exists(xml) || !QFile::exists(data))
            continue;
        copied = CopyThroughTemporary(data, CADProjectDataPath(folder, newName, kind)) &&
                 CopyThroughTemporary(xml, CADProjectXmlPath(folder, newName, kind)) && copied;
    }
    return copied;
}

bool xOrvanCAD::RemoveProjectFiles()
{
    return m_document->RemoveProjectFiles(m_projectFolder, m_projectName);
}

void xOrvanCAD::ApplyVolumeTransform(vtkTransform *transform, bool invert) const
{
    if (!transform)
        return;
    TRawData *raw = m_mainWindow && m_mainWindow->rawData() ? m_mainWindow->rawData() : TMainForm::GetVolumeSlot(0);
    const double scale = raw ? raw->GetMinSpacing() : 1.0;
    const double origin[3] = {raw ? raw->origin[0] : 0.0, raw ? raw->origin[1] : 0.0, raw ? raw->origin[2] : 0.0};
    transform->PostMultiply();
    transform->Scale(scale, scale, scale);
    transform->Translate(origin);
    if (invert)
        transform->Inverse();
}

void xOrvanCAD::Log(const QString &text) const
{
    xCADLog::Log(text);
}

TMainForm *xOrvanCAD::GetMainWindow() const
{
    return m_mainWindow.data();
}

TItem3DCollection *xOrvanCAD::Items3D() const
{
    return m_mainWindow ? m_mainWindow->items3D() : nullptr;
}
