// The volume object's answers about the 3D view: the point under the mouse, the visible
// tissue inside the cropping box, and the iso-surface written as STL.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/FileUtilities.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <vtkGenericOpenGLRenderWindow.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class VolumePickingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        view = form->layoutManager()->GetViewWidget(3);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(praxolite::test::WaitFor([&] { return view->isValid() && view->width() > 50; }));
        volume = form->layoutManager()->GetVolume();
        ASSERT_NE(volume, nullptr);
        // Only bone and teeth are visible: the opacity rises from 0 at 1000.
        volume->SetTransferFunctionPoints(
            {{-1024, 0, 0, 0, 0}, {1000, 0, 1, 1, 1}, {1100, 1, 1, 1, 1}, {3071, 1, 1, 1, 1}});
        volume->SetMip(0);
        view->GetRenderWindow()->Render();
    }
    void TearDown() override { view_test::CloseViewer(); }
    // The voxel value under a world point.
    int ValueAt(const double world[3]) const
    {
        const TRawData &raw = *form->rawData();
        double index[3];
        raw.ScaleToMinSpacing(world, index);
        int i[3];
        for (int a = 0; a < 3; ++a)
            i[a] = std::clamp(int(index[a]), 0, raw.dims[a] - 1);
        return raw.GetVoxel(i[0], i[1], i[2]);
    }
    int CentreX() const { return view->GetRenderWindow()->GetSize()[0] / 2; }
    int CentreY() const { return view->GetRenderWindow()->GetSize()[1] / 2; }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{64, 64, 40, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
    xViewWidgetBase *view = nullptr;
    xVolumeVTK *volume = nullptr;
};

TEST_F(VolumePickingTest, RaysFindTheFirstVisibleVoxelInsideTheBox)
{
    double world[3] = {0, 0, 0};
    vtkProp *picked = nullptr;
    // Up the middle of the view: every hit lies on a visible (bone) voxel, and the skull in
    // the upper half is hit.
    int hits = 0;
    for (int y = CentreY(); y < 2 * CentreY(); y += 10) {
        if (volume->PickPoint(CentreX(), y, 0, world, &picked) != 1)
            continue;
        ++hits;
        EXPECT_EQ(picked, nullptr);
        EXPECT_GT(ValueAt(world), 1000) << y;
    }
    EXPECT_GT(hits, 0);
    // A corner of the window looks past the volume.
    EXPECT_EQ(volume->PickPoint(1, 1, 0, world, &picked), 0);
    // In MIP mode a ray through the box always answers, visible voxels or not.
    volume->SetTransferFunctionPoints({{-1024, 0, 0, 0, 0}, {3071, 0, 1, 1, 1}});
    EXPECT_EQ(volume->PickPoint(CentreX(), CentreY(), 0, world, &picked), 0);
    volume->SetMip(1);
    EXPECT_EQ(volume->PickPoint(CentreX(), CentreY(), 0, world, &picked), 1);
    EXPECT_GE(ValueAt(world), HeadPhantom::kTissue);
}

TEST_F(VolumePickingTest, VisibleVoxelsAreCountedInsideTheBoxOnly)
{
    long long count = 0;
    double sum = 0;
    for (const int16_t v : phantom.voxels)
        if (v > 1000) {
            ++count;
            sum += v;
        }
    ASSERT_GT(count, 0);
    double mean = 0;
    const double voxel = 0.5 * 0.5 * 0.5;
    EXPECT_DOUBLE_EQ(volume->MeasureVisibleVoxels(mean), double(count) * voxel);
    EXPECT_NEAR(mean, sum / double(count), 1e-9);
    // A box reaching outside the volume counts what lies inside it: here the upper half.
    double iso[3];
    form->rawData()->GetIsotropicDimensions(iso);
    const double low[3] = {-50, -50, iso[2] / 2};
    const double high[3] = {iso[0] + 50, iso[1] + 50, iso[2] + 50};
    volume->SetClippingBox(1, low, high);
    long long upper = 0;
    for (int k = phantom.nz / 2; k < phantom.nz; ++k)
        for (int j = 0; j < phantom.ny; ++j)
            for (int i = 0; i < phantom.nx; ++i)
                upper += phantom.voxels[(std::size_t(k) * phantom.ny + j) * phantom.nx + i] > 1000;
    EXPECT_DOUBLE_EQ(volume->MeasureVisibleVoxels(mean), double(upper) * voxel);
    // Nothing visible: no volume and a mean of 0.
    volume->SetTransferFunctionPoints({{-1024, 0, 0, 0, 0}, {3071, 0, 1, 1, 1}});
    EXPECT_EQ(volume->MeasureVisibleVoxels(mean), 0.0);
    EXPECT_EQ(mean, 0.0);
}

TEST_F(VolumePickingTest, SurfacesGoToNumberedFilesOrTheGivenPath)
{
    // Only the viewer's own temporary folder is emptied, inside the test's home.
    const QString folder = ViewerDataFolder() + QStringLiteral("tmp/");
    ASSERT_TRUE(folder.startsWith(praxolite::test::HomeFolder())) << folder.toStdString();
    QDir(folder).removeRecursively();
    const int factors[3] = {2, 2, 2};
    const QString first = volume->GenerateSurface(nullptr, nullptr, 1000, factors);
    const QString second = volume->GenerateSurface(nullptr, nullptr, 1000, factors);
    EXPECT_EQ(first, folder + QStringLiteral("0generate_surface.stl"));
    EXPECT_EQ(second, folder + QStringLiteral("1generate_surface.stl"));
    EXPECT_GT(QFileInfo(first).size(), 84); // a header, a count and triangles
    // A caller's buffer: a 4 x 4 x 4 cube inside an 8^3 block, to the preset path.
    std::vector<int16_t> block(512, 0);
    for (int k = 2; k < 6; ++k)
        for (int j = 2; j < 6; ++j)
            for (int i = 2; i < 6; ++i)
                block[std::size_t(k * 64 + j * 8 + i)] = 100;
    const int dims[3] = {8, 8, 8};
    form->surfaceOutputPath = folder + QStringLiteral("cube.stl");
    EXPECT_EQ(volume->GenerateSurface(block.data(), dims, 50, factors), form->surfaceOutputPath);
    EXPECT_GT(QFileInfo(form->surfaceOutputPath).size(), 84);
    form->surfaceOutputPath.clear();
    QDir(folder).removeRecursively();
}

} // namespace
