// The font of the planning tools' labels: the program's own Roboto file under the
// resources folder when installed, VTK's Arial otherwise.
#pragma once

class vtkTextProperty;

void ApplyToolLabelFont(vtkTextProperty *text);
