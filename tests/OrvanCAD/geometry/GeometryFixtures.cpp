#include "GeometryFixtures.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCleanPolyData.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <cstring>

namespace geometry_fixtures {

vtkSmartPointer<vtkPolyData> LPrism(float h)
{
    const float outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<float> xyz;
    for (float z : {0.0f, h})
        for (const auto &p : outline)
            xyz.insert(xyz.end(), {p[0], p[1], z});
    std::vector<vtkIdType> tris;
    // fans from the reflex corner 3: counter-clockwise on top (+z), reversed below
    const vtkIdType fan[4][3] = {{3, 4, 5}, {3, 5, 0}, {3, 0, 1}, {3, 1, 2}};
    for (const auto &f : fan) {
        tris.insert(tris.end(), {f[0] + 6, f[1] + 6, f[2] + 6});
        tris.insert(tris.end(), {f[0], f[2], f[1]});
    }
    for (vtkIdType i = 0; i < 6; ++i) {
        const vtkIdType j = (i + 1) % 6;
        tris.insert(tris.end(), {i, j, j + 6, i, j + 6, i + 6});
    }
    return MakeMesh(xyz, tris);
}

vtkSmartPointer<vtkPolyData> SharpWedge()
{
    const std::vector<float> xyz = {0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 1, 0, 1, 1};
    std::vector<vtkIdType> tris = {0, 2, 1, 3, 4, 5};
    for (vtkIdType i = 0; i < 3; ++i) {
        const vtkIdType j = (i + 1) % 3;
        tris.insert(tris.end(), {i, j, j + 3, i, j + 3, i + 3});
    }
    return MakeMesh(xyz, tris);
}

double ClosestPointOnTriangle(const double p[3], const double a[3], const double b[3], const double c[3],
                              double closest[3])
{
    // Ericson, Real-Time Collision Detection, 5.1.5
    double ab[3], ac[3], ap[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ac[k] = c[k] - a[k];
        ap[k] = p[k] - a[k];
    }
    auto set = [&](double u, double v, double w) {
        for (int k = 0; k < 3; ++k)
            closest[k] = u * a[k] + v * b[k] + w * c[k];
    };
    const double d1 = vtkMath::Dot(ab, ap), d2 = vtkMath::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        set(1, 0, 0);
    } else {
        double bp[3], cp[3];
        for (int k = 0; k < 3; ++k) {
            bp[k] = p[k] - b[k];
            cp[k] = p[k] - c[k];
        }
        const double d3 = vtkMath::Dot(ab, bp), d4 = vtkMath::Dot(ac, bp);
        const double d5 = vtkMath::Dot(ab, cp), d6 = vtkMath::Dot(ac, cp);
        const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        if (d3 >= 0 && d4 <= d3)
            set(0, 1, 0);
        else if (vc <= 0 && d1 >= 0 && d3 <= 0)
            set(1 - d1 / (d1 - d3), d1 / (d1 - d3), 0);
        else if (d6 >= 0 && d5 <= d6)
            set(0, 0, 1);
        else if (vb <= 0 && d2 >= 0 && d6 <= 0)
            set(1 - d2 / (d2 - d6), 0, d2 / (d2 - d6));
        else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
            const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
            set(0, 1 - w, w);
        } else {
            const double denom = 1.0 / (va + vb + vc);
            const double v = vb * denom, w = vc * denom;
            set(1 - v - w, v, w);
        }
    }
    return vtkMath::Distance2BetweenPoints(p, closest);
}

double WindingNumber(vtkPolyData *mesh, const double p[3])
{
    xTriangleCells tris(mesh->GetPolys());
    double total = 0.0;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        double a[3], b[3], c[3];
        mesh->GetPoint(tris[t][0], a);
        mesh->GetPoint(tris[t][1], b);
        mesh->GetPoint(tris[t][2], c);
        for (int k = 0; k < 3; ++k) {
            a[k] -= p[k];
            b[k] -= p[k];
            c[k] -= p[k];
        }
        const double la = vtkMath::Norm(a), lb = vtkMath::Norm(b), lc = vtkMath::Norm(c);
        double bc[3];
        vtkMath::Cross(b, c, bc);
        const double numerator = vtkMath::Dot(a, bc);
        const double denominator =
            la * lb * lc + vtkMath::Dot(a, b) * lc + vtkMath::Dot(b, c) * la + vtkMath::Dot(c, a) * lb;
        total += 2.0 * std::atan2(numerator, denominator);
    }
    return total / (4.0 * vtkMath::Pi());
}

} // namespace geometry_fixtures
