#include "OrvanCAD/core/xDocumentState.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/core/xVisualObjectUndo.h"

#include <QColorDialog>
#include <QMessageBox>

namespace {
namespace document_state_detail {

// The object at the pending position, or null (the position is then consumed).
xVisualObjectPtr TakeTarget(int &pendingIndex)
{
    if (pendingIndex == -1)
        return nullptr;
    xDocument *document = xDocument::Instance();
    const int index = pendingIndex;
    pendingIndex = -1;
    if (!document || index < 0 || index >= static_cast<int>(document->GetVisualObjects().size()))
        return nullptr;
    return document->GetVisualObjects()[static_cast<std::size_t>(index)];
}

// The record has applied its change when built; it becomes one undo operation (or is
// dropped when there is no undo manager).
void RecordOperation(const QString &name, int hint, const xVisualObjectPtr &object, xUndoData *record, bool single)
{
    xUndoManager *undo = xUndoManager::Get();
    if (!undo) {
        delete record;
        return;
    }
    if (single) {
        undo->AddSingleUndo(object.get(), record, name, hint);
        return;
    }
    undo->BeginOperation(name, hint, false);
    undo->AddUndo(object.get(), record, false);
    undo->EndOperation();
}

} // namespace document_state_detail
} // namespace

xDocumentState::xDocumentState() = default;

xDocumentState::~xDocumentState() = default;

std::unique_ptr<xDocumentState> *xDocumentState::Instance()
{
    static std::unique_ptr<xDocumentState> instance;
    return &instance;
}

void xDocumentState::UpdateViews(bool resetCamera, xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->UpdateViews(resetCamera, view);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsUpdated);
}

void xDocumentState::RenderViews(xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->RenderViews(view);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsRendered);
}

void xDocumentState::FlushViewResize(xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->FlushViewResize(view);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsRendered);
}

void xDocumentState::ResetAndZoomViews(double zoomFactor, xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->ResetAndZoomViews(zoomFactor, view);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnCamerasReset);
}

void xDocumentState::ResetCamerasToBounds(const double bounds[6], xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->ResetCamerasToBounds(bounds, view);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnCamerasReset);
}

void xDocumentState::SetViewsEnabled(bool enabled, xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->SetViewsEnabled(enabled, view);
}

void xDocumentState::UpdateView(xViewWidget *view)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->UpdateView(view);
}

void xDocumentState::NotifyObjectEvent(IxObjectsChangeEvent *sender, int kind, int objectId)
{
    NotifyCallbacks(static_cast<TVisualObjectEvent>(kind), objectId);
    xObjectsChangeEventSource::NotifyObjectEvent(sender, kind, objectId);
}

void xDocumentState::NotifyProjectState(int newState, int oldState)
{
    NotifyCallbacks(static_cast<TProjectState>(newState), static_cast<TProjectState>(oldState));
}

void xDocumentState::NotifyCursorPosition(bool shown, float *point, int value)
{
    NotifyCallbacks(shown, point, value);
}

void xDocumentState::OnToggleVisibility()
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object)
        return;
    RecordOperation(tr("Visible"), 1, object, new xVisualObjectVisibleUndo(object.get(), !object->IsVisible()), false);
    if (xViewLayout *layout = xViewLayout::Get())
        layout->UpdateViews(false, nullptr);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsUpdated);
}

void xDocumentState::OnToggleTransparency()
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object)
        return;
    const double opacity = object->GetOpacity() != 1.0 ? 1.0 : 0.5;
    RecordOperation(tr("Transparency"), 1, object, new xVisualObjectOpacityUndo(object.get(), opacity), false);
}

void xDocumentState::OnSetTransparency(double rTransparency)
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object)
        return;
    RecordOperation(tr("Transparency"), 2, object, new xVisualObjectOpacityUndo(object.get(), 1.0 - rTransparency),
                    false);
    if (xViewLayout *layout = xViewLayout::Get())
        layout->RenderViews(nullptr);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsRendered);
}

void xDocumentState::OnSetRepresentation(int representation)
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object)
        return;
    RecordOperation(tr("Representation"), 2, object, new xVisualObjectRepresentationUndo(object.get(), representation),
                    false);
    if (xViewLayout *layout = xViewLayout::Get())
        layout->RenderViews(nullptr);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsRendered);
}

void xDocumentState::OnToggleLocked()
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object)
        return;
    RecordOperation(tr("Locked"), 1, object, new xVisualObjectLockedUndo(object.get(), !object->IsLocked()), false);
    if (xViewLayout *layout = xViewLayout::Get())
        layout->UpdateViews(false, nullptr);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsUpdated);
}

void xDocumentState::OnToggleContact()
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object || !object->AsMeshLabel())
        return;
    RecordOperation(tr("Contact"), 2, object,
                    new xVisualObjectComputeContactUndo(object.get(), !object->IsComputeContacts()), false);
}

void xDocumentState::OnChangeColor()
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    if (!object)
        return;
    xDocument *document = xDocument::Instance();
    auto dialog = std::make_unique<QColorDialog>(ColorToQColor(object->GetColor()), document->GetMainWindow());
    if (dialog->exec() != QDialog::Accepted || !dialog->currentColor().isValid())
        return;
    const xVisualObject::Color color = ColorFromQColor(dialog->currentColor());
    dialog.reset();
    RecordOperation(tr("Color"), 1, object, new xVisualObjectColorUndo(object.get(), color), true);
    UpdateViews(false, nullptr);
}

void xDocumentState::OnRename()
{
    using namespace document_state_detail;
    xVisualObjectPtr object = TakeTarget(m_pendingIndex);
    xDocument *document = xDocument::Instance();
    if (!object || !document->Services().AskText)
        return;
    const bool hadDisplayText = !object->GetDisplayText().isEmpty();
    const QString current = hadDisplayText ? object->GetDisplayText() : object->GetName();
    bool ok = false;
    const QString text = document->Services().AskText(document->GetMainWindow(), tr("Rename Object"), tr("Rename"), 0,
                                                      current, &ok, false);
    if (!ok || text.isEmpty())
        return;
    RecordOperation(tr("Rename"), 1, object, new xVisualObjectNameUndo(object.get(), text, hadDisplayText ? 1 : 0),
                    true);
    UpdateViews(false, nullptr);
}

void xDocumentState::OnDuplicate()
{
    const int index = m_pendingIndex;
    xVisualObjectPtr object = document_state_detail::TakeTarget(m_pendingIndex);
    if (object)
        xDocument::Instance()->DuplicateVisualObjectAt(index);
}

xDocumentState::ExportFunction &xDocumentState::ExportVisualObjectsToFile()
{
    static ExportFunction function;
    return function;
}

void xDocumentState::OnExportToFile(int format)
{
    xVisualObjectPtr object = document_state_detail::TakeTarget(m_pendingIndex);
    if (object && ExportVisualObjectsToFile())
        ExportVisualObjectsToFile()({object}, 0, format);
}

void xDocumentState::OnRemove()
{
    if (m_pendingIndex == -1)
        return;
    xDocument *document = xDocument::Instance();
    if (!document) {
        m_pendingIndex = -1;
        return;
    }
    QMessageBox box(QMessageBox::Question, tr("Delete"), tr("Do you want to delete the selected object?"),
                    QMessageBox::Yes | QMessageBox::No, document->GetMainWindow(),
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (box.exec() != QMessageBox::Yes)
        return; // the pending position keeps its value
    if (xInputMode *input = xInputMode::Get())
        input->EndTool(true, nullptr);
    document->RemoveVisualObjectAt(m_pendingIndex);
    m_pendingIndex = -1;
    if (xViewLayout *layout = xViewLayout::Get())
        layout->UpdateViews(false, nullptr);
    xSceneEventSource::Notify(nullptr, &IxSceneEvent::OnViewsUpdated);
}

void xDocumentState::OnToggleSelected()
{
    const int index = m_pendingIndex;
    m_pendingIndex = -1;
    xDocument *document = xDocument::Instance();
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    if (!document || !view || index < 0 || index >= static_cast<int>(document->GetVisualObjects().size()))
        return;
    xVisualObject *object = document->GetVisualObjects()[static_cast<std::size_t>(index)].get();
    if (!object)
        return;
    xSelection selection = document->GetSelection();
    if (selection.Contains(object)) {
        selection.Remove(object);
        if (view->cursor().shape() != Qt::ArrowCursor)
            view->setCursor(Qt::ArrowCursor);
    } else {
        selection.Append(object);
        if (view->cursor().shape() != Qt::PointingHandCursor)
            view->setCursor(Qt::PointingHandCursor);
    }
    document->SetSelection(selection, nullptr, true);
    UpdateViews(false, nullptr);
}
