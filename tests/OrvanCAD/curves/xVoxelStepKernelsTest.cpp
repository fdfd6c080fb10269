#include "OrvanCAD/curves/xVoxelStepKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Volume {
    int dims[3];
    int strides[3];
    std::vector<float> input, output;
    std::vector<unsigned char> mask;
    Volume(int nx, int ny, int nz, float value)
        : dims{nx, ny, nz}, strides{1, nx, nx * ny}, input(size_t(nx) * ny * nz, value), output(input.size(), 1000.0f),
          mask(input.size(), 1)
    {}
    vtkIdType Index(int x, int y, int z) const { return x + dims[0] * (y + vtkIdType(dims[1]) * z); }
    float Step(int x, int y, int z)
    {
        ApplySmoothStep(Index(x, y, z), output.data(), input.data(), mask.data(), strides, dims);
        return output[Index(x, y, z)];
    }
};

TEST(SmoothStep, LowersInteriorMaskedVoxelsToTheWindowMean)
{
    Volume v(8, 8, 8, 5.0f);
    EXPECT_FLOAT_EQ(v.Step(3, 4, 4), 5.0f);
    v.output[v.Index(4, 4, 4)] = 2.0f;
    EXPECT_EQ(v.Step(4, 4, 4), 2.0f); // only ever lowers
    EXPECT_EQ(v.Step(0, 4, 4), 1000.0f);
    EXPECT_EQ(v.Step(4, 7, 4), 1000.0f);
    v.mask[v.Index(5, 5, 5)] = 0;
    EXPECT_EQ(v.Step(5, 5, 5), 1000.0f);
}

TEST(SmoothStep, TheWindowReachesThreeDownAndTwoUp)
{
    // A spike three voxels above x = nx - 3 is never read; three voxels below x = 3 is.
    Volume up(9, 7, 7, 0.0f);
    up.input[up.Index(8, 3, 3)] = 1000.0f;
    EXPECT_EQ(up.Step(5, 3, 3), 0.0f);
    up.input[up.Index(7, 3, 3)] = 1000.0f;
    up.output[up.Index(5, 3, 3)] = 1000.0f;
    EXPECT_GT(up.Step(5, 3, 3), 0.0f);

    Volume down(9, 7, 7, 0.0f);
    down.input[down.Index(0, 3, 3)] = 1000.0f;
    EXPECT_GT(down.Step(3, 3, 3), 0.0f);
}

TEST(SignByCrossingParity, OddRunningSumsNegateWhenAsked)
{
    // Two lines of five samples stored along x with stride 1, lines 5 apart.
    const std::vector<int> crossings{0, 1, 0, 1, 0, 0, -1, 0, 2, 0}; // a negative sum never negates
    const std::vector<float> distances{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<float> out(10);
    SignByCrossingParity<float>(0, 2, 2, 5, 1, 5, 10, crossings.data(), distances.data(), out.data(), true);
    EXPECT_EQ(out, (std::vector<float>{1, -2, -3, 4, 5, 6, 7, 8, -9, -10}));
    SignByCrossingParity<float>(0, 2, 2, 5, 1, 5, 10, crossings.data(), distances.data(), out.data(), false);
    EXPECT_EQ(out, distances);
    std::vector<short> truncated(5);
    const std::vector<float> fractional{1.9f, -2.9f, 3.5f, 4, 5};
    SignByCrossingParity<short>(0, 1, 1, 5, 1, 5, 5, crossings.data(), fractional.data(), truncated.data(), true);
    EXPECT_EQ(truncated, (std::vector<short>{1, 2, -3, 4, 5}));
}

} // namespace
