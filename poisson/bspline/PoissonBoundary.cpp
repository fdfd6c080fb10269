#include "poisson/bspline/PoissonBoundary.h"

#include "poisson/base/PoissonError.h"

namespace poisson {

PoissonBoundary BoundaryFromType(int boundaryType)
{
    switch (boundaryType) {
    case 1: return PoissonBoundary::Free;
    case 2: return PoissonBoundary::Dirichlet;
    case 3: return PoissonBoundary::Neumann;
    default: throw xPoissonError("unsupported boundary type " + std::to_string(boundaryType));
    }
}

int BoundaryTypeOf(PoissonBoundary boundary)
{
    return static_cast<int>(boundary) + 1;
}

std::string BoundaryName(PoissonBoundary boundary)
{
    switch (boundary) {
    case PoissonBoundary::Free: return "free";
    case PoissonBoundary::Dirichlet: return "Dirichlet";
    default: return "Neumann";
    }
}

} // namespace poisson
