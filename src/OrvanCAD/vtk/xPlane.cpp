#include "OrvanCAD/vtk/xPlane.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(xPlane);

namespace {

void Store(const xPlane::Vector &v, double out[3])
{
    std::visit(
        [out](auto *p) {
            if (p)
                for (int a = 0; a < 3; ++a)
                    out[a] = static_cast<double>(p[a]);
        },
        v);
}

} // namespace

void xPlane::SetOrigin(Vector origin, bool markModified)
{
    Store(origin, this->Origin);
    if (markModified)
        this->Modified();
}

void xPlane::SetNormal(Vector normal, bool markModified)
{
    Store(normal, this->Normal);
    if (markModified)
        this->Modified();
}

void xPlane::SetOriginAndNormal(Vector origin, Vector normal, bool markModified)
{
    Store(origin, this->Origin);
    Store(normal, this->Normal);
    if (markModified)
        this->Modified();
}
