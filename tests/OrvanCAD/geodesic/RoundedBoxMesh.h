// A box [-s, s]^3 with its edges rounded to radius r, m grid steps per half face side,
// with its exact normals: outward, or (inward set) seen from within, the normals and the
// triangles facing into the box, so that its twelve edges are concave creases.
#pragma once

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace crest_test {

inline vtkSmartPointer<vtkPolyData> RoundedBoxMesh(int m, double s, double r, bool inward)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    auto normals = vtkSmartPointer<vtkFloatArray>::New();
    normals->SetNumberOfComponents(3);
    normals->SetName("Normals");
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    std::map<std::array<int, 3>, vtkIdType> ids;
    const double sign = inward ? -1.0 : 1.0;
    const auto point = [&](std::array<int, 3> key) {
        const auto found = ids.find(key);
        if (found != ids.end())
            return found->second;
        double q[3], c[3], d[3];
        for (int k = 0; k < 3; ++k) {
            q[k] = s * double(key[k]) / m;
            c[k] = std::clamp(q[k], -(s - r), s - r);
            d[k] = q[k] - c[k];
        }
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double n[3] = {d[0] / length, d[1] / length, d[2] / length};
        const vtkIdType id = points->InsertNextPoint(c[0] + r * n[0], c[1] + r * n[1], c[2] + r * n[2]);
        const double normal[3] = {sign * n[0], sign * n[1], sign * n[2]};
        normals->InsertNextTuple(normal);
        ids[key] = id;
        return id;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side : {-m, m}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // (a, b, c) faces along +axis: outward on the + side, inward on the - side.
            const bool flip = (side > 0) == inward;
            for (int i = -m; i < m; ++i)
                for (int j = -m; j < m; ++j) {
                    std::array<int, 3> k00{}, k10{}, k11{}, k01{};
                    for (auto *k : {&k00, &k10, &k11, &k01})
                        (*k)[axis] = side;
                    k00[u] = i, k00[v] = j;
                    k10[u] = i + 1, k10[v] = j;
                    k11[u] = i + 1, k11[v] = j + 1;
                    k01[u] = i, k01[v] = j + 1;
                    const vtkIdType a = point(k00), b = point(k10), c = point(k11), d = point(k01);
                    const vtkIdType t1[3] = {a, flip ? c : b, flip ? b : c}, t2[3] = {a, flip ? d : c, flip ? c : d};
                    polys->InsertNextCell(3, t1);
                    polys->InsertNextCell(3, t2);
                }
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    mesh->GetPointData()->SetNormals(normals);
    return mesh;
}

} // namespace crest_test
