#include "OrvanCAD/meshio/xQImageToImageSource.h"

#include <QImage>
#include <QTemporaryDir>

#include <vtkImageData.h>

#include <gtest/gtest.h>

namespace {

TEST(xQImageToImageSourceTest, RowsFlipChannelsSwapAndAlphaStays)
{
    QImage picture(2, 3, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 40));
    picture.setPixelColor(1, 0, QColor(200, 100, 50, 255)); // top row
    auto source = vtkSmartPointer<xQImageToImageSource>::New();
    source->SetQImage(&picture);
    source->Update();
    vtkImageData *image = source->GetOutput();
    int dimensions[3];
    image->GetDimensions(dimensions);
    EXPECT_EQ(dimensions[0], 2);
    EXPECT_EQ(dimensions[1], 3);
    auto *top = static_cast<unsigned char *>(image->GetScalarPointer(1, 2, 0)); // the last row is the top
    EXPECT_EQ(top[0], 200);
    EXPECT_EQ(top[1], 100);
    EXPECT_EQ(top[2], 50);
    EXPECT_EQ(top[3], 255);
    auto *middle = static_cast<unsigned char *>(image->GetScalarPointer(0, 1, 0));
    EXPECT_EQ(middle[3], 40);

    QImage opaque(1, 1, QImage::Format_RGB32);
    opaque.fill(QColor(1, 2, 3));
    source->SetQImage(&opaque);
    source->Update();
    EXPECT_EQ(static_cast<unsigned char *>(source->GetOutput()->GetScalarPointer())[3], 255);
}

TEST(xQImageToImageSourceTest, CursorImagesAndMagnification)
{
    QTemporaryDir folder;
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath("cursor.png")));
    auto image = vtkSmartPointer<vtkImageData>::New();
    LoadCursorImage(folder.filePath("cursor.png"), image, 1.0);
    EXPECT_EQ(image->GetDimensions()[0], 8);
    auto magnified = vtkSmartPointer<vtkImageData>::New();
    LoadCursorImage(folder.filePath("cursor.png"), magnified, 2.0);
    EXPECT_EQ(magnified->GetDimensions()[0], 15); // samples 0..7 at half spacing
    EXPECT_EQ(magnified->GetDimensions()[1], 7);
    EXPECT_EQ(magnified->GetSpacing()[0], 1.0);
    auto untouched = vtkSmartPointer<vtkImageData>::New();
    LoadCursorImage(folder.filePath("missing.png"), untouched, 1.0);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

} // namespace
