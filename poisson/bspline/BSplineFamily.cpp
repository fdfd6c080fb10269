#include "poisson/bspline/BSplineFamily.h"

#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineElements.h"

#include <string>

namespace poisson {

BSplineFamily BSplineFamily::Of(int degree, PoissonBoundary boundary)
{
    BSplineFamily f;
    f.degree = degree;
    f.boundary = boundary;
    const bool free = boundary == PoissonBoundary::Free;
    const bool dirichlet = boundary == PoissonBoundary::Dirichlet;
    switch (degree) {
    case 1:
        f.omin = dirichlet ? 1 : 0;
        f.e = dirichlet ? -1 : 0;
        break;
    case 2:
        f.omin = free ? -1 : 0;
        f.e = free ? 0 : -1;
        break;
    case 3:
        f.omin = free ? -1 : dirichlet ? 1 : 0;
        f.e = free ? 1 : dirichlet ? -1 : 0;
        break;
    case 4:
        f.omin = free ? -2 : 0;
        f.e = free ? 1 : -1;
        break;
    default: throw xPoissonError("unsupported B-spline degree " + std::to_string(degree));
    }
    return f;
}

int64_t BSplineFamily::Start(int d) const
{
    if (d <= 0)
        return 0;
    const int64_t c = e - omin + 1;
    return ((int64_t(1) << d) - 1) + c * d;
}

void BSplineFamily::Decode(int64_t index, int &d, int &o) const
{
    d = 0;
    int64_t r = index;
    while (r >= CountAt(d)) {
        r -= CountAt(d);
        ++d;
    }
    o = static_cast<int>(r) + omin;
}

int RepresentativeRows::Offset(int d, int r) const
{
    if (r <= B())
        return omin + r;
    return (1 << d) + e - 2 * B() + r;
}

int RepresentativeRows::Row(int d, int o) const
{
    const int last = (1 << d) + e;
    if (o < omin + B())
        return o - omin;
    if (o > last - B())
        return o - last + 2 * B();
    return B();
}

RepresentativeRows FamilyRows(const BSplineFamily &family)
{
    return RepresentativeRows{family.omin, Shift(family.degree), family.e};
}

RepresentativeRows IntegralRows(const BSplineFamily &first, int secondDegree)
{
    return RepresentativeRows{first.omin, Shift(first.degree) + secondDegree, first.e};
}

} // namespace poisson
