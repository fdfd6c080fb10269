// What the mesh label and the pin label share of their display: visibility with their 2D
// representations, detaching from the views, re-rendering and the slice-view outline.
#pragma once

class x2DRepresentations;
class xViewWidget;
class xVisualObject;

namespace label_display {

// Shows or hides the object and its outlines; a translucent, flat-shaded object that
// appears makes every view update (its depth sorting changes).
void SetVisible(xVisualObject &object, x2DRepresentations &outlines, bool visible, void *sender);
// Takes the actor out of every view and the outlines out of theirs; false without a view
// layout (nothing to detach from).
bool Detach(xVisualObject &object, x2DRepresentations &outlines);
// Renders all CAD views when asked.
void Render(bool rerender);
// The outline of the object in a slice view for a view update (render flag bit 1):
// made when missing, coloured, shown or hidden and updated.
void UpdateOutline(xVisualObject &object, x2DRepresentations &outlines, xViewWidget *view, int mode);

} // namespace label_display
