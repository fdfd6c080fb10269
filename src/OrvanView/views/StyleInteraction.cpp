#include "OrvanView/views/StyleInteraction.h"

#include <vtkInteractorStyle.h>

void EndCameraDrag(vtkInteractorStyle *style)
{
    if (!style)
        return;
    switch (style->GetState()) {
    case VTKIS_ROTATE:
        style->EndRotate();
        break;
    case VTKIS_PAN:
        style->EndPan();
        break;
    case VTKIS_DOLLY:
        style->EndDolly();
        break;
    default:
        return;
    }
    style->ReleaseFocus();
}
