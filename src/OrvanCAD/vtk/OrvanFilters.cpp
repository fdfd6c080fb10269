#include "OrvanCAD/vtk/OrvanPlaneCutter.h"

#include <vtkObjectFactory.h>

namespace orvan {
vtkStandardNewMacro(vtkPlaneCutter);
} // namespace orvan
