#include "OrvanView/tools/TCPRImageSampler.h"

#include "OrvanView/GuiUtilities.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "common/CXml.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <vtkSMPTools.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kBackground = -1000;

// A volume of 1 mm voxels whose value depends on the y index only.
struct Slab {
    Slab(std::vector<int16_t> byRow) : ny(int(byRow.size()))
    {
        voxels.resize(std::size_t(nx) * ny * nz);
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    voxels[(std::size_t(k) * ny + j) * nx + i] = byRow[std::size_t(j)];
    }
    int nx = 40, ny, nz = 40;
    std::vector<int16_t> voxels;
};

// A curve along x at (y, z); up is +z, so the slab runs along y.
std::vector<int16_t> SampleColumn(TCPRImageSampler &sampler, Slab &slab, double y, int mode, double slab_mm)
{
    sampler.SetVolume(slab.voxels.data(), slab.nx, slab.ny, slab.nz, 1, 1, 1);
    double points[6] = {5, y, 20, 30, y, 20};
    double ups[6] = {0, 0, 1, 0, 0, 1};
    sampler.SetCurves(2, points, ups);
    sampler.SetMode(mode);
    sampler.SetSlabThickness(slab_mm);
    sampler.Compute(3, -1, 10, 1.0, 0);
    const int centre = (sampler.GetHeight() - 1) / 2;
    std::vector<int16_t> middle;
    for (int c = 0; c < sampler.GetWidth(); ++c)
        middle.push_back(sampler.Pixels()[std::size_t(centre) * sampler.GetWidth() + c]);
    return middle;
}

TEST(TCPRImageSampler, ColumnsRowsAndStepOfAStraightCurve)
{
    std::vector<int16_t> voxels(std::size_t(100) * 100 * 100, 5);
    TCPRImageSampler sampler(kBackground);
    sampler.SetVolume(voxels.data(), 100, 100, 100, 0.5, 0.5, 0.5);
    std::vector<double> points, ups;
    for (int i = 0; i <= 10; ++i) {
        points.insert(points.end(), {10.0 + 10 * i, 50, 50}); // 5 mm apart at 0.5 mm voxels
        ups.insert(ups.end(), {0, 0, 1});
    }
    sampler.SetCurves(11, points.data(), ups.data());
    sampler.Compute(10, -1, 10, 1.0, 0);
    int height = 0, width = 0;
    double columnStep = 0, rowStep = 0;
    ASSERT_NE(sampler.GetImage(height, width, columnStep, rowStep), nullptr);
    EXPECT_EQ(width, 101);
    EXPECT_NEAR(columnStep, 0.5, 1e-9);
    EXPECT_EQ(height, 41);
    double curvePoint[3], pixel[3];
    sampler.GetCurvePoint(100, curvePoint);
    EXPECT_NEAR(curvePoint[0], 110, 1e-6);
    sampler.GetSamplePosition(0, 50, pixel);
    EXPECT_NEAR(pixel[2], 50 - 20, 1e-6); // row 0 lies 20 rows below the curve
    EXPECT_EQ(sampler.Pixels()[std::size_t(20) * 101 + 50], 5);

    // Rows that leave the volume get the background.
    sampler.Compute(40, -1, 10, 1.0, 0);
    EXPECT_EQ(sampler.Pixels()[0], kBackground);
}

TEST(TCPRImageSampler, SlabsTakeMaximumMinimumAndMean)
{
    // Rows y = 9, 10, 11 hold 100, 300, 200 around the curve at y = 10.
    std::vector<int16_t> rows(20, kBackground);
    rows[9] = 100;
    rows[10] = 300;
    rows[11] = 200;
    Slab slab(rows);
    TCPRImageSampler sampler(kBackground);
    struct Case {
        int mode;
        double thickness;
        int expected;
    };
    // Thickness 3 mm: samples at y 9, 10, 11 (half count 1).
    for (const Case c :
         {Case{1, 3.0, 300}, Case{3, 3.0, 100}, Case{2, 3.0, 200}, Case{0, -1.0, 300}, Case{2, 1.0, 300}}) {
        const std::vector<int16_t> middle = SampleColumn(sampler, slab, 10.0, c.mode, c.thickness);
        ASSERT_FALSE(middle.empty());
        EXPECT_EQ(middle[middle.size() / 2], c.expected) << "mode " << c.mode << " slab " << c.thickness;
    }
    // The mean skips samples outside the volume: at the volume's edge y = -1 does not count.
    rows.assign(20, kBackground);
    rows[0] = 100;
    rows[1] = 301;
    Slab edge(rows);
    const std::vector<int16_t> middle = SampleColumn(sampler, edge, 0.0, 2, 3.0);
    EXPECT_EQ(middle[middle.size() / 2], 200); // (100 + 301) / 2, truncated
}

TEST(TCPRImageSampler, ParallelFillEqualsASequentialOne)
{
    std::vector<int16_t> voxels(std::size_t(80) * 80 * 60);
    for (std::size_t i = 0; i < voxels.size(); ++i)
        voxels[i] = int16_t((i * 2654435761u) % 3000);
    auto fill = [&](const char *backend) {
        const std::string previous = vtkSMPTools::GetBackend();
        vtkSMPTools::SetBackend(backend);
        TCPRImageSampler sampler(kBackground);
        sampler.SetVolume(voxels.data(), 80, 80, 60, 0.4, 0.4, 0.5);
        double points[12] = {10, 20, 30, 40, 60, 30, 70, 20, 30, 75, 10, 28};
        double ups[12] = {0, 0, 1, 0, 0.1, 1, 0, 0, 1, 0.1, 0, 1};
        sampler.SetCurves(4, points, ups);
        sampler.SetMode(1);
        sampler.SetSlabThickness(4.0);
        sampler.Compute(12, -1, 10, 1.0, 0);
        vtkSMPTools::SetBackend(previous.c_str());
        return sampler.Pixels();
    };
    const std::vector<int16_t> sequential = fill("Sequential");
    const std::vector<int16_t> parallel = fill("TBB");
    ASSERT_FALSE(sequential.empty());
    EXPECT_TRUE(sequential == parallel);
}

TEST(TCPRImageSampler, ACurveOfOnePointGivesABackgroundColumnAndTellsTheUserOnce)
{
    ModalBoxRecorder recorder;
    std::vector<int16_t> voxels(27, 1);
    TCPRImageSampler sampler(kBackground);
    sampler.SetVolume(voxels.data(), 3, 3, 3, 1, 1, 1);
    double point[3] = {1, 1, 1}, up[3] = {0, 0, 1};
    sampler.SetCurves(1, point, up);
    sampler.Compute(5, -1, 10, 1.0, 0);
    ASSERT_EQ(sampler.GetWidth(), 1);
    EXPECT_EQ(sampler.GetHeight(), 11);
    for (int16_t pixel : sampler.Pixels())
        EXPECT_EQ(pixel, kBackground);
    double out[3] = {9, 9, 9};
    sampler.GetCurvePoint(0, out);
    EXPECT_EQ(out[0], 1);
    sampler.GetSamplePosition(0, 0, out);
    EXPECT_DOUBLE_EQ(out[2], 1 - 5); // five rows below the lone point
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !recorder.boxes.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Warning: splineNumber negative!")));

    // No point at all: the same background column.
    sampler.SetCurves(0, point, up);
    sampler.Compute(2, -1, 10, 1.0, 0);
    EXPECT_EQ(sampler.GetWidth(), 1);
    EXPECT_EQ(sampler.Pixels().size(), 5u);
}

// Writes a panoramic weight template (intensity, alpha pairs) into the user data folder.
void WriteTemplate(int index, const std::vector<std::pair<int, double>> &points)
{
    const QString folder = GetUserDataFolder() + QStringLiteral("3D_Templates/CPR");
    QDir().mkpath(folder);
    CXml document;
    document.SetInt("DATA::POINT_COUNT", int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string key = "DATA::POINT_" + std::to_string(i) + "::";
        document.SetInt((key + "intensity").c_str(), points[i].first);
        document.SetDouble((key + "alpha").c_str(), points[i].second);
    }
    ASSERT_EQ(document.SaveToFile(folder + QStringLiteral("/CPR_Template_") + QString::number(index) +
                                  QStringLiteral(".3dv")),
              1);
}

TEST(TCPRImageSampler, TemplateModesWeighTheSlabByTheirTemplates)
{
    ModalBoxRecorder recorder;
    std::vector<int16_t> rows(20, kBackground);
    rows[9] = 100;
    rows[10] = 300;
    rows[11] = 200;
    Slab slab(rows);
    const QString folder = GetUserDataFolder() + QStringLiteral("3D_Templates/CPR");
    QDir(folder).removeRecursively();
    // Mode 7: weight 0 below 150 and 1 from 160 on: the 100 sample does not count.
    WriteTemplate(0, {{-1000, 0.0}, {150, 0.0}, {160, 1.0}, {3000, 1.0}});
    // Mode 10: weight one half everywhere: (0.5 x 100 + 0.5 x 300 + 0.5 x 200) / 3.
    WriteTemplate(3, {{-1000, 0.5}, {3000, 0.5}});
    TCPRImageSampler sampler(kBackground);
    struct Case {
        int mode;
        int expected;
    };
    for (const Case c : {Case{7, 250}, Case{10, 100}}) {
        const std::vector<int16_t> middle = SampleColumn(sampler, slab, 10.0, c.mode, 3.0);
        ASSERT_FALSE(middle.empty());
        EXPECT_EQ(middle[middle.size() / 2], c.expected) << "mode " << c.mode;
    }
    EXPECT_TRUE(recorder.boxes.isEmpty());

    // A missing template: the error names its path and every weighted pixel is background.
    const std::vector<int16_t> middle = SampleColumn(sampler, slab, 10.0, 8, 3.0);
    EXPECT_EQ(middle[middle.size() / 2], kBackground);
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !recorder.boxes.isEmpty(); }));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Error Loading Pano template:") + folder +
                                  QStringLiteral("/CPR_Template_1.3dv")));

    // The shipped templates load, each with at least two points.
    for (int i = 0; i < 4; ++i) {
        const QString shipped = ResourcesFolder() + QStringLiteral("userdata/3D_Templates/CPR/CPR_Template_") +
                                QString::number(i) + QStringLiteral(".3dv");
        CXml document;
        ASSERT_EQ(document.LoadFromFile(shipped), 0) << shipped.toStdString();
        QVector<TTransferFunctionPoint> points;
        LoadTransferFunctionPoints(document, points);
        EXPECT_GE(points.size(), 2) << i;
    }
    QDir(folder).removeRecursively();
}

} // namespace
