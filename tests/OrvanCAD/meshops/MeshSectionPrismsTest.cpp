#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshSectionPrisms.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

using namespace triangle_meshes;

namespace {

TEST(SectionPrisms, TheSectionNearTheVolumeEndBecomesAClosedPrismAlongX)
{
    vtkNew<vtkImageData> volume;
    volume->SetOrigin(0, -5, -5);
    volume->SetSpacing(1, 1, 1);
    volume->SetDimensions(13, 11, 11); // x up to 12: the plane lies at x = 9
    auto bar = Box(0, -2, -2, 10, 2, 2);
    vtkNew<vtkPolyData> target;
    AddSectionPrismsAtVolumeEnd(xSectionPrismSettings{0.01f, 20.0f}, volume, bar, target, 0.0f);
    ASSERT_GT(target->GetNumberOfPolys(), 0);
    const double *b = target->GetBounds();
    EXPECT_NEAR(b[0], 9.0, 1e-4);
    EXPECT_NEAR(b[1], 29.0, 1e-4);
    EXPECT_NEAR(b[3] - b[2], 4.0, 0.05);
    EXPECT_FALSE(HasBoundary(target)); // walls and both caps close it
    vtkNew<vtkPolyData> outward;
    OrientMeshTriangles(target, outward, true);
    EXPECT_EQ(xTriangleCells(outward->GetPolys()).Data()[0], xTriangleCells(target->GetPolys()).Data()[0]);
    EXPECT_EQ(xTriangleCells(outward->GetPolys()).Data()[1], xTriangleCells(target->GetPolys()).Data()[1]);
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(target);
    mass->Update();
    EXPECT_NEAR(mass->GetVolume(), 4.02 * 4.02 * 20.0, 3.0);

    // With a margin the plane moves inwards; a mesh the plane misses adds nothing.
    vtkNew<vtkPolyData> second;
    AddSectionPrismsAtVolumeEnd(xSectionPrismSettings{0.01f, 20.0f}, volume, bar, second, 2.0f);
    EXPECT_NEAR(second->GetBounds()[0], 7.0, 1e-4);
    auto shortBar = Box(0, -2, -2, 5, 2, 2);
    vtkNew<vtkPolyData> untouched;
    AddSectionPrismsAtVolumeEnd(xSectionPrismSettings{}, volume, shortBar, untouched, 0.0f);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

} // namespace
