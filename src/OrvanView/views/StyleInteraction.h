#pragma once

class vtkInteractorStyle;

// Ends whichever camera drag (rotate, pan or dolly) the style is in and
// releases the pointer focus; does nothing when no such drag is running.
void EndCameraDrag(vtkInteractorStyle *style);
