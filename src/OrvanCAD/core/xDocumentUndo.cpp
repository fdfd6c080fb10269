#include "OrvanCAD/core/xDocumentUndo.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanCAD/core/xVisualObject.h"

namespace {
namespace document_undo_detail {
void NotifyObjects(int kind, int id)
{
    if (xDocumentState *state = xDocumentState::Get())
        state->NotifyObjectEvent(nullptr, kind, id);
}

void NotifyReconstructions()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->xReconstructionsChangeEventSource::Notify(nullptr,
                                                         &IxReconstructionsChangeEvent::OnReconstructionsChanged);
}
} // namespace document_undo_detail
} // namespace

xDocumentAddVisualObjectUndo::xDocumentAddVisualObjectUndo(xDocument *document, xVisualObjectPtr object)
    : m_document(document), m_object(std::move(object)),
      m_position(static_cast<int>(document->GetVisualObjects().size()))
{
}

void xDocumentAddVisualObjectUndo::Insert()
{
    m_document->InsertObjectAt(m_object, m_position);
    document_undo_detail::NotifyObjects(1, m_object->GetId());
}

void xDocumentAddVisualObjectUndo::Remove()
{
    m_object = m_document->TakeObjectAt(m_position);
    if (!m_object)
        return;
    m_object->OnRemovedFromDocument();
    document_undo_detail::NotifyObjects(2, m_object->GetId());
}

void xDocumentAddVisualObjectUndo::Redo()
{
    Insert();
}

void xDocumentAddVisualObjectUndo::Undo()
{
    Remove();
}

std::size_t xDocumentAddVisualObjectUndo::Size() const
{
    return 10 + (m_object ? m_object->GetDataSize() : 0);
}

xDocumentDeleteVisualObjectUndo::xDocumentDeleteVisualObjectUndo(xDocument *document, int position)
    : xDocumentAddVisualObjectUndo(document, document->GetVisualObjects().at(static_cast<std::size_t>(position)))
{
    m_position = position;
}

xDocumentAddReconstructionUndo::xDocumentAddReconstructionUndo(xDocument *document,
                                                               std::unique_ptr<xReconstruction> job)
    : m_document(document), m_job(std::move(job)),
      m_position(static_cast<int>(document->GetReconstructions().size()))
{
}

xDocumentAddReconstructionUndo::xDocumentAddReconstructionUndo(xDocument *document, int position)
    : m_document(document), m_position(position)
{
}

void xDocumentAddReconstructionUndo::Insert()
{
    if (!m_job)
        return;
    m_document->InsertReconstructionAt(std::move(m_job), m_position);
    document_undo_detail::NotifyReconstructions();
}

void xDocumentAddReconstructionUndo::Remove()
{
    m_job = m_document->TakeReconstructionAt(m_position);
    document_undo_detail::NotifyReconstructions();
}

void xDocumentAddReconstructionUndo::Redo()
{
    Insert();
}

void xDocumentAddReconstructionUndo::Undo()
{
    Remove();
}

xDocumentSetSelectionUndo::xDocumentSetSelectionUndo(xDocument *document, const xSelection &selection,
                                                     IxObjectsChangeEvent *sender)
    : m_document(document), m_selection(selection), m_sender(sender)
{
}

void xDocumentSetSelectionUndo::Swap()
{
    xSelection &current = m_document->GetSelection();
    current.Swap(m_selection);
    for (const xVisualObjectPtr &object : m_document->GetVisualObjects())
        if (object)
            object->SetSelected(current.Contains(object.get()));
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::Notify(m_sender, &IxObjectsChangeEvent::OnSelectionChanged);
}

xDocumentSetReconstructionsSelectionUndo::xDocumentSetReconstructionsSelectionUndo(
    xDocument *document, const xReconstructionsSelection &selection, IxReconstructionsChangeEvent *sender)
    : m_document(document), m_selection(selection), m_sender(sender)
{
}

void xDocumentSetReconstructionsSelectionUndo::Swap()
{
    m_document->GetReconstructionsSelection().Swap(m_selection);
    if (xDocumentState *state = xDocumentState::Get())
        state->xReconstructionsChangeEventSource::Notify(
            m_sender, &IxReconstructionsChangeEvent::OnReconstructionsSelectionChanged);
}
