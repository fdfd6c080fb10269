// Numerical routines of the crest-line code on 1-based arrays: a vector of n values is an
// array of n + 1 doubles (element 0 unused); a matrix of r rows and c columns is an array
// of r + 1 row pointers (row 0 unused), each row c + 1 doubles (element 0 unused).
//
// SvdSolve: Golub-Reinsch singular value decomposition A = U W V^T by Householder
// bidiagonalisation and implicit shifted QR, and the back-substitution that solves
// A x = b from it. Eigens: cyclic Jacobi eigen decomposition of a real symmetric matrix.
// Neither throws; non-convergence is reported through the geodesic diagnostic sink
// ("no convergence in 30 svdcmp iterations", "Too many iterations in routine jacobi") and
// the results are used as they stand.
//
// Thread safety: the routines use no member data; separate arrays may be processed on
// separate threads.
#pragma once

class SvdSolve
{
public:
    virtual ~SvdSolve() = default;
    // a (m x n) becomes U, w receives the n singular values (unsorted, not negative), v
    // receives V (n x n).
    void svdcmp(double **a, int m, int n, double w[], double **v);
    // x = V diag(1/w) U^T b, a zero singular value contributing 0.
    void BackSubstitute(double **u, double w[], double **v, int m, int n, double b[], double x[]);
    // sqrt(a^2 + b^2) without overflow.
    static double Hypot(double a, double b);
};

class Eigens
{
public:
    virtual ~Eigens() = default;
    // Eigenvalues d (unsorted) and eigenvectors (columns of v, normalised) of the symmetric
    // n x n matrix a; nrot counts the rotations. The part of a above the diagonal is
    // destroyed, the diagonal and the lower triangle stay.
    void jacobi(double **a, int n, double d[], double **v, int *nrot);
};
