#include "OrvanCAD/remesh/xVolumeRemesh.h"
#include "RemeshFixtures.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

using namespace remeshtest;

namespace {

// Where the transform takes a direction (as a normal), normalised.
std::vector<double> Turned(vtkTransform *transform, const double d[3])
{
    double out[3];
    transform->TransformNormal(d, out);
    const double n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    return {out[0] / n, out[1] / n, out[2] / n};
}

void ExpectNear(const std::vector<double> &a, const std::vector<double> &b, double tolerance)
{
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << i;
}

TEST(AlignTransformToMesh, TheDirectionEndsAlongMinusXAndTheCentreAtTheOrigin)
{
    auto box = Box(1, 9, 2, 5, -1, 0); // longest along x, shortest along z
    for (const auto &direction : std::vector<std::vector<double>>{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0.2, 1, 0.1}}) {
        vtkNew<vtkTransform> transform;
        xVolumeLibrary::AlignTransformToMesh(box, transform, direction.data());
        ExpectNear(Turned(transform, direction.data()), {-1, 0, 0}, 1e-9);
        double centre[3] = {5, 3.5, -0.5}, moved[3];
        transform->TransformPoint(centre, moved);
        ExpectNear({moved[0], moved[1], moved[2]}, {0, 0, 0}, 1e-9);
    }
}

TEST(MarginsInFrame, TranslationsKeepMarginsAndTurnsWidenThem)
{
    auto cube = Box(-1, 1, -1, 1, -1, 1);
    const float ones[6] = {1, 1, 1, 1, 1, 1};
    float out[6];
    vtkNew<vtkTransform> shift;
    shift->Translate(3, -2, 7);
    xVolumeLibrary::MarginsInFrame(cube, shift, ones, out);
    for (float m : out)
        EXPECT_NEAR(m, 1.0f, 1e-5f);
    const auto before = Coordinates(cube);
    vtkNew<vtkTransform> turn;
    turn->RotateZ(45);
    xVolumeLibrary::MarginsInFrame(cube, turn, ones, out);
    EXPECT_EQ(Coordinates(cube), before);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], std::sqrt(2.0f), 1e-4f) << i;
    EXPECT_NEAR(out[4], 1.0f, 1e-5f);
    EXPECT_NEAR(out[5], 1.0f, 1e-5f);
}

TEST(VoxelizeAlongDirection, VolumeInTheTurnedFrameAndTheMeshBackBitForBit)
{
    auto mesh = Sphere(3.0, 24, 4, 5, 6);
    const auto before = Coordinates(mesh);
    const float direction[3] = {0, 0, 1}, margins[6] = {1, 1, 1, 1, 1, 1};
    vtkNew<vtkImageData> image;
    vtkNew<vtkTransform> transform;
    double result[2];
    xVolumeLibrary::VoxelizeAlongDirection(result, mesh, image, transform, direction, 0.0f, margins, 40, true, false,
                                           QString());
    EXPECT_EQ(Coordinates(mesh), before);
    // An offset of 0 is voxelised as 0.2: D = 4 S + 0.2, the sample step S being at most
    // one sample in 20 above the grid's spacing.
    const double step = (result[1] - 0.2) / 4, h = image->GetSpacing()[0];
    EXPECT_GE(step, h - 1e-12);
    EXPECT_LE(step, 1.05 * h);
    // The returned transform takes the grid back to the world: the grid centre maps onto
    // the sphere's centre, and the grid's -x onto the direction.
    double grid[6], centre[3], world[3];
    image->GetBounds(grid);
    for (int a = 0; a < 3; ++a)
        centre[a] = 0.5 * (grid[2 * a] + grid[2 * a + 1]);
    transform->TransformPoint(centre, world);
    ExpectNear({world[0], world[1], world[2]}, {4, 5, 6}, 0.5);
    const double minusX[3] = {-1, 0, 0};
    ExpectNear(Turned(transform, minusX), {0, 0, 1}, 1e-6);

    // The sized twin takes its count from the voxel size in the frame.
    vtkNew<vtkImageData> sized;
    vtkNew<vtkTransform> sizedTransform;
    xVolumeLibrary::VoxelizeAlongDirectionSized(result, mesh, sized, sizedTransform, direction, 0.5f, margins, 0.25f,
                                                true, true, QString());
    EXPECT_EQ(Coordinates(mesh), before);
    // The sphere's longest side (6) at 0.25 gives 24 samples along the grid's longest side.
    const int *dims = sized->GetDimensions();
    const int longest = std::max({dims[0], dims[1], dims[2]});
    EXPECT_TRUE(longest == 24 || longest == 25) << longest;
}

} // namespace
