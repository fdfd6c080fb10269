#include "OrvanCAD/geodesic/crest/SvdSolve.h"

#include "OrvanCAD/geodesic/xGeodesicDiagnostics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
namespace svd_detail {

// |magnitude| with the sign of sign.
double WithSign(double magnitude, double sign)
{
    return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// Plane rotation of columns p and q of the rows 1..rows of m: (x, y) -> (x c + y s, y c - x s).
void RotateColumns(double **m, int rows, int p, int q, double c, double s)
{
    for (int r = 1; r <= rows; ++r) {
        const double x = m[r][p], y = m[r][q];
        m[r][p] = x * c + y * s;
        m[r][q] = y * c - x * s;
    }
}

} // namespace svd_detail
} // namespace

double SvdSolve::Hypot(double a, double b)
{
    const double absA = std::fabs(a), absB = std::fabs(b);
    if (absA > absB) {
        const double r = absB / absA;
        return absA * std::sqrt(1.0 + r * r);
    }
    if (absB == 0.0)
        return 0.0;
    const double r = absA / absB;
    return absB * std::sqrt(1.0 + r * r);
}

void SvdSolve::svdcmp(double **a, int m, int n, double w[], double **v)
{
    using namespace svd_detail;
    if (n < 1 || m < 1)
        return;
    std::vector<double> e(static_cast<size_t>(n) + 1, 0.0); // super-diagonal
    double g = 0.0, scale = 0.0, norm = 0.0;
    int l = 1;

    // Householder reduction to bidiagonal form.
    for (int i = 1; i <= n; ++i) {
        l = i + 1;
        e[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        if (i <= m) {
            for (int k = i; k <= m; ++k)
                scale += std::fabs(a[k][i]);
            if (scale != 0.0) {
                for (int k = i; k <= m; ++k) {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                const double f = a[i][i];
                g = -WithSign(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][i] = f - g;
                for (int j = l; j <= n; ++j) {
                    double dot = 0.0;
                    for (int k = i; k <= m; ++k)
                        dot += a[k][i] * a[k][j];
                    const double factor = dot / h;
                    for (int k = i; k <= m; ++k)
                        a[k][j] += factor * a[k][i];
                }
                for (int k = i; k <= m; ++k)
                    a[k][i] *= scale;
            }
        }
        w[i] = scale * g;
        g = scale = s = 0.0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k)
                scale += std::fabs(a[i][k]);
            if (scale != 0.0) {
                for (int k = l; k <= n; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                const double f = a[i][l];
                g = -WithSign(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][l] = f - g;
                for (int k = l; k <= n; ++k)
                    e[k] = a[i][k] / h;
                for (int j = l; j <= m; ++j) {
                    double dot = 0.0;
                    for (int k = l; k <= n; ++k)
                        dot += a[j][k] * a[i][k];
                    for (int k = l; k <= n; ++k)
                        a[j][k] += dot * e[k];
                }
                for (int k = l; k <= n; ++k)
                    a[i][k] *= scale;
            }
        }
        norm = std::max(norm, std::fabs(w[i]) + std::fabs(e[i]));
    }

    // Right-hand transformations into v.
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (g != 0.0) {
                for (int j = l; j <= n; ++j)
                    v[j][i] = (a[i][j] / a[i][l]) / g; // two divisions avoid underflow
                for (int j = l; j <= n; ++j) {
                    double dot = 0.0;
                    for (int k = l; k <= n; ++k)
                        dot += a[i][k] * v[k][j];
                    for (int k = l; k <= n; ++k)
                        v[k][j] += dot * v[k][i];
                }
            }
            for (int j = l; j <= n; ++j)
                v[i][j] = v[j][i] = 0.0;
        }
        v[i][i] = 1.0;
        g = e[i];
        l = i;
    }

    // Left-hand transformations into a.
    for (int i = std::min(m, n); i >= 1; --i) {
        l = i + 1;
        g = w[i];
        for (int j = l; j <= n; ++j)
            a[i][j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j <= n; ++j) {
                double dot = 0.0;
                for (int k = l; k <= m; ++k)
                    dot += a[k][i] * a[k][j];
                const double factor = (dot / a[i][i]) * g;
                for (int k = i; k <= m; ++k)
                    a[k][j] += factor * a[k][i];
            }
            for (int j = i; j <= m; ++j)
                a[j][i] *= g;
        } else {
            for (int j = i; j <= m; ++j)
                a[j][i] = 0.0;
        }
        ++a[i][i];
    }

    // Diagonalisation of the bidiagonal form, last singular value first.
    for (int k = n; k >= 1; --k) {
        for (int iteration = 1; iteration <= 30; ++iteration) {
            bool cancel = true;
            int split = k;
            for (split = k; split >= 1; --split) {
                // e[1] is always 0, so the test ends at split = 1 at the latest.
                if (std::fabs(e[split]) + norm == norm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[split - 1]) + norm == norm)
                    break;
            }
            if (cancel) {
                // w[split - 1] vanished: cancel e[split].
                const int before = split - 1;
                double c = 0.0, s = 1.0;
                for (int i = split; i <= k; ++i) {
                    const double f = s * e[i];
                    e[i] = c * e[i];
                    if (std::fabs(f) + norm == norm)
                        break;
                    const double gi = w[i];
                    double h = Hypot(f, gi);
                    w[i] = h;
                    h = 1.0 / h;
                    c = gi * h;
                    s = -f * h;
                    RotateColumns(a, m, before, i, c, s);
                }
            }
            double z = w[k];
            if (split == k) {
                if (z < 0.0) {
                    w[k] = -z;
                    for (int j = 1; j <= n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            if (iteration == 30)
                ReportGeodesicDiagnostic("no convergence in 30 svdcmp iterations");
            // Shift from the trailing 2 x 2 minor.
            double x = w[split];
            const int last = k - 1;
            double y = w[last];
            double gg = e[last];
            double h = e[k];
            double f = ((y - z) * (y + z) + (gg - h) * (gg + h)) / (2.0 * h * y);
            gg = Hypot(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + WithSign(gg, f))) - h)) / x;
            // Next QR transformation.
            double c = 1.0, s = 1.0;
            for (int j = split; j <= last; ++j) {
                const int i = j + 1;
                gg = e[i];
                y = w[i];
                h = s * gg;
                gg = c * gg;
                z = Hypot(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + gg * s;
                gg = gg * c - x * s;
                h = y * s;
                y *= c;
                RotateColumns(v, n, j, i, c, s);
                z = Hypot(f, h);
                w[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * gg + s * y;
                x = c * y - s * gg;
                RotateColumns(a, m, j, i, c, s);
            }
            e[split] = 0.0;
            e[k] = f;
            w[k] = x;
        }
    }
}

void SvdSolve::BackSubstitute(double **u, double w[], double **v, int m, int n, double b[], double x[])
{
    std::vector<double> t(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
    for (int j = 1; j <= n; ++j) {
        if (w[j] == 0.0)
            continue;
        double s = 0.0;
        for (int i = 1; i <= m; ++i)
            s += u[i][j] * b[i];
        t[j] = s / w[j];
    }
    for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k)
            s += v[j][k] * t[k];
        x[j] = s;
    }
}

void Eigens::jacobi(double **a, int n, double d[], double **v, int *nrot)
{
    for (int p = 1; p <= n; ++p)
        for (int q = 1; q <= n; ++q)
            v[p][q] = p == q ? 1.0 : 0.0;
    std::vector<double> b(static_cast<size_t>(std::max(n, 0)) + 1), z(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
    for (int p = 1; p <= n; ++p)
        b[p] = d[p] = a[p][p];
    *nrot = 0;
    if (n <= 1)
        return;
    // (x, y) -> (x - s (y + x tau), y + s (x - y tau))
    auto rotate = [](double &x, double &y, double s, double tau) {
        const double gx = x, hy = y;
        x = gx - s * (hy + gx * tau);
        y = hy + s * (gx - hy * tau);
    };
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sm = 0.0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q)
                sm += std::fabs(a[p][q]);
        if (sm == 0.0)
            return;
        const double threshold = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
        for (int p = 1; p < n; ++p) {
            for (int q = p + 1; q <= n; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0;
                    continue;
                }
                if (!(std::fabs(a[p][q]) > threshold)) // also for non-numbers
                    continue;
                double h = d[q] - d[p];
                double t;
                if (std::fabs(h) + g == std::fabs(h)) {
                    t = a[p][q] / h;
                } else {
                    const double theta = 0.5 * h / a[p][q];
                    t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(1 + t * t), s = t * c, tau = s / (1.0 + c);
                h = t * a[p][q];
                z[p] -= h;
                z[q] += h;
                d[p] -= h;
                d[q] += h;
                a[p][q] = 0.0;
                for (int j = 1; j < p; ++j)
                    rotate(a[j][p], a[j][q], s, tau);
                for (int j = p + 1; j < q; ++j)
                    rotate(a[p][j], a[j][q], s, tau);
                for (int j = q + 1; j <= n; ++j)
                    rotate(a[p][j], a[q][j], s, tau);
                for (int j = 1; j <= n; ++j)
                    rotate(v[j][p], v[j][q], s, tau);
                ++*nrot;
            }
        }
        for (int p = 1; p <= n; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
    ReportGeodesicDiagnostic("Too many iterations in routine jacobi");
}
