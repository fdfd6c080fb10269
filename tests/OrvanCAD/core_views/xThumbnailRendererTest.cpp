#include "OrvanCAD/core/xThumbnailRenderer.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

namespace {

const double kBlack[3] = {0, 0, 0};

TEST(xThumbnailRenderer, SmallRequestsGrowToThreeHundredPixelsKeepingTheAspect)
{
    struct Case {
        int w, h, expectedW, expectedH;
    };
    for (const Case c : {Case{100, 50, 300, 150}, Case{120, 400, 120, 400}, Case{400, 120, 400, 120}}) {
        xThumbnailRenderer renderer(c.w, c.h, kBlack);
        EXPECT_EQ(renderer.GetWidth(), c.expectedW);
        EXPECT_EQ(renderer.GetHeight(), c.expectedH);
    }
    xThumbnailRenderer first(320, 200, kBlack);
    xThumbnailRenderer same(320, 200, kBlack);
    EXPECT_FALSE(same.WasResized());
    xThumbnailRenderer adjusted(100, 50, kBlack, [](int w) { return w + 1; });
    EXPECT_EQ(adjusted.GetWidth(), 301);
    EXPECT_TRUE(adjusted.WasResized());
}

TEST(xThumbnailRenderer, FramesThePropsFromTheStandardDirection)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(10, 20, 30);
    sphere->SetRadius(5);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 0, 0);
    actor->GetProperty()->SetAmbient(1);
    actor->GetProperty()->SetDiffuse(0);

    QImage image;
    {
        xThumbnailRenderer renderer(320, 240, kBlack);
        renderer.AddProp(actor);
        renderer.AddProp(actor);
        EXPECT_EQ(renderer.GetRenderer()->GetViewProps()->GetNumberOfItems(), 1);
        renderer.Render(image, 4, 1.0);
        double direction[3], up[3], focal[3];
        vtkCamera *camera = renderer.GetRenderer()->GetActiveCamera();
        camera->GetDirectionOfProjection(direction);
        camera->GetViewUp(up);
        camera->GetFocalPoint(focal);
        EXPECT_NEAR(direction[2], -1.0, 1e-9);
        EXPECT_NEAR(up[1], 1.0, 1e-9);
        EXPECT_NEAR(focal[0], 10, 1e-6);
        renderer.Render(image, 9, 1.0); // codes above 5 look as 5 does
        camera->GetDirectionOfProjection(direction);
        EXPECT_NEAR(direction[2], 1.0, 1e-9);
    }
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(qRed(image.pixel(160, 120)), 255); // the sphere fills the middle
    EXPECT_EQ(qRed(image.pixel(2, 2)), 0);
    // The shared renderer is empty again once the thumbnail is done.
    xThumbnailRenderer next(320, 240, kBlack);
    EXPECT_EQ(next.GetRenderer()->GetViewProps()->GetNumberOfItems(), 0);
}

TEST(xThumbnailRenderer, ImageDataToQImageTurnsRowsUpright)
{
    vtkNew<vtkImageData> data;
    data->SetDimensions(2, 2, 1);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto *bytes = static_cast<unsigned char *>(data->GetScalarPointer());
    for (int i = 0; i < 12; ++i)
        bytes[i] = 0;
    bytes[0] = 200; // data row 0 (the bottom row) starts red
    const QImage image = ImageDataToQImage(data);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(qRed(image.pixel(0, 1)), 200);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);

    vtkNew<vtkImageData> empty;
    EXPECT_TRUE(ImageDataToQImage(empty).isNull());
    vtkNew<vtkImageData> grey;
    grey->SetDimensions(2, 2, 1);
    grey->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    EXPECT_TRUE(ImageDataToQImage(grey).isNull());
}

} // namespace
