#include "OrvanCAD/core/xLayeredRenderers.h"

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

void SetUpLayeredRenderers(vtkRenderWindow *window, vtkRenderer *main, vtkRenderer *overlay, vtkCamera *camera)
{
    main->SetActiveCamera(camera);
    main->SetLayer(0);
    overlay->SetActiveCamera(camera);
    overlay->SetLayer(1);
    overlay->InteractiveOff();
    overlay->EraseOn();
    window->SetNumberOfLayers(2);
    window->SetMultiSamples(0);
    window->SetAlphaBitPlanes(1);
    window->SetPointSmoothing(1);
    window->SetLineSmoothing(1);
}
