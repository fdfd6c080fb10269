// What the implant, pin and matching tools ask of the scene around the item they move:
// re-centring the planning views on the item after a drag, and turning a pin or an
// implant by a fixed step. GUI thread only.
#pragma once

class TItem3D;
class TPin;

// The slices of the active coordinate system pass through the item's origin (the views
// follow the moved or turned item). Nothing without an item or a coordinate system.
void AlignViewsToItem(TItem3D *item);
// Turns the pin or implant by the angle (radians) about the axis through its rotation
// origin (1 or 2), keeping that origin fixed; then the volume rendering follows, the
// collisions are checked after the change (as after a release) and the panels hear of it.
void RotatePinByStep(TPin *pin, double angle, const double axis[3], int origin);
