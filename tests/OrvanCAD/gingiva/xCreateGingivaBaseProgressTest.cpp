#include "DomeScan.h"

#include "OrvanCAD/gingiva/xCreateGingivaBaseProgress.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

using namespace dome_scan;

namespace {

struct JobRun {
    std::vector<int> reports;
    bool succeeded = false;
    vtkSmartPointer<vtkPolyData> first = vtkSmartPointer<vtkPolyData>::New();
    vtkSmartPointer<vtkPolyData> second = vtkSmartPointer<vtkPolyData>::New();
    vtkSmartPointer<vtkPolyData> cut = vtkSmartPointer<vtkPolyData>::New();
};

JobRun RunJob(xMeshLabel &label, const std::vector<vtkIdType> &path, bool reframe)
{
    JobRun run;
    xCreateGingivaBaseProgress job(&label, 2.0, 3.0, &path, run.first, run.second, run.cut, reframe, false);
    QObject::connect(&job, &xProgress::NotifyProgressUpdate, [&run](int percent) { run.reports.push_back(percent); });
    job.Run();
    run.succeeded = job.Succeeded();
    return run;
}

} // namespace

TEST(xCreateGingivaBaseProgressTest, DomeGivesRegionAndBaseSurfaces)
{
    xMeshLabel label(QStringLiteral("Gum"), 3, 1, Dome());
    const std::vector<vtkIdType> path = CirclePath(6.0);
    const JobRun run = RunJob(label, path, false);
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.reports, (std::vector<int>{10, 20, 60, 70, 90, 100}));
    ASSERT_GT(run.first->GetNumberOfPolys(), 0);
    ASSERT_GT(run.second->GetNumberOfPolys(), 0);
    ASSERT_GT(run.cut->GetNumberOfPolys(), 0);
    // The cut holds the dome's top, widened 3 mm beyond the curve; not the whole scan.
    double bounds[6];
    run.cut->GetBounds(bounds);
    EXPECT_NEAR(bounds[5], 5.0, 1e-3);
    EXPECT_GT(bounds[1], 6.0);
    EXPECT_LT(bounds[1], 10.5);
    EXPECT_LT(run.cut->GetNumberOfPoints(), label.GetMesh()->GetNumberOfPoints() / 2);
    // The first base surface rings the curve (height 2.74 at radius 6): its first row lies
    // d1 = 2 below the surface along the normal.
    double start[3];
    run.first->GetPoint(0, start);
    EXPECT_NEAR(std::hypot(start[0], start[1]), 5.6, 0.6);
    EXPECT_NEAR(start[2], Height(6.0, 0.0) - 2.0, 0.3);
    run.first->GetBounds(bounds);
    EXPECT_LT(bounds[0], -6.0);
    EXPECT_GT(bounds[1], 6.0);
}

TEST(xCreateGingivaBaseProgressTest, ReframingTurnsTheFrameAlongTheBand)
{
    xMeshLabel label(QStringLiteral("Gum"), 3, 1, Dome());
    const JobRun run = RunJob(label, CirclePath(6.0), true);
    ASSERT_TRUE(run.succeeded);
    // The band's mean direction around a dome's top is its axis: the undercut direction
    // is vertical and the frame's -x axis follows it.
    const double *w = label.GetUndercutDirectionArray();
    EXPECT_GT(std::abs(w[2]), 0.95);
    double x[3] = {1, 0, 0}, world[3];
    label.GetTransform()->Update();
    label.GetTransform()->TransformVector(x, world);
    EXPECT_NEAR(world[0] * w[0] + world[1] * w[1] + world[2] * w[2], -1.0, 1e-3);
    ASSERT_GT(run.cut->GetNumberOfPolys(), 0);
}

TEST(xCreateGingivaBaseProgressTest, UnusableInputIsAFailure)
{
    xMeshLabel empty;
    std::vector<vtkIdType> path{0, 1, 2, 0};
    EXPECT_FALSE(RunJob(empty, path, false).succeeded);
    xMeshLabel label(QStringLiteral("Gum"), 3, 1, Dome());
    std::vector<vtkIdType> outside{-5, 1000000};
    const JobRun run = RunJob(label, outside, false);
    EXPECT_FALSE(run.succeeded);
    EXPECT_EQ(run.cut->GetNumberOfPoints(), 0);
}
