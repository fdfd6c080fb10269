#include "OrvanCAD/core/xDocumentUndo.h"

#include <vtkPolyData.h>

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
    : m_document(document), m_object(std::move(object)), m_identity(m_object),
      m_position(static_cast<int>(document->GetVisualObjects().size()))
{}

void xDocumentAddVisualObjectUndo::Insert()
{
    if (!m_object)
        return;
    const int id = m_object->GetId();
    m_document->InsertObjectAt(m_object, m_position);
    m_object.reset(); // the document is the owner now
    document_undo_detail::NotifyObjects(1, id);
}

void xDocumentAddVisualObjectUndo::Remove()
{
    const xVisualObjectPtr own = m_identity.lock();
    if (!own)
        return;
    int position = m_position;
    const auto &objects = m_document->GetVisualObjects();
    if (position < 0 || static_cast<std::size_t>(position) >= objects.size() ||
        objects[static_cast<std::size_t>(position)] != own)
        position = m_document->IndexOfVisualObject(own.get());
    if (position < 0)
        return;
    m_object = m_document->TakeObjectAt(position);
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

namespace {
namespace document_undo_size_detail {
// Cost of an object's mesh: points x 12 / 1000 + polygons x 32 / 1000.
std::size_t MeshCost(const xVisualObject *object)
{
    vtkPolyData *mesh = object ? object->GetMesh() : nullptr;
    if (!mesh)
        return 0;
    return static_cast<std::size_t>(mesh->GetNumberOfPoints()) * 12 / 1000 +
           static_cast<std::size_t>(mesh->GetNumberOfPolys()) * 32 / 1000;
}
} // namespace document_undo_size_detail
} // namespace

std::size_t xDocumentAddVisualObjectUndo::Size() const
{
    // Held here or standing in the document; a delete record holding it counts it instead.
    if (m_object)
        return document_undo_size_detail::MeshCost(m_object.get());
    const xVisualObjectPtr own = m_identity.lock();
    if (!own || m_document->IndexOfVisualObject(own.get()) < 0)
        return 0;
    return document_undo_size_detail::MeshCost(own.get());
}

std::size_t xDocumentDeleteVisualObjectUndo::Size() const
{
    // The record is made with a copy of the document's pointer: that costs nothing yet.
    const bool held = m_object && m_document->IndexOfVisualObject(m_object.get()) < 0;
    return held ? document_undo_size_detail::MeshCost(m_object.get()) : 0;
}

xDocumentDeleteVisualObjectUndo::xDocumentDeleteVisualObjectUndo(xDocument *document, int position)
    : xDocumentAddVisualObjectUndo(document, document->GetVisualObjects().at(static_cast<std::size_t>(position)))
{
    m_position = position;
}

xDocumentAddReconstructionUndo::xDocumentAddReconstructionUndo(xDocument *document,
                                                               std::unique_ptr<xReconstruction> job)
    : m_document(document), m_job(std::move(job)), m_position(static_cast<int>(document->GetReconstructions().size()))
{}

xDocumentAddReconstructionUndo::xDocumentAddReconstructionUndo(xDocument *document, int position)
    : m_document(document), m_position(position)
{}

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
{}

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
{}

void xDocumentSetReconstructionsSelectionUndo::Swap()
{
    m_document->GetReconstructionsSelection().Swap(m_selection);
    if (xDocumentState *state = xDocumentState::Get())
        state->xReconstructionsChangeEventSource::Notify(
            m_sender, &IxReconstructionsChangeEvent::OnReconstructionsSelectionChanged);
}
