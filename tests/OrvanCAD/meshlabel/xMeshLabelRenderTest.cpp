// Renders a label's actor off screen and reads the pixels back.
#include "MeshLabelFixture.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <array>

using namespace mesh_label_test;

namespace {

// The colour at the centre of a 64 x 64 rendering of the label seen from +z.
std::array<int, 3> CentrePixel(xMeshLabel &label)
{
    vtkNew<vtkRenderer> renderer;
    renderer->AddActor(label.GetActor());
    renderer->SetBackground(0, 0, 0);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(64, 64);
    window->AddRenderer(renderer);
    renderer->ResetCamera();
    window->Render();
    vtkNew<vtkUnsignedCharArray> pixels;
    window->GetPixelData(32, 32, 32, 32, 0, pixels);
    return {pixels->GetValue(0), pixels->GetValue(1), pixels->GetValue(2)};
}

} // namespace

TEST(xMeshLabelRenderTest, ContactColoursAndTextureReachThePixels)
{
    xMeshLabel label(QStringLiteral("Plate"), 0, 1, Grid(4));
    label.SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    vtkNew<vtkDoubleArray> distance;
    distance->SetName("Distance");
    distance->SetNumberOfTuples(label.GetNumberOfPoints());
    distance->FillValue(-2.0); // deeper than the contact range: red
    label.GetMesh()->GetPointData()->SetScalars(distance);

    label.SetComputeContacts(true);
    std::array<int, 3> pixel = CentrePixel(label);
    EXPECT_GT(pixel[0], 120);
    EXPECT_LT(pixel[1], 60);
    EXPECT_LT(pixel[2], 60);

    label.SetComputeContacts(false); // the distances are zeroed and the own colour shows
    EXPECT_EQ(distance->GetValue(0), 0.0);
    pixel = CentrePixel(label);
    EXPECT_LT(pixel[0], 60);
    EXPECT_GT(pixel[2], 120);

    vtkNew<vtkImageData> image;
    image->SetDimensions(2, 2, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto *texels = static_cast<unsigned char *>(image->GetScalarPointer());
    for (int i = 0; i < 4; ++i) { // green
        texels[3 * i] = 0;
        texels[3 * i + 1] = 255;
        texels[3 * i + 2] = 0;
    }
    vtkNew<vtkFloatArray> coords;
    coords->SetNumberOfComponents(2);
    coords->SetNumberOfTuples(label.GetNumberOfPoints());
    coords->FillValue(0.5f);
    label.SetTexture(coords, image);
    ASSERT_TRUE(label.HasTexture());
    pixel = CentrePixel(label);
    EXPECT_LT(pixel[0], 60);
    EXPECT_GT(pixel[1], 120);
    EXPECT_LT(pixel[2], 60);

    label.ClearTexture();
    pixel = CentrePixel(label);
    EXPECT_GT(pixel[2], 120);
}
