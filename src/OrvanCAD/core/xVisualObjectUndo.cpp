#include "OrvanCAD/core/xVisualObjectUndo.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xVisualObject.h"

#include <vtkMatrix4x4.h>
#include <vtkTransform.h>

void xVisualObjectUndo::Announce(int code, IxObjectsChangeEvent *sender, bool includeSender) const
{
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::NotifyWithSender(sender, includeSender,
                                                           &IxObjectsChangeEvent::OnObjectChanged, m_object, code);
}

// ---------------------------------------------------------------- colour (1)

xVisualObjectColorUndo::xVisualObjectColorUndo(xVisualObject *object, const xColorRGBA &color)
    : xVisualObjectUndo(object), m_color(object->GetColor())
{
    m_object->SetColor(color, true);
    Announce(1);
}

void xVisualObjectColorUndo::Undo()
{
    const xColorRGBA current = m_object->GetColor();
    m_object->SetColor(m_color, false);
    m_color = current;
    Announce(1);
}

// ---------------------------------------------------------------- contacts (no notice)

xVisualObjectComputeContactUndo::xVisualObjectComputeContactUndo(xVisualObject *object, bool computeContacts)
    : xVisualObjectUndo(object), m_flag(object->IsComputeContacts())
{
    m_object->SetComputeContacts(computeContacts, true);
}

void xVisualObjectComputeContactUndo::Undo()
{
    const bool current = m_object->IsComputeContacts();
    m_object->SetComputeContacts(m_flag, false);
    m_flag = current;
}

// ---------------------------------------------------------------- jaw (8)

xVisualObjectIsMaxillaUndo::xVisualObjectIsMaxillaUndo(xVisualObject *object, bool maxilla)
    : xVisualObjectUndo(object), m_flag(object->IsMaxilla())
{
    m_object->SetMaxilla(maxilla);
    Announce(8);
}

void xVisualObjectIsMaxillaUndo::Undo()
{
    const bool current = m_object->IsMaxilla();
    m_object->SetMaxilla(m_flag);
    m_flag = current;
    Announce(8);
}

// ---------------------------------------------------------------- lock (4)

xVisualObjectLockedUndo::xVisualObjectLockedUndo(xVisualObject *object, bool locked)
    : xVisualObjectUndo(object), m_flag(object->IsLocked())
{
    m_object->SetLocked(locked, true);
    Announce(4);
}

void xVisualObjectLockedUndo::Undo()
{
    const bool current = m_object->IsLocked();
    m_object->SetLocked(m_flag, false);
    m_flag = current;
    Announce(4);
}

// ---------------------------------------------------------------- name or display text (0)

xVisualObjectNameUndo::xVisualObjectNameUndo(xVisualObject *object, const QString &text, int selector)
    : xVisualObjectUndo(object), m_text(text), m_selector(selector)
{
    Undo(); // puts the text on the object and keeps the former one
}

void xVisualObjectNameUndo::Undo()
{
    const QString current = m_selector == 0 ? m_object->GetName() : m_object->GetDisplayText();
    if (m_selector == 0)
        m_object->SetName(m_text);
    else
        m_object->SetDisplayText(m_text);
    m_text = current;
    Announce(0);
}

// ---------------------------------------------------------------- opacity (3)

xVisualObjectOpacityUndo::xVisualObjectOpacityUndo(xVisualObject *object, double opacity)
    : xVisualObjectUndo(object), m_opacity(object->GetOpacity())
{
    m_object->SetOpacity(opacity, true);
    Announce(3);
}

void xVisualObjectOpacityUndo::Undo()
{
    const double current = m_object->GetOpacity();
    m_object->SetOpacity(m_opacity, false);
    m_opacity = current;
    Announce(3);
}

// ---------------------------------------------------------------- representation (7)

xVisualObjectRepresentationUndo::xVisualObjectRepresentationUndo(xVisualObject *object, int representation)
    : xVisualObjectUndo(object), m_representation(object->GetRepresentation())
{
    m_object->SetRepresentation(representation, false);
    Announce(7);
}

void xVisualObjectRepresentationUndo::Undo()
{
    const int current = m_object->GetRepresentation();
    m_object->SetRepresentation(m_representation, false);
    m_representation = current;
    Announce(7);
}

// ---------------------------------------------------------------- transform (no notice)

xVisualObjectTransformUndo::xVisualObjectTransformUndo(xVisualObject *object)
    : xVisualObjectUndo(object), m_transform(vtkSmartPointer<vtkTransform>::New())
{
    m_transform->SetMatrix(object->GetTransform()->GetMatrix());
}

void xVisualObjectTransformUndo::Undo()
{
    auto current = vtkSmartPointer<vtkMatrix4x4>::New();
    current->DeepCopy(m_object->GetTransform()->GetMatrix());
    auto kept = vtkSmartPointer<vtkMatrix4x4>::New();
    kept->DeepCopy(m_transform->GetMatrix());
    m_object->SetTransformMatrix(kept);
    m_transform->SetMatrix(current);
}

// ---------------------------------------------------------------- visibility (2)

xVisualObjectVisibleUndo::xVisualObjectVisibleUndo(xVisualObject *object, bool visible, IxObjectsChangeEvent *sender)
    : xVisualObjectUndo(object), m_sender(sender), m_visible(object->IsVisible())
{
    m_object->SetVisible(visible, true);
    Announce(2, m_sender, false);
}

void xVisualObjectVisibleUndo::Undo()
{
    const bool current = m_object->IsVisible();
    m_object->SetVisible(m_visible, false);
    m_visible = current;
    Announce(2, m_sender, m_sender != nullptr);
}
