// A series converted into a project by the real viewer library (loaded by name), then
// opened again as a project: the volume survives the round trip.
#include "LoaderTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "browser/loader/TDllLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SeriesConversion : public ::testing::Test, public LoaderFixture
{};

TEST_F(SeriesConversion, ViewerSavesTheProjectThatTheLoaderReadsBack)
{
    ASSERT_TRUE(loader.viewer->loadError().isEmpty()) << loader.viewer->loadError().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    QFile(folder + "[convert].pr").open(QIODevice::WriteOnly); // taken: the next name is used

    // The slices lie 0.6 mm apart while their headers say 0.5: the positions decide.
    UseSlices({MakeSlice(5, 4, 0, 1.0), MakeSlice(5, 4, 7000, 1.6), MakeSlice(5, 4, 14000, 2.2)});
    const auto record = loader.openViewer;
    loader.openViewer = [this](QWidget *parent, int flags) { loader.viewer->OpenViewer(parent, flags); };
    loader.mode = TLoader::ConvertSeries;
    loader.studyFolder = folder;
    {
        ModalBoxRecorder boxes; // fonts missing from the installation are reported once
        ASSERT_TRUE(loader.Load());
    }
    EXPECT_EQ(loader.mode, int(TLoader::OpenVolume));
    EXPECT_EQ(loader.convertedProjectPath, folder + QStringLiteral("[convert_].pr"));
    ASSERT_TRUE(QFile::exists(loader.convertedProjectPath));
    EXPECT_EQ(loader.currentStream, nullptr); // released once the viewer held its copy

    loader.openViewer = record;
    loader.projectPath = folder + QStringLiteral("[convert_]");
    loader.files.clear();
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[0], 5);
    EXPECT_EQ(opened.dims[1], 4);
    EXPECT_EQ(opened.dims[2], 3);
    EXPECT_EQ(Voxel(4, 3, 2), 14304);
    EXPECT_DOUBLE_EQ(opened.spacing[0], 0.3);
    EXPECT_NEAR(opened.spacing[2], 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(opened.positions[0], -20);
    EXPECT_DOUBLE_EQ(opened.positions[3], -30);
    EXPECT_DOUBLE_EQ(opened.positions[2 * 3], 1.0);
    EXPECT_NEAR(opened.positions[2 * 3 + 2], 2.2, 1e-9);
}

} // namespace
