#include "poisson/system/Variant.h"

#include "poisson/base/PoissonError.h"

#include <string>

namespace poisson {

Variant Variant::Of(int degree, int boundaryType)
{
    if (degree < 1 || degree > 4)
        throw xPoissonError("unsupported B-spline degree " + std::to_string(degree));
    Variant v;
    v.degree = degree;
    v.boundary = BoundaryFromType(boundaryType);
    return v;
}

} // namespace poisson
