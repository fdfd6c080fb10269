#include "OrvanCAD/halfedge/HalfEdgeOperations.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xIsotropicRemeshing.h"
#include "OrvanCAD/halfedge/xMeshHoleFiller.h"
#include "OrvanCAD/halfedge/xTriMeshHoles.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xPointMasks.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/remesh/xVolumeRemesh.h"

#include <QCoreApplication>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

namespace {
namespace halfedge_ops_detail {

void WriteOut(xTriMesh &mesh, vtkPolyData *output)
{
    mesh.update_face_normals();
    mesh.update_vertex_normals();
    TriMeshToPolyData(mesh, output);
}

} // namespace halfedge_ops_detail
} // namespace

using namespace halfedge_ops_detail;

void RemeshIsotropic(vtkPolyData *input, double L, vtkPolyData *output)
{
    if (!output)
        return;
    xTriMeshFrame frame(input);
    if (frame.usable && RemeshIterations(frame.mesh, L))
        TriMeshToPolyData(frame.mesh, output);
}

void RemeshIsotropicMasked(vtkPolyData *input, double L, const unsigned char *mask, vtkPolyData *output)
{
    if (!output || !mask)
        return;
    xTriMeshFrame frame(input);
    if (!frame.usable)
        return;
    ApplyFeatureMask(frame.mesh, mask);
    if (RemeshIterations(frame.mesh, L))
        TriMeshToPolyData(frame.mesh, output);
}

void LaplaceSmoothMesh(vtkPolyData *input, int iterations, vtkPolyData *output)
{
    if (!output)
        return;
    xTriMeshFrame frame(input);
    if (!frame.usable)
        return;
    xTriMesh &mesh = frame.mesh;
    std::vector<xTriMesh::Point> original(mesh.n_vertices());
    for (int i = 0; i < iterations; ++i) {
        for (auto v : mesh.vertices())
            original[static_cast<size_t>(v.idx())] = mesh.point(v);
        for (auto v : mesh.vertices()) {
            if (mesh.is_isolated(v) || IsBoundaryVertex(mesh, v))
                continue;
            xTriMesh::Point sum(0, 0, 0);
            int valence = 0;
            for (auto w : mesh.vv_range(v)) {
                sum += original[static_cast<size_t>(w.idx())];
                ++valence;
            }
            mesh.set_point(v, sum / valence);
        }
    }
    WriteOut(mesh, output);
}

void RemeshAndSmoothMasked(vtkPolyData *input, double L, std::vector<unsigned char> &mask, vtkPolyData *output,
                           bool noTopology, bool project, int iterations, bool smooth)
{
    if (!output || !xPolyData::HasPolys(input))
        return;
    xMeshHoleFiller filler(input);
    filler.RemeshAndSmooth(L, mask, noTopology, project, iterations, smooth);
    filler.GetOutput(output);
}

void FillHolesUpToSize(vtkPolyData *input, vtkPolyData *output, int maxEdges)
{
    if (!output)
        return;
    xTriMeshFrame frame(input);
    if (!frame.usable)
        return;
    {
        xTriMeshHoles holes(frame.mesh);
        holes.FindHoles();
        for (size_t i = 0; i < holes.HoleCount(); ++i) {
            size_t edges = 0;
            double diagonal = 0, length = 0;
            holes.GetHoleInfo(static_cast<unsigned>(i), edges, diagonal, length);
            if (maxEdges >= 0 && edges <= static_cast<size_t>(maxEdges))
                holes.FillHole(static_cast<int>(i), 3);
        }
    }
    TriMeshToPolyData(frame.mesh, output);
}

void CollapseShortBoundaryEdges(vtkPolyData *input, vtkPolyData *output, double length, bool borderBand)
{
    if (!output || !xPolyData::HasPolys(input))
        return;
    if (!borderBand) {
        xMeshHoleFiller filler(input);
        filler.CollapseShortBoundaryEdges(length);
        filler.GetOutput(output);
        return;
    }
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(input, loops);
    xPointMask border;
    MarkNearestPoints(input, loops->GetPoints(), border, false);
    border.resize(static_cast<size_t>(input->GetNumberOfPoints()), 0);
    std::vector<unsigned char> locked(border.size(), 1);
    xPointCellLinks links;
    links.Build(input);
    // disjoint from the marking: each border point clears itself and its neighbours, all with 0
    vtkSMPTools::For(0, input->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
        std::vector<vtkIdType> neighbours;
        for (vtkIdType i = b; i < e; ++i) {
            if (!border[static_cast<size_t>(i)])
                continue;
            neighbours.clear();
            GetVertexNeighbors(input, &links, i, neighbours);
            __atomic_store_n(&locked[static_cast<size_t>(i)], 0, __ATOMIC_RELAXED);
            for (vtkIdType j : neighbours)
                __atomic_store_n(&locked[static_cast<size_t>(j)], 0, __ATOMIC_RELAXED);
        }
    });
    xMeshHoleFiller filler(input);
    filler.CollapseShortFreeEdges(length, locked);
    filler.GetOutput(output);
}

void VolumeOffsetSurface(vtkPolyData *mesh, float distance, vtkPolyData *output, int resolution)
{
    if (!xPolyData::HasPolys(mesh) || !output)
        return;
    vtkNew<vtkImageData> image;
    vtkNew<vtkTransform> transform;
    xVolumeLibrary::VoxelizeAligned(mesh, image, transform, distance, true, 0.0f, resolution,
                    QCoreApplication::translate("MeshAlgorithms", "Mesh Offset"));
    xVolumeLibrary::ExtractIsoSurface(image, distance, output);
    xPolyData::TransformPolyData(output, transform, false);
    xPolyData::FlipPolys(output);
}

void FillHolesMatchingLines(vtkPolyData *mesh, vtkPolyData *lines)
{
    if (!xPolyData::HasPolys(mesh) || !lines || lines->GetNumberOfLines() == 0)
        return;
    xMeshHoleFiller filler(mesh);
    filler.FindHoles();
    filler.FillHolesOfLines(lines, 5, 0.01f);
    filler.GetOutput(mesh);
}

void FillHoleMatchingLoop(vtkPolyData *mesh, vtkPoints *loop)
{
    if (!xPolyData::HasPolys(mesh) || !loop || loop->GetNumberOfPoints() == 0)
        return;
    xMeshHoleFiller filler(mesh);
    filler.FindHoles();
    filler.FillHoleOfLoop(loop, 5, 0.01f);
    filler.GetOutput(mesh);
}
