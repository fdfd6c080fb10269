// The two-layer render window shared by every CAD and planning view: a main renderer on
// layer 0 and an overlay renderer on layer 1 (not interactive, depth erased) that share
// one camera, in a window without multisampling, with alpha planes and point and line
// smoothing. GUI thread only.
#pragma once

class vtkCamera;
class vtkRenderWindow;
class vtkRenderer;

void SetUpLayeredRenderers(vtkRenderWindow *window, vtkRenderer *main, vtkRenderer *overlay, vtkCamera *camera);
