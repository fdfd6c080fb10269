// Binomial coefficients C(n, k) for n up to 5: the two-scale weights of the uniform
// B-splines of degrees 0 to 4 are the rows 1 2 1 ... 1 5 10 10 5 1 over 2^degree.
#pragma once

namespace poisson {

inline constexpr int kBinomial[6][6] = {{1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0},  {1, 2, 1, 0, 0, 0},
                                        {1, 3, 3, 1, 0, 0}, {1, 4, 6, 4, 1, 0}, {1, 5, 10, 10, 5, 1}};

} // namespace poisson
