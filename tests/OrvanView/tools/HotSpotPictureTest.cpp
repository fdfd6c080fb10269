#include "OrvanView/tools/xHotSpotPicture.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

namespace {

TEST(HotSpotPicture, TintPaintsVisiblePixelsAndCapsTheirAlphaAndTheRadiusComesFromTheBounds)
{
    vtkNew<vtkImageData> picture;
    picture->SetDimensions(33, 21, 1);
    picture->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto *pixels = static_cast<unsigned char *>(picture->GetScalarPointer());
    const unsigned char alphas[] = {200, 0, 128, 1};
    for (vtkIdType i = 0; i < picture->GetNumberOfPoints(); ++i) {
        unsigned char *p = pixels + 4 * i;
        p[0] = 10;
        p[1] = 20;
        p[2] = 30;
        p[3] = alphas[i % 4];
    }
    TintHotSpot(picture, 255, 0, 128);
    const unsigned char expected[4][4] = {{255, 0, 128, 128}, {10, 20, 30, 0}, {255, 0, 128, 128}, {255, 0, 128, 1}};
    for (vtkIdType i = 0; i < picture->GetNumberOfPoints(); ++i)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(pixels[4 * i + c], expected[i % 4][c]) << "pixel " << i << " component " << c;
    // Half the larger extent of the bounds (32 x 20 from 33 x 21 pixels).
    EXPECT_DOUBLE_EQ(HotSpotRadius(picture), 16.0);

    // An empty picture or one of another layout is left alone.
    vtkNew<vtkImageData> empty;
    TintHotSpot(empty, 1, 2, 3);
    EXPECT_EQ(HotSpotRadius(empty), 0.0);
    vtkNew<vtkImageData> grey;
    grey->SetDimensions(2, 2, 1);
    grey->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    static_cast<unsigned char *>(grey->GetScalarPointer())[0] = 7;
    TintHotSpot(grey, 255, 255, 255);
    EXPECT_EQ(static_cast<unsigned char *>(grey->GetScalarPointer())[0], 7);
}

} // namespace
