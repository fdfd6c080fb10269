#include "OrvanCAD/core/xPickWidget.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/core/xVisualObjectUndo.h"

#include <QCursor>
#include <QMenu>
#include <QObject>

#include <vtkActor.h>
#include <vtkAssemblyPath.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkMath.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumePicker.h>
#include <vtkWorldPointPicker.h>

#include <algorithm>
#include <vector>

namespace {
namespace pick_widget_detail {

vtkProp *HardwarePick(vtkRenderer *renderer, int x, int y, vtkPropCollection *props)
{
    if (!props || props->GetNumberOfItems() == 0)
        return nullptr;
    vtkAssemblyPath *path = renderer->PickPropFrom(x, y, props);
    return path ? path->GetFirstNode()->GetViewProp() : nullptr;
}

std::vector<xVisualObject *> DocumentObjects()
{
    std::vector<xVisualObject *> objects;
    if (xDocument *document = xDocument::Instance())
        for (const auto &object : document->GetVisualObjects())
            if (object)
                objects.push_back(object.get());
    return objects;
}

xVisualObject *OwnerOf(vtkActor *actor)
{
    for (xVisualObject *object : DocumentObjects())
        if (object->OwnsActor(actor))
            return object;
    return nullptr;
}

} // namespace pick_widget_detail
} // namespace

xPickWidget::xPickWidget()
    : m_pickerA(vtkSmartPointer<vtkCellPicker>::New()), m_volumePicker(vtkSmartPointer<vtkVolumePicker>::New()),
      m_pickerB(vtkSmartPointer<vtkWorldPointPicker>::New()), m_pickList(vtkSmartPointer<vtkPropCollection>::New())
{
    m_pickerA->PickFromListOn();
    m_pickerA->SetTolerance(0.0);
    m_volumePicker->PickFromListOn();
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::Add(this);
    if (xInputMode *input = xInputMode::Get()) {
        input->xViewEnterSource::Add(this);
        input->xModeChangeSource::Add(this);
    }
    RebuildPickList();
    OnModeChanged(nullptr);
}

xPickWidget::~xPickWidget()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::Remove(this);
    if (xInputMode *input = xInputMode::Get()) {
        input->xViewEnterSource::Remove(this);
        input->xModeChangeSource::Remove(this);
    }
}

QString xPickWidget::GetName() const
{
    return QObject::tr("Pick");
}

bool xPickWidget::PointOnProp(vtkProp *prop, int x, int y, vtkRenderer *renderer, double point[3])
{
    m_pickerA->InitializePickList();
    m_pickerA->AddPickList(prop);
    if (!m_pickerA->Pick(x, y, 0, renderer))
        return false;
    m_pickerA->GetPickPosition(point);
    return true;
}

bool xPickWidget::VolumeWins(xViewWidget *view, int x, int y, bool propHit, const double propPosition[3])
{
    auto *view3D = dynamic_cast<x3DViewWidget *>(view);
    if (!view3D)
        return false;
    if (m_volumePicker->GetPickList()->GetNumberOfItems() == 0 && view3D->GetVolumeProp())
        m_volumePicker->AddPickList(view3D->GetVolumeProp());
    if (m_volumePicker->GetPickList()->GetNumberOfItems() == 0)
        return false;
    if (!m_volumePicker->Pick(x, y, 0, view->GetMainRenderer()) || !m_volumePicker->GetProp3D())
        return false;
    if (!propHit)
        return true;
    const double *camera = view->GetCamera()->GetPosition();
    return vtkMath::Distance2BetweenPoints(m_volumePicker->GetPickPosition(), camera) <
           vtkMath::Distance2BetweenPoints(propPosition, camera);
}

void xPickWidget::PickAt(int x, int y, xViewWidget *view)
{
    m_pickedProp = nullptr;
    m_pickedVolume = nullptr;
    if (!view)
        return;
    vtkRenderer *renderer = view->GetMainRenderer();
    auto candidates = vtkSmartPointer<vtkPropCollection>::New();
    m_pickList->InitTraversal();
    while (vtkProp *prop = m_pickList->GetNextProp())
        if (renderer->HasViewProp(prop))
            candidates->AddItem(prop);

    if (dynamic_cast<x3DViewWidget *>(view)) {
        vtkProp *hit = pick_widget_detail::HardwarePick(renderer, x, y, candidates);
        if (hit) {
            m_pickedActor = vtkActor::SafeDownCast(hit);
            if (PointOnProp(hit, x, y, renderer, m_pickPosition))
                std::copy(m_pickPosition, m_pickPosition + 3, m_pickedPoint);
        } else {
            m_pickedActor = nullptr;
        }
        if (VolumeWins(view, x, y, hit != nullptr, m_pickPosition)) {
            m_pickedProp = m_volumePicker->GetProp3D();
            m_pickedVolume = vtkVolume::SafeDownCast(m_pickedProp);
            m_volumePicker->GetPickPosition(m_pickPosition);
            m_volumePicker->GetPickPosition(m_pickedPoint);
        } else {
            m_pickedProp = hit;
        }
        return;
    }
    // Slice and curve views: the world point under the mouse.
    m_pickedActor = nullptr;
    m_pickerB->Pick(x, y, 0, renderer);
    m_pickerB->GetPickPosition(m_pickPosition);
    m_pickerB->GetPickPosition(m_pickedPoint);
}

void xPickWidget::PickWorldPoint(int x, int y, double world[3], xViewWidget *view)
{
    vtkRenderer *main = view->GetMainRenderer();
    if (!view->Is3DView()) {
        m_pickerB->Pick(x, y, 0, main);
        m_pickerB->GetPickPosition(world);
        return;
    }
    vtkProp *hit = nullptr;
    vtkRenderer *found = main;
    for (vtkRenderer *renderer : {main, view->GetOverlayRenderer()}) {
        auto props = vtkSmartPointer<vtkPropCollection>::New();
        std::vector<std::pair<vtkProp *, int>> flags;
        vtkPropCollection *all = renderer->GetViewProps();
        all->InitTraversal();
        while (vtkProp *prop = all->GetNextProp()) {
            if (!prop->GetVisibility())
                continue;
            flags.emplace_back(prop, prop->GetPickable());
            prop->PickableOn();
            props->AddItem(prop);
        }
        hit = pick_widget_detail::HardwarePick(main, x, y, props);
        for (const auto &[prop, pickable] : flags)
            prop->SetPickable(pickable);
        if (hit) {
            found = renderer;
            break;
        }
    }
    if (!hit || !PointOnProp(hit, x, y, found, world)) {
        m_pickerB->Pick(x, y, 0, found);
        m_pickerB->GetPickPosition(world);
    }
    m_pickedActor = vtkActor::SafeDownCast(hit);
    m_pickedVolume = nullptr;
    m_pickedProp = hit;
    if (VolumeWins(view, x, y, hit != nullptr, world)) {
        m_pickedProp = m_volumePicker->GetProp3D();
        m_pickedVolume = vtkVolume::SafeDownCast(m_pickedProp);
        m_volumePicker->GetPickPosition(world);
    }
}

vtkActor *xPickWidget::PickActorAt(int x, int y, xViewWidget *view)
{
    if (!view)
        return nullptr;
    vtkRenderer *main = view->GetMainRenderer();
    for (vtkRenderer *renderer : {main, view->GetOverlayRenderer()})
        if (auto *actor =
                vtkActor::SafeDownCast(pick_widget_detail::HardwarePick(main, x, y, renderer->GetViewProps())))
            return actor;
    return nullptr;
}

xMeshLabel *xPickWidget::GetPickedMeshLabel(int &index) const
{
    index = -1;
    const auto objects = pick_widget_detail::DocumentObjects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (xMeshLabel *mesh = objects[i] ? objects[i]->AsMeshLabel() : nullptr; mesh && objects[i]->OwnsActor(m_pickedActor)) {
            index = static_cast<int>(i);
            return mesh;
        }
    return nullptr;
}

void xPickWidget::RebuildPickList()
{
    m_pickList->RemoveAllItems();
    for (xVisualObject *object : pick_widget_detail::DocumentObjects())
        if (object->GetOpacity() >= kPickableOpacity && object->GetActor())
            m_pickList->AddItem(object->GetActor());
}

bool xPickWidget::IsInPickList(vtkProp *prop) const
{
    return prop && m_pickList->IsItemPresent(prop) != 0;
}

void xPickWidget::RemoveFromPickList(vtkProp *prop)
{
    if (prop)
        m_pickList->RemoveItem(prop);
}

void xPickWidget::OnObjectsChanged(IxObjectsChangeEvent *, int, int)
{
    RebuildPickList();
}

void xPickWidget::OnObjectChanged(IxObjectsChangeEvent *, xVisualObject *object, int code)
{
    if (code != 3 || !object || !object->GetActor())
        return;
    if (object->GetOpacity() < kPickableOpacity)
        m_pickList->RemoveItem(object->GetActor());
    else if (!IsInPickList(object->GetActor()))
        m_pickList->AddItem(object->GetActor());
}

void xPickWidget::OnModeChanged(IxModeChangeEvent *)
{
    m_menu.reset();
    xDocument *document = xDocument::Instance();
    if (!document)
        return;
    const int type = document->GetCADType();
    xDocumentState *state = xDocumentState::Get();
    auto representation = [this, state](const char *text, int value) {
        QAction *action = m_menu->addAction(QObject::tr(text));
        if (state)
            QObject::connect(action, &QAction::triggered, state, [state, value] { state->OnSetRepresentation(value); });
    };
    if (type == 3) {
        m_menu = std::make_unique<QMenu>(document->GetMainWindow());
        QAction *transparency = m_menu->addAction(QObject::tr("Toggle Transparency"));
        QAction *visibility = m_menu->addAction(QObject::tr("Toggle Visibility"));
        m_menu->addSeparator();
        QMenu *levels = m_menu->addMenu(QObject::tr("Transparency"));
        const std::pair<const char *, double> values[] = {{"0%", 0.0}, {"50%", 0.5}, {"80%", 0.8}, {"100%", 1.0}};
        for (const auto &[text, value] : values) {
            QAction *action = levels->addAction(QObject::tr(text));
            if (state)
                QObject::connect(action, &QAction::triggered, state,
                                 [state, v = value] { state->OnSetTransparency(v); });
        }
        QMenu *representations = m_menu->addMenu(QObject::tr("Representation"));
        const std::pair<const char *, int> modes[] = {{"Shading", 0}, {"Flat", 1}, {"Wireframe", 2}};
        for (const auto &[text, value] : modes) {
            QAction *action = representations->addAction(QObject::tr(text));
            if (state)
                QObject::connect(action, &QAction::triggered, state,
                                 [state, v = value] { state->OnSetRepresentation(v); });
        }
        m_menu->addSeparator();
        QAction *color = m_menu->addAction(QObject::tr("Change Color"));
        m_menu->addSeparator();
        QAction *stl = m_menu->addAction(QObject::tr("Export To STL"));
        if (state) {
            QObject::connect(transparency, &QAction::triggered, state, &xDocumentState::OnToggleTransparency);
            QObject::connect(visibility, &QAction::triggered, state, &xDocumentState::OnToggleVisibility);
            QObject::connect(color, &QAction::triggered, state, &xDocumentState::OnChangeColor);
            QObject::connect(stl, &QAction::triggered, state, [state] { state->OnExportToFile(0); });
        }
    } else if (type == 6 || type == 7 || type == 9) {
        m_menu = std::make_unique<QMenu>(document->GetMainWindow());
        representation("Wireframe", 2);
        representation("Flat", 1);
        representation("Shading", 0);
    }
}

bool xPickWidget::OnRightButtonUp(int x, int y, int modifiers, xViewWidget *view)
{
    m_rightPressed = false;
    if (!m_menu || modifiers != 0 || !view || view->GetViewKind() != 0)
        return false;
    vtkActor *actor = PickActorAt(x, y, view);
    if (!actor)
        return false;
    xVisualObject *object = pick_widget_detail::OwnerOf(actor);
    if (!object || object->GetId() == -1)
        return false;
    if (xDocumentState *state = xDocumentState::Get())
        state->SetPendingObjectIndex(object->GetListIndex());
    m_menu->popup(QCursor::pos());
    return false;
}

bool xPickWidget::OnMiddleButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_middlePressed = true;
    xInputMode *input = xInputMode::Get();
    if (!input || input->GetReconstructionFlag() != 1 || !view || !view->Is3DView() || !m_keyText)
        return false;
    xUndoManager *undo = xUndoManager::Get();
    if (*m_keyText == QLatin1String("F3")) {
        if (!m_lastHidden)
            return false;
        if (undo)
            undo->RemoveUndoData(m_lastHidden, true);
        if (xDocumentState *state = xDocumentState::Get())
            state->RenderViews(nullptr);
        m_lastHidden = nullptr;
        return true;
    }
    const bool hide = *m_keyText == QLatin1String("F1");
    if (!hide && *m_keyText != QLatin1String("F2"))
        return false;
    vtkActor *actor = PickActorAt(x, y, view);
    if (!actor)
        return false;
    (void)modifiers;
    for (xVisualObject *object : pick_widget_detail::DocumentObjects()) {
        if (!object->OwnsActor(actor))
            continue;
        if (hide) {
            auto *record = new xVisualObjectVisibleUndo(object, false);
            if (undo) {
                undo->AddSingleUndo(object, record, QObject::tr("Visible"), 2);
                m_lastHidden = record;
            } else {
                delete record; // applied when built; nothing to record it in
            }
        } else {
            const double opacity = object->GetOpacity() >= 0.99999 ? 0.5 : 1.0;
            auto *record = new xVisualObjectOpacityUndo(object, opacity);
            if (undo)
                undo->AddSingleUndo(object, record, QObject::tr("Opacity"), 2);
            else
                delete record; // applied when built; nothing to record it in
        }
        if (xDocumentState *state = xDocumentState::Get())
            state->RenderViews(nullptr);
        break;
    }
    return true;
}

bool xPickWidget::OnMouseMove(int, int, int, xViewWidget *view)
{
    xInputMode *input = xInputMode::Get();
    if (input && input->GetReconstructionFlag() == 1 && view && view->Is3DView())
        return false;
    if (!m_pickedActor) {
        if (view && view->cursor().shape() != Qt::ArrowCursor)
            view->SetViewCursor(QCursor(Qt::ArrowCursor));
        return false;
    }
    xVisualObject *object = pick_widget_detail::OwnerOf(m_pickedActor);
    xDocument *document = xDocument::Instance();
    return object && document && document->GetSelection().Contains(object);
}

bool xPickWidget::OnKeyPress(const QString &keyText)
{
    m_keyText = keyText;
    return false;
}

bool xPickWidget::OnKeyRelease(const QString &)
{
    m_keyText.reset();
    return false;
}
