#include "OrvanCAD/planar/PlanarTriangulation.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/planar/xDelaunay2D.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>

void TriangulatePointsXY(vtkPoints *points, vtkPolyData *output)
{
    if (!points || !output || points->GetNumberOfPoints() < 3)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    vtkNew<vtkPoints> floats;
    floats->SetDataTypeToFloat();
    xPolyData::CopyPoints(points, floats);
    const float *xyz = static_cast<const float *>(floats->GetVoidPointer(0));
    std::vector<double> coordinates(static_cast<size_t>(2 * n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            coordinates[static_cast<size_t>(2 * i)] = xyz[3 * i];
            coordinates[static_cast<size_t>(2 * i + 1)] = xyz[3 * i + 1];
        }
    });
    const xDelaunay2D delaunay(coordinates);
    const vtkIdType m = static_cast<vtkIdType>(delaunay.triangles.size() / 3);
    if (m < 1)
        return;
    // The triangulator's unsigned indices read as the signed ones of the mesh ids.
    mesh_targets::BuildFromTriangleIndices(floats, reinterpret_cast<const std::int64_t *>(delaunay.triangles.data()), m,
                                     output);
}

std::vector<vtkIdType> TriangulateInTrianglePlane(const vtkIdType *corners, const float *points,
                                                  const std::vector<vtkIdType> &extraIds)
{
    if (!corners || !points || extraIds.empty())
        return {};
    const float *p0 = points + 3 * corners[0], *p1 = points + 3 * corners[1], *p2 = points + 3 * corners[2];
    // The right-hand normal of (p0, p1, p2), turned onto -z so the clockwise result winds
    // like the triangle.
    const float u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const float w[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    float normal[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length != 0.0f)
        for (float &v : normal)
            v /= length;
    const float centre[3] = {(p0[0] + p1[0] + p2[0]) / 3.0f, (p0[1] + p1[1] + p2[1]) / 3.0f,
                             (p0[2] + p1[2] + p2[2]) / 3.0f};
    vtkNew<vtkTransform> frame;
    const float down[3] = {0.0f, 0.0f, -1.0f};
    RotateTransformFromToF(normal, down, frame);
    frame->PreMultiply();
    frame->Translate(-centre[0], -centre[1], -centre[2]);
    frame->Update();

    std::vector<vtkIdType> ids;
    ids.reserve(3 + extraIds.size());
    std::vector<double> coordinates;
    coordinates.reserve(2 * (3 + extraIds.size()));
    const auto add = [&](vtkIdType id) {
        float local[3];
        frame->TransformPoint(points + 3 * id, local);
        coordinates.push_back(local[0]);
        coordinates.push_back(local[1]);
        ids.push_back(id);
    };
    for (int k = 0; k < 3; ++k)
        add(corners[k]);
    for (vtkIdType id : extraIds)
        add(id);
    const xDelaunay2D delaunay(coordinates);
    std::vector<vtkIdType> result;
    result.reserve(delaunay.triangles.size());
    for (std::uint64_t index : delaunay.triangles)
        result.push_back(ids[static_cast<size_t>(index)]);
    return result;
}
