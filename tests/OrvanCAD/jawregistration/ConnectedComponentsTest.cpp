#include "OrvanCAD/jawregistration/ConnectedComponents.h"

#include <gtest/gtest.h>

#include <itkConnectedComponentImageFilter.h>
#include <itkImage.h>
#include <itkRelabelComponentImageFilter.h>

#include <algorithm>
#include <random>

namespace {

std::vector<size_t> Sizes(const std::vector<VoxelRegion> &regions)
{
    std::vector<size_t> sizes;
    for (const auto &r : regions)
        sizes.push_back(r.size());
    return sizes;
}

TEST(ConnectedComponentsTest, FaceNeighboursOnlyAndOrderedBySize)
{
    auto volume = std::make_shared<Images3D_S>(4, 5, 6, short(0));
    // 3 voxels in a row touching the border, a lone voxel, two voxels, and a diagonal
    // neighbour of the lone one (edge contact only: separate), negative values are background.
    volume->At(0, 0, 0) = 5;
    volume->At(0, 0, 1) = 1;
    volume->At(0, 0, 2) = 7;
    volume->At(2, 2, 2) = 3;
    volume->At(3, 3, 2) = 2; // diagonal in x and y
    volume->At(3, 4, 5) = 1;
    volume->At(3, 3, 5) = 1;
    volume->At(1, 4, 5) = -9;
    const std::vector<short> before(volume->slices[2]->data.get(), volume->slices[2]->data.get() + 20);

    const std::vector<VoxelRegion> regions = ConnectedComponents(volume);
    EXPECT_EQ(Sizes(regions), (std::vector<size_t>{1, 1, 2, 3}));
    const VoxelRegion &row = regions.back();
    EXPECT_EQ(row[0].z, 0);
    EXPECT_EQ(row[2].z, 2);
    EXPECT_EQ(std::vector<short>(volume->slices[2]->data.get(), volume->slices[2]->data.get() + 20), before);

    EXPECT_TRUE(ConnectedComponents(std::make_shared<Images3D_S>(3, 3, 3, short(0))).empty());
    EXPECT_TRUE(ConnectedComponents(std::make_shared<Images3D_S>(3, 3, 3, short(-4))).empty());
    auto single = std::make_shared<Images3D_S>(1, 1, 1, short(1));
    ASSERT_EQ(ConnectedComponents(single).size(), 1u);
}

TEST(ConnectedComponentsTest, SameRegionSizesAsItkFaceConnectedLabels)
{
    const int nx = 30, ny = 25, nz = 20;
    auto volume = std::make_shared<Images3D_S>(nx, ny, nz, short(0));
    using Image = itk::Image<short, 3>;
    auto image = Image::New();
    Image::RegionType region;
    region.SetSize({{static_cast<itk::SizeValueType>(nx), static_cast<itk::SizeValueType>(ny),
                     static_cast<itk::SizeValueType>(nz)}});
    image->SetRegions(region);
    image->Allocate(true);
    std::mt19937 rng(11);
    std::bernoulli_distribution on(0.3);
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z)
                if (on(rng)) {
                    volume->At(x, y, z) = 1;
                    image->SetPixel({{x, y, z}}, 1);
                }
    using Labels = itk::Image<unsigned int, 3>;
    auto components = itk::ConnectedComponentImageFilter<Image, Labels>::New();
    components->SetInput(image);
    components->FullyConnectedOff();
    auto relabel = itk::RelabelComponentImageFilter<Labels, Labels>::New();
    relabel->SetInput(components->GetOutput());
    relabel->Update();
    std::vector<size_t> itkSizes;
    for (auto n : relabel->GetSizeOfObjectsInPixels())
        itkSizes.push_back(static_cast<size_t>(n));
    std::sort(itkSizes.begin(), itkSizes.end());

    const std::vector<VoxelRegion> regions = ConnectedComponents(volume);
    EXPECT_GT(regions.size(), 100u);
    EXPECT_EQ(Sizes(regions), itkSizes);
}

} // namespace
