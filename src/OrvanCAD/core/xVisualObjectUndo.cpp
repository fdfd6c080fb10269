#include "OrvanCAD/core/xVisualObjectUndo.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xVisualObject.h"

namespace {
namespace visual_object_undo_detail {
// Tells the objects-change listeners (code 2 visibility, 3 opacity).
void Announce(xVisualObject *object, int code)
{
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::Notify(nullptr, &IxObjectsChangeEvent::OnObjectChanged, object, code);
}
} // namespace visual_object_undo_detail
} // namespace

xVisualObjectVisibleUndo::xVisualObjectVisibleUndo(xVisualObject *object, bool visible, void *)
    : m_object(object), m_new(visible), m_old(object->IsVisible())
{}

void xVisualObjectVisibleUndo::Redo()
{
    m_object->SetVisible(m_new);
    visual_object_undo_detail::Announce(m_object, 2);
}

void xVisualObjectVisibleUndo::Undo()
{
    m_object->SetVisible(m_old);
    visual_object_undo_detail::Announce(m_object, 2);
}

xVisualObjectOpacityUndo::xVisualObjectOpacityUndo(xVisualObject *object, double opacity)
    : m_object(object), m_new(opacity), m_old(object->GetOpacity())
{}

void xVisualObjectOpacityUndo::Redo()
{
    m_object->SetOpacity(m_new);
    visual_object_undo_detail::Announce(m_object, 3);
}

void xVisualObjectOpacityUndo::Undo()
{
    m_object->SetOpacity(m_old);
    visual_object_undo_detail::Announce(m_object, 3);
}
