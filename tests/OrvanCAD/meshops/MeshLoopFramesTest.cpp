#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshLoopFrames.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>

using namespace triangle_meshes;

namespace {

TEST(LoopFrames, BorderLoopIsTurnedAgainstTheMeshAndFramesAreUnitAndOrthogonal)
{
    auto grid = Grid(8);
    const auto loops = FindBoundaryVertexLoops(grid);
    ASSERT_EQ(loops.size(), 1u);
    vtkNew<vtkPolyData> loop;
    vtkNew<vtkPoints> points;
    vtkNew<vtkIdList> ids;
    for (size_t i = 0; i + 1 < loops.front().size(); ++i) {
        points->InsertNextPoint(grid->GetPoint(loops.front()[i]));
        ids->InsertNextId(loops.front()[i]);
    }
    loop->SetPoints(points);
    const vtkIdType second = ids->GetId(1);
    std::vector<float> tangents, normals;
    ComputeLoopFrames(grid, loop, ids, tangents, normals, true);
    ASSERT_EQ(tangents.size(), 3 * static_cast<size_t>(ids->GetNumberOfIds()));
    // The boundary loop ran with the mesh: reversed, its first point kept.
    EXPECT_EQ(ids->GetId(0), loops.front()[0]);
    EXPECT_EQ(ids->GetId(ids->GetNumberOfIds() - 1), second);
    for (size_t i = 0; i < tangents.size(); i += 3) {
        const float *t = tangents.data() + i, *n = normals.data() + i;
        EXPECT_NEAR(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1.0, 1e-5);
        EXPECT_NEAR(n[2], 1.0, 1e-4); // a flat grid: the normal is +z
        EXPECT_NEAR(t[0] * n[0] + t[1] * n[1] + t[2] * n[2], 0.0, 1e-3);
    }
    // Running against the mesh already: left in its order.
    std::vector<float> again, againNormals;
    ComputeLoopFrames(grid, loop, ids, again, againNormals, false);
    EXPECT_EQ(ids->GetId(ids->GetNumberOfIds() - 1), second);
}

} // namespace
