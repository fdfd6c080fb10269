#include "OrvanCAD/vtk/xPlane.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(xPlane);

void xPlane::SetOrigin(const double origin[3], bool markModified)
{
    std::copy(origin, origin + 3, this->Origin);
    if (markModified)
        this->Modified();
}

void xPlane::SetNormal(const double normal[3], bool markModified)
{
    std::copy(normal, normal + 3, this->Normal);
    if (markModified)
        this->Modified();
}
