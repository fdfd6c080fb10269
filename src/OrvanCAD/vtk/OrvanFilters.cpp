#include "OrvanCAD/vtk/OrvanPlaneCutter.h"
#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"

#include <vtkObjectFactory.h>

namespace orvan {
vtkStandardNewMacro(vtkPlaneCutter);
vtkStandardNewMacro(vtkStaticCleanPolyData);
} // namespace orvan
