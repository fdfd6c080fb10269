#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"

#include <QImage>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 4 x 6 x 10 mm box centred at (1, 2, 3), written as binary STL.
QString WriteBox(const QString &path)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetXLength(4);
    cube->SetYLength(6);
    cube->SetZLength(10);
    cube->SetCenter(1, 2, 3);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    EXPECT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));
    return path;
}

void Picture(const QString &path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
}

void MapperBounds(TImplantVTK &model, double bounds[6])
{
    model.GetMapper()->Update();
    model.GetMapper()->GetInput()->GetBounds(bounds);
}

TEST(ImplantModel, PlaceholderFollowsItsLengthAndRadii)
{
    TImplantVTK placeholder(nullptr, QString(), true, false);
    ASSERT_TRUE(placeholder.HasPlaceholder());
    EXPECT_EQ(placeholder.GetLength(), 40);
    EXPECT_EQ(placeholder.GetRadius(0), 20);
    EXPECT_EQ(placeholder.GetRadius(1), 10);
    placeholder.SetLength(30);
    placeholder.SetRadii(5, 3);
    EXPECT_EQ(placeholder.GetLength(), 30);
    EXPECT_EQ(placeholder.GetRadius(0), 5);
    EXPECT_EQ(placeholder.GetRadius(1), 3);
    double extents[3], first[3], second[3];
    placeholder.GetExtents(extents);
    EXPECT_NEAR(extents[1], 30, 1e-9);
    placeholder.GetAxisPoints(first, second);
    EXPECT_NEAR(first[1], 15, 1e-9);
    EXPECT_NEAR(second[1], 45, 1e-9);
    double axis[3], reference[3];
    placeholder.GetAxes(axis, reference);
    EXPECT_EQ(axis[1], -1);
    EXPECT_EQ(reference[2], -1);
}

TEST(ImplantModel, ModelFilesAreCentredTexturedTurnedAndClipped)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    const QString box = WriteBox(folder.filePath(QStringLiteral("box.stl")));
    Picture(box + QStringLiteral(".jpg"));

    TImplantVTK model(nullptr, box, true, false);
    ASSERT_FALSE(model.HasPlaceholder());
    EXPECT_TRUE(model.IsTextured());
    EXPECT_EQ(model.GetTextureFile(), box + QStringLiteral(".jpg"));
    EXPECT_EQ(model.GetColor(), QColor(255, 255, 255));
    double extents[3], bounds[6];
    model.GetExtents(extents);
    EXPECT_NEAR(extents[0], 4, 1e-6);
    EXPECT_NEAR(extents[1], 6, 1e-6);
    EXPECT_NEAR(extents[2], 10, 1e-6);
    MapperBounds(model, bounds);
    EXPECT_NEAR(bounds[4], -5, 1e-6); // centred on the origin
    EXPECT_NEAR(bounds[5], 5, 1e-6);
    model.SetLength(99); // a model's length is its own
    EXPECT_NEAR(model.GetLength(), 10, 1e-6);
    EXPECT_NEAR(model.GetRadius(0), 2, 1e-6);

    double first[3], second[3];
    model.GetAxisPoints(first, second);
    EXPECT_NEAR(first[2], -5, 1e-6);
    EXPECT_NEAR(second[2], -15, 1e-6);
    model.SetStopFlag(1);
    model.GetAxisPoints(first, second);
    EXPECT_NEAR(second[2], first[2], 1e-9);

    // Axial turns: by the difference, or only remembered.
    double axis[3], reference[3];
    model.SetAxialRotation(10, false);
    model.SetAxialRotation(25, false);
    model.GetAxes(axis, reference);
    EXPECT_NEAR(reference[0], std::cos(25 * M_PI / 180), 1e-9);
    EXPECT_NEAR(reference[1], std::sin(25 * M_PI / 180), 1e-9);
    model.SetAxialRotation(40, true);
    EXPECT_EQ(model.GetAxialRotation(), 40);
    model.GetAxes(axis, reference);
    EXPECT_NEAR(reference[0], std::cos(25 * M_PI / 180), 1e-9);

    // The slab keeps the part between the planes; disabled, the whole model returns.
    const double up[3] = {0, 0, 1}, upper[3] = {0, 0, 2}, lower[3] = {0, 0, -2};
    model.ClipBetweenPlanes(true, up, upper, lower);
    MapperBounds(model, bounds);
    EXPECT_NEAR(bounds[4], -2, 1e-6);
    EXPECT_NEAR(bounds[5], 2, 1e-6);
    model.ClipBetweenPlanes(false, up, upper, lower);
    MapperBounds(model, bounds);
    EXPECT_NEAR(bounds[5] - bounds[4], 10, 1e-6);
    EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join(QLatin1Char('\n')).toStdString();
}

TEST(ImplantModel, PicturesBesideTheModelAndRefusedFiles)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    // Only "<name without extension>.bmp": textured from it.
    const QString bmp = WriteBox(folder.filePath(QStringLiteral("a.stl")));
    Picture(folder.filePath(QStringLiteral("a.bmp")));
    TImplantVTK fromBitmap(nullptr, bmp, true, false);
    EXPECT_EQ(fromBitmap.GetTextureFile(), folder.filePath(QStringLiteral("a.bmp")));
    // "<name without extension>.jpg" is not looked for.
    const QString jpg = WriteBox(folder.filePath(QStringLiteral("b.stl")));
    Picture(folder.filePath(QStringLiteral("b.jpg")));
    TImplantVTK plain(nullptr, jpg, true, false);
    EXPECT_FALSE(plain.IsTextured());

    // Keep position: where the file puts it, with the depth offset of its lowest point.
    TImplantVTK kept(nullptr, jpg, true, true);
    double bounds[6];
    MapperBounds(kept, bounds);
    EXPECT_NEAR((bounds[4] + bounds[5]) / 2, 3, 1e-6);
    EXPECT_NEAR(kept.GetDepthOffset(), 2, 1e-6);

    EXPECT_TRUE(recorder.boxes.isEmpty());
    TImplantVTK obj(nullptr, folder.filePath(QStringLiteral("c.obj")), true, false);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("No obj reader available")));
    double extents[3];
    obj.GetExtents(extents);
    EXPECT_EQ(extents[2], 0);
    recorder.boxes.clear();
    TImplantVTK missing(nullptr, folder.filePath(QStringLiteral("none.stl")), true, false);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Error loading STL file:")));
}

} // namespace
