#include "OrvanCAD/meshlabel/xLabelDisplay.h"

#include "OrvanCAD/core/x2DRepresentation.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"

namespace label_display {

void SetVisible(xVisualObject &object, x2DRepresentations &outlines, bool visible, void *sender)
{
    const bool appearing = visible && !object.IsVisible();
    object.xVisualObject::SetVisible(visible, false, sender);
    outlines.SetVisible(visible);
    if (appearing && object.GetOpacity() != 1.0 && object.GetRepresentation() == 1)
        if (xDocumentState *state = xDocumentState::Get())
            state->UpdateViews(false, nullptr);
}

bool Detach(xVisualObject &object, x2DRepresentations &outlines)
{
    xViewLayout *layout = xViewLayout::Get();
    if (!layout)
        return false;
    for (int kind = 0; kind < 16; ++kind)
        if (xViewWidget *view = layout->GetView(kind))
            view->RemoveProp(object.GetActor());
    outlines.RemoveProps();
    return true;
}

void Render(bool rerender)
{
    if (rerender)
        if (xDocumentState *state = xDocumentState::Get())
            state->RenderViews(nullptr);
}

void UpdateOutline(xVisualObject &object, x2DRepresentations &outlines, xViewWidget *view, int mode)
{
    if (!(object.xVisualObject::GetRenderValue() & 2))
        return;
    x2DRepresentation &outline =
        outlines.Ensure(view, object.GetMesh(), object.GetTransform(), object.GetInverseTransform());
    outline.SetColors(object.GetColor().data(), object.GetOpacity());
    outline.SetVisible(object.IsVisible());
    outline.Update(mode, object.IsRenderOverlay());
}

} // namespace label_display
