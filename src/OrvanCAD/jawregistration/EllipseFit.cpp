#include "OrvanCAD/jawregistration/EllipseFit.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPoints2D.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <vector>

bool FitEllipse(EllipseFit &fit, vtkPoints2D *points)
{
    if (!points || points->GetNumberOfPoints() < 5)
        return false;
    const vtkIdType n = points->GetNumberOfPoints();
    double mx = 0, my = 0;
    for (vtkIdType i = 0; i < n; ++i) {
        double p[2];
        points->GetPoint(i, p);
        mx += p[0];
        my += p[1];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double M[5][5] = {}, v[5] = {};
    for (vtkIdType i = 0; i < n; ++i) {
        double p[2];
        points->GetPoint(i, p);
        const double x = p[0] - mx, y = p[1] - my;
        const double row[5] = {x * x, x * y, y * y, x, y};
        for (int a = 0; a < 5; ++a) {
            v[a] += row[a];
            for (int b = 0; b < 5; ++b)
                M[a][b] += row[a] * row[b];
        }
    }
    double *xt[5], *yt[5], *mt[5], c[5][1] = {}, vv[5][1];
    for (int a = 0; a < 5; ++a) {
        xt[a] = M[a];
        vv[a][0] = v[a];
        yt[a] = vv[a];
        mt[a] = c[a];
    }
    if (!vtkMath::SolveLeastSquares(5, xt, 5, yt, 1, mt, 1))
        return false;
    const double A = c[0][0], B = c[1][0], C = c[2][0], D = c[3][0], E = c[4][0];
    double G = 1, F = 0, Ap = A, Cp = C, Dp = D, Ep = E, mxp = mx, myp = my;
    if (std::min(std::fabs(B / C), std::fabs(B / A)) > fit.Tolerance) {
        const double phi = std::atan(B / (C - A)) / 2;
        fit.Angle = static_cast<float>(phi);
        G = std::cos(phi);
        F = std::sin(phi);
        Dp = D * G - E * F;
        Ep = E * G + D * F;
        mxp = mx * G - my * F;
        myp = my * G + mx * F;
        Ap = A * G * G - B * G * F + C * F * F;
        Cp = A * F * F + B * G * F + C * G * G;
    }
    if (!(Ap * Cp > 0))
        return false;
    if (Ap < 0) {
        Ap = -Ap;
        Cp = -Cp;
        Dp = -Dp;
        Ep = -Ep;
    }
    const double rcx = mxp - Dp / (2 * Ap), rcy = myp - Ep / (2 * Cp);
    const double J = Dp * Dp / (4 * Ap) + 1 + Ep * Ep / (4 * Cp);
    const double a = std::sqrt(J / Ap), b = std::sqrt(J / Cp);
    if (!(std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0))
        return false;
    fit.RotatedCenterX = static_cast<float>(rcx);
    fit.RotatedCenterY = static_cast<float>(rcy);
    fit.SemiAxisA = static_cast<float>(a);
    fit.SemiAxisB = static_cast<float>(b);
    fit.MajorAxis = static_cast<float>(2 * std::max(a, b));
    fit.MinorAxis = static_cast<float>(2 * std::min(a, b));
    fit.CenterX = static_cast<float>(rcy * F + rcx * G);
    fit.CenterY = static_cast<float>(rcy * G - rcx * F);
    const double h = 3 * (a - b) * (a - b) / ((a + b) * (a + b));
    fit.Perimeter = static_cast<float>(vtkMath::Pi() * (a + b) * (1 + h / (10 + std::sqrt(4 - h))));
    return true;
}

void MakeTriangleMeshView(TriangleMeshView &view, vtkPolyData *mesh, void *userData)
{
    view = TriangleMeshView{};
    view.UserData = userData;
    if (!mesh)
        return;
    if (mesh->GetPolys() && mesh->GetPolys()->GetNumberOfCells() > 0) {
        const xTriangleCells cells(mesh->GetPolys());
        if (cells.IsValid()) {
            view.Triangles = cells.Data();
            view.NumberOfTriangles = static_cast<int>(cells.GetNumberOfTriangles());
        }
    }
    if (mesh->GetPoints()) {
        if (auto *f = vtkFloatArray::SafeDownCast(mesh->GetPoints()->GetData()))
            view.Points = f->GetPointer(0);
        view.NumberOfPoints = mesh->GetNumberOfPoints();
    }
}
