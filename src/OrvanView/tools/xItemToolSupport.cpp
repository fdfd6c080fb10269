#include "OrvanView/tools/xItemToolSupport.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TPin.h"

#include <vtkMath.h>

#include <cmath>

void AlignViewsToItem(TItem3D *item)
{
    TMainForm *form = ViewerMainForm();
    TControl3DCollection *controls = form ? form->controls() : nullptr;
    TCoordinateSystem *system = controls ? controls->GetActiveCoordinateSystem() : nullptr;
    if (!item || !system)
        return;
    double origin[3];
    item->GetOrigin(origin);
    system->MoveTo(origin, nullptr);
}

void RotatePinByStep(TPin *pin, double angle, const double axis[3], int origin)
{
    double pivot[3];
    if (!pin || !pin->GetRotationPivot(pivot, origin))
        return;
    double n[3] = {axis[0], axis[1], axis[2]};
    if (vtkMath::Normalize(n) == 0.0)
        return;
    // Any arm at right angles to the axis, and the same arm turned by the angle about it:
    // the drag rotation takes the one onto the other.
    double helper[3] = {1, 0, 0};
    if (std::fabs(n[0]) > 0.9) {
        helper[0] = 0;
        helper[1] = 1;
    }
    double arm[3], side[3];
    vtkMath::Cross(n, helper, arm);
    vtkMath::Normalize(arm);
    vtkMath::Cross(n, arm, side);
    const double c = std::cos(angle), s = std::sin(angle);
    double from[3], to[3];
    for (int i = 0; i < 3; ++i) {
        from[i] = pivot[i] + arm[i];
        to[i] = pivot[i] + c * arm[i] + s * side[i];
    }
    pin->RotateImplant(from, to, n, origin);
    pin->RefreshVolumeView();
    if (TMainForm *form = ViewerMainForm()) {
        if (form->items3D())
            form->items3D()->CheckCollisions(static_cast<TObject3D *>(pin), 1, 0);
        // The panels' change notice; the selection tool itself stays (it is the caller).
        form->NotifyPanelsObjectChanged(pin);
    }
}
