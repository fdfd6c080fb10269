// The exact integer form of one boundary-folded B-spline basis function, and the exact
// integral of products of two such functions and their derivatives.
//
// BSplineElementWeights of degree D at resolution res (2^depth elements of [0, 1]): on
// element e (the interval [e / res, (e + 1) / res]) the function is
//   (sum over j of Weight(e, j) * piece_j(s)) / denominator,  s = res * y - e,
// piece_j being the uniform B-spline piece j counted from the left. Only the elements
// that were ever touched are stored (a short run around the function's support), so
// building, refining and differencing cost nothing per element of the depth; Weight()
// answers 0 for every element outside that run.
//
// The basis function at offset o covers the elements o - Shift(D) + j, j = 0 .. D; the
// boundary condition adds its images (the method of images about 0 and 1).
//
// Pure value types and functions: safe on any thread.
#pragma once

#include "poisson/bspline/PoissonBoundary.h"

#include <cstdint>
#include <vector>

namespace poisson {

// Elements of a function's support left of its offset: floor((D + 1) / 2).
inline int Shift(int degree) { return (degree + 1) / 2; }
// The B-spline at offset o lies inside [0, res] (elements o - Shift .. o - Shift + D): no
// boundary cuts it and no image reaches it, so it is a translate of every other such one.
inline bool SupportInside(int degree, int o, int res)
{
    return o - Shift(degree) >= 0 && o - Shift(degree) + degree + 1 <= res;
}

class BSplineElementWeights
{
public:
    BSplineElementWeights() = default;
    BSplineElementWeights(int degree, int resolution);

    int Degree() const { return m_degree; }
    int Resolution() const { return m_resolution; }
    int Weight(int element, int j) const;
    // Adds value to weight j of an element inside 0 .. res - 1.
    void Add(int element, int j, int value);
    // The stored run of elements [first, first + count).
    int FirstStored() const { return m_first; }
    int StoredCount() const { return m_count; }
    // First element with a non-zero weight and one past the last; both -1 when the
    // function is zero.
    void Support(int &first, int &end) const;

    int denominator = 1;

private:
    void Include(int element);

    int m_degree = 0;
    int m_resolution = 1;
    int m_first = 0;
    int m_count = 0;
    std::vector<int32_t> m_weights;
};

// The function at offset o of a resolution (a power of two) with the boundary's images.
BSplineElementWeights MakeElementWeights(int degree, int resolution, int offset, PoissonBoundary boundary);
// Add the B-spline at p, p - 2 res, p - 4 res, ... (left) or p, p + 2 res, ... (right),
// negated when asked, until a copy touches no element.
void AddImagesLeft(BSplineElementWeights &weights, int p, bool negate);
void AddImagesRight(BSplineElementWeights &weights, int p, bool negate);
// The same function at twice the resolution (denominator times 2^D).
void RefineElementWeights(const BSplineElementWeights &source, BSplineElementWeights &destination);
// The derivative (times = 1 or 2) with respect to the element coordinate s.
void DifferentiateElementWeights(const BSplineElementWeights &source, BSplineElementWeights &destination,
                                 int times = 1);

// Integral over [0, 1] of the i-th derivative (in y) of the degree-P function (t1, o1)
// times the j-th derivative of the degree-Q function (t2, o2), both with the boundary's
// images. Degrees 1 .. 4, derivative orders 0 .. min(degree, 2), depths 0 .. 29 at most
// one apart; other arguments throw xPoissonError.
double BSplineProductIntegral(int P, int Q, PoissonBoundary boundary, int i, int j, int t1, int o1, int t2, int o2);

} // namespace poisson
