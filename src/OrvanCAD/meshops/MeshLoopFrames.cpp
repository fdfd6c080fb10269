#include "OrvanCAD/meshops/MeshLoopFrames.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshops/MeshBorders.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

namespace {
namespace loop_frames_detail {

void NormaliseFrame(float *v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l != 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

} // namespace loop_frames_detail
} // namespace

using namespace loop_frames_detail;

void ComputeLoopFrames(vtkPolyData *mesh, vtkPolyData *loop, vtkIdList *vertexIds, std::vector<float> &tangents,
                       std::vector<float> &normals, bool smoothNormals)
{
    if (!xPolyData::HasPolys(mesh) || !loop || !loop->GetPoints() || loop->GetNumberOfPoints() < 1)
        return;
    vtkSmartPointer<vtkIdList> ids = vertexIds;
    if (!ids) {
        ids = vtkSmartPointer<vtkIdList>::New();
        ids->SetNumberOfIds(loop->GetNumberOfPoints());
        FindClosestVertexIdsToBuffer(mesh, loop->GetPoints(), ids->GetPointer(0));
    }
    const vtkIdType n = ids->GetNumberOfIds(), P = mesh->GetNumberOfPoints();
    for (vtkIdType i = 0; i < n; ++i)
        if (ids->GetId(i) < 0 || ids->GetId(i) >= P)
            return; // ids that are no mesh vertices give no frames
    xPointCellLinks links;
    links.Build(mesh);
    xPolyData::ComputeNormalsWithLinks(mesh, &links, false);
    if (smoothNormals) {
        xRingLists rings;
        xResizeToPointCount(rings, mesh);
        ComputePointRings(rings, mesh, &links, 3);
        SmoothWithRings(mesh, xSmoothingContext{&links, &rings, nullptr}, false, true, false, 5, {});
    }
    if (RunsWithMesh(mesh, ids, links)) {
        if (n > 2)
            std::reverse(ids->GetPointer(1), ids->GetPointer(0) + n);
        xPolyData::ReversePolyline(loop->GetPoints(), true);
        loop->Modified();
    }
    const float *pts = xPolyData::GetPointsPointer(mesh);
    const float *vertexNormals = xPolyData::GetPointNormalsPointer(mesh);
    if (!pts || !vertexNormals)
        return;
    tangents.assign(static_cast<size_t>(3 * n), 0.0f);
    normals.assign(static_cast<size_t>(3 * n), 0.0f);
    for (vtkIdType i = 0; i < n; ++i) {
        const vtkIdType a = ids->GetId(i), p = ids->GetId(i == 0 ? n - 1 : i - 1), q = ids->GetId(i + 1 == n ? 0 : i + 1);
        float *T = tangents.data() + 3 * i, *N = normals.data() + 3 * i;
        for (int k = 0; k < 3; ++k)
            T[k] = (pts[3 * q + k] - pts[3 * a + k]) + (pts[3 * a + k] - pts[3 * p + k]);
        NormaliseFrame(T);
        const float *M = vertexNormals + 3 * a;
        const float along = M[0] * T[0] + M[1] * T[1] + M[2] * T[2];
        for (int k = 0; k < 3; ++k)
            N[k] = M[k] - along * T[k];
        NormaliseFrame(N);
    }
    xPolyData::SmoothPointArray(tangents.data(), n, 5, 10, false, false);
    xPolyData::SmoothPointArray(normals.data(), n, 5, 10, false, false);
    for (vtkIdType i = 0; i < n; ++i) {
        NormaliseFrame(tangents.data() + 3 * i);
        NormaliseFrame(normals.data() + 3 * i);
    }
}
