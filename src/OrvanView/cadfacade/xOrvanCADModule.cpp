// Entering and leaving the CAD module, the side panels and the framework's notices.
#include "OrvanView/cadfacade/xOrvanCAD.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/facade/xParallelCopies.h"
#include "OrvanCAD/panels/TObjectsTreeListWidget.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/panels/THintWidget.h"
#include "OrvanView/volume/TRawData.h"
#include "common/ScreenScaling.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkVolume.h>

#include <functional>

xViewLayout *xOrvanCAD::StartCADModule(TMainForm *mainWindow, int arrangement, vtkVolume *volumeProp)
{
    if (m_viewLayout)
        return m_viewLayout;
    m_mainWindow = mainWindow;

    xColorScheme::Instance().RefreshFromSettings();

    if (m_mainWindow && m_mainWindow->rawData())
        m_document->SetStudyText(m_mainWindow->rawData()->studyLines);
    m_document->SetCADType(CADTypeOfPage(GetLayoutType()));

    BuildVolumeRecord(volumeProp);
    BuildPanoramicReslice();

    m_viewLayout = m_document->CreateCADEnvironment(arrangement);
    if (!m_viewLayout)
        return nullptr;

    xInputMode *input = xInputMode::Get();
    xDocumentState *state = xDocumentState::Get();
    const bool reconstruction = m_document->GetCADType() == CAD_RECONSTRUCTION;
    if (!reconstruction)
        m_document->SetActiveJaw(IsMaxillaCurve() ? 1 : 0);
    input->Set3DViewInteractionMode(reconstruction ? 1 : 0);
    input->Set2DViewInteractionMode(reconstruction ? 1 : 0);

    // Registrations; StopCADModule removes each of them again.
    state->xObjectsChangeEventSource::Add(this);
    state->AddCallback<TProjectState, TProjectState>(
        this, std::function<void(TProjectState, TProjectState)>([](TProjectState, TProjectState) {}));
    input->xUndoManagerEventSource::Add(this);
    input->xToolChangeEventSource::Add(this);
    input->xViewLayoutChangeSource::Add(this);
    input->AddCallback<TProgressBarEvent>(
        this, std::function<void(TProgressBarEvent)>([this](TProgressBarEvent event) { OnProgressEvent(event); }));

    xOrvanCADModulEventSource::Notify(nullptr, &IxOrvanCADModulEvent::OnCADModuleStarted);
    return m_viewLayout;
}

void xOrvanCAD::BuildVolumeRecord(vtkVolume *)
{
    TRawData *raw = m_mainWindow ? m_mainWindow->rawData() : nullptr;
    vtkImageData *planningImage = raw ? raw->GetImage() : nullptr;
    if (!planningImage)
        return;
    // The CAD side works in millimetres: the same voxels with the scan's spacing and the
    // volume's origin.
    vtkNew<vtkImageData> image;
    image->ShallowCopy(planningImage);
    image->SetSpacing(raw->spacing);
    image->SetOrigin(raw->origin);
    auto *volume = new xCADVolume;
    volume->SetImage(image);
    const bool hasDefault = raw->defaultWindowWidth != 0 || raw->defaultWindowLevel != 0;
    volume->SetWindowLevel(hasDefault ? raw->defaultWindowWidth : 1200, hasDefault ? raw->defaultWindowLevel : 600);
    m_document->SetVolume(volume);
}

void xOrvanCAD::BuildPanoramicReslice()
{
    auto *curve = Items3D() ? dynamic_cast<TCPRCurve *>(Items3D()->GetCPRCurve()) : nullptr;
    if (!curve || curve->ShapePointCount() <= 2)
        return; // the previous reslice record stays
    double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    curve->GetOwnerPlane(normal, origin);
    vtkNew<vtkTransform> transform;
    ApplyVolumeTransform(transform, false);

    const vtkIdType count = curve->ShapePointCount();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(count);
    if (!CopyCurvePointsToFloat(curve->ShapePoint(0).data(), count, points))
        return;
    vtkNew<vtkPoints> moved;
    moved->SetDataTypeToFloat();
    transform->TransformPoints(points, moved);
    double up[3], point[3];
    transform->TransformVector(normal, up);
    transform->TransformPoint(origin, point);

    auto *reslice = new xDentalCurveReslice;
    const QColor colour = curve->GetColor();
    reslice->SetCurveColor({float(colour.redF()), float(colour.greenF()), float(colour.blueF()), 1.0f});
    m_document->SetReslice(reslice);
    reslice->Setup(moved, up, point, curve->GetCPRHeight());
}

bool xOrvanCAD::IsMaxillaCurve() const
{
    return Items3D() && Items3D()->IsCPRCurveMaxilla() == 1;
}

void xOrvanCAD::StopCADModule()
{
    if (!m_viewLayout)
        return;
    xInputMode *input = xInputMode::Get();
    if (input)
        input->StartTool(1, nullptr, true, nullptr);
    if (xDocumentState *state = xDocumentState::Get()) {
        state->xObjectsChangeEventSource::Remove(this);
        state->RemoveCallbacks(this);
    }
    if (input) {
        input->xUndoManagerEventSource::Remove(this);
        input->xToolChangeEventSource::Remove(this);
        input->xViewLayoutChangeSource::Remove(this);
        input->RemoveCallbacks(this);
    }
    xOrvanCADModulEventSource::Notify(nullptr, &IxOrvanCADModulEvent::OnCADModuleStopping);
    ReleasePanels(); // while the environment they listen to still exists
    m_document->DestroyCADEnvironment();
    m_viewLayout = nullptr;
}

void xOrvanCAD::ReleasePanels()
{
    // The panels stand on the views' parent (the main window's desktop), which outlives
    // the CAD environment: they go with the module.
    delete m_hintPanel;
    delete m_objectsPanel;
    delete m_contactsPanel;
    delete m_sectionalViewPanel;
    m_hintPanel = nullptr;
    m_objectsPanel = nullptr;
    m_contactsPanel = nullptr;
    m_sectionalViewPanel = nullptr;
}

void xOrvanCAD::NotifyLayoutChanged(int layoutType)
{
    xOrvanCADLayoutChangedSource::Notify(nullptr, &IxOrvanCADLayoutChangedEvent::OnCADLayoutChanged, layoutType);
}

void xOrvanCAD::CreateSidePanels()
{
    QWidget *parent = m_viewLayout ? m_viewLayout->GetParent() : nullptr;
    const int type = CADTypeOfPage(GetLayoutType());
    ReleasePanels();
    // The objects list for every CAD type but the tray and the edit-only mesh. The contacts
    // and sectional-view panels are not part of this program yet: their pointers stay null.
    if (type != CAD_UNKNOWN && type != CAD_TRAY && type != CAD_EDIT_STL_ONLY) {
        auto *objects = new TObjectsTreeListWidget(parent);
        objects->GetObjectsTree()->SetCADFlag(true);
        m_objectsPanel = objects;
    }
    m_hintPanel = new THintWidget(parent);
    UpdatePanelGeometry();
    for (QWidget *panel : {static_cast<QWidget *>(m_hintPanel), m_objectsPanel, m_contactsPanel, m_sectionalViewPanel})
        if (panel)
            panel->show();
}

void xOrvanCAD::UpdatePanelGeometry()
{
    if (m_hintPanel)
        m_hintPanel->Place();
    int objectsWidth = 0;
    if (m_objectsPanel && m_objectsPanel->parentWidget()) {
        const int parentWidth = m_objectsPanel->parentWidget()->width();
        objectsWidth = ScaleToScreenWidth(250);
        m_objectsPanel->setGeometry(parentWidth - objectsWidth - 1, 0, objectsWidth, ScaleToScreenHeight(250));
        if (auto *tree = qobject_cast<TObjectsTreeListWidget *>(m_objectsPanel))
            tree->SetTreeHeight(ScaleToScreenHeight(250));
    }
    if (m_contactsPanel && m_contactsPanel->parentWidget()) {
        const int parentWidth = m_contactsPanel->parentWidget()->width();
        m_contactsPanel->setGeometry(parentWidth - ScaleToScreenWidth(250) - 1, objectsWidth, ScaleToScreenWidth(250),
                                     ScaleToScreenHeight(150));
    }
    if (m_sectionalViewPanel && m_sectionalViewPanel->parentWidget()) {
        const int parentWidth = m_sectionalViewPanel->parentWidget()->width();
        m_sectionalViewPanel->setMinimumWidth(ScaleToScreenWidth(300));
        m_sectionalViewPanel->move(parentWidth - ScaleToScreenWidth(300) - objectsWidth - 1, 0);
    }
}

// ---- notices of the CAD framework ----------------------------------------------------

bool xOrvanCAD::IsMainWindowThread() const
{
    const QObject *owner = m_mainWindow ? static_cast<const QObject *>(m_mainWindow.data()) : QCoreApplication::instance();
    return owner && QThread::currentThread() == owner->thread();
}

void xOrvanCAD::RefreshUndoControls() const
{
    if (m_mainWindow)
        m_mainWindow->UpdateUndoInformation();
}

void xOrvanCAD::OnToolChanged(IxToolChangeEvent *, TTool, TTool)
{
    RefreshUndoControls();
    ShowActiveToolHint();
}

void xOrvanCAD::OnLayoutTypeChanged(void *, int, int)
{
    OnViewLayoutChanging();
}

void xOrvanCAD::OnViewsPlaced(xViewLayout *, int)
{
    OnViewLayoutPlaced();
}

void xOrvanCAD::OnUndoHistoryChanged(IxUndoManagerEvent *, int)
{
    OnUndoChanged();
}

void xOrvanCAD::OnUndoOperationEnded(IxUndoManagerEvent *)
{
    OnUndoChanged();
}

void xOrvanCAD::OnUndoChanged()
{
    if (IsMainWindowThread())
        RefreshUndoControls();
    else
        m_pending.fetch_or(PendingUndo);
}

void xOrvanCAD::OnObjectsChanged(IxObjectsChangeEvent *, int, int)
{
    if (!IsMainWindowThread())
        m_pending.fetch_or(PendingObjects);
}

void xOrvanCAD::OnProgressEvent(int event)
{
    const uint8_t pending = m_pending.exchange(0);
    if (event != 0 && (pending & PendingUndo) && m_mainWindow)
        RefreshUndoControls();
}

void xOrvanCAD::OnViewLayoutChanging()
{
    QCoreApplication::processEvents();
}

void xOrvanCAD::OnViewLayoutPlaced()
{
    QWidget *parent = m_viewLayout ? m_viewLayout->GetParent() : nullptr;
    for (QWidget *panel : {m_objectsPanel, m_contactsPanel, m_sectionalViewPanel, static_cast<QWidget *>(m_hintPanel)})
        if (panel) {
            if (parent && panel->parentWidget() != parent)
                panel->setParent(parent);
            panel->show();
        }
    if (m_mainWindow)
        UpdatePanelGeometry();
}
