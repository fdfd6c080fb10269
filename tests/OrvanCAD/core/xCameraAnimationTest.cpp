// Camera animation: the run's length in updates, the path of focal point and orientation,
// Finish on the exact target; the animator's ticks and its timer.
#include "OrvanCAD/core/xAnimation.h"
#include "OrvanCAD/core/xAnimator.h"
#include "OrvanCAD/core/xCameraAnimation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkNew.h>

#include <cmath>

namespace {

void ExpectNear3(const double *a, const double *b, double tolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

void Place(vtkCamera *camera, std::array<double, 3> position, std::array<double, 3> focal, std::array<double, 3> up,
           double scale)
{
    camera->SetPosition(position.data());
    camera->SetFocalPoint(focal.data());
    camera->SetViewUp(up.data());
    camera->SetParallelScale(scale);
}

xCameraPose Pose(std::array<double, 3> position, std::array<double, 3> direction, std::array<double, 3> up,
                 double distance, double scale)
{
    xCameraPose pose;
    std::copy(position.begin(), position.end(), pose.position);
    std::copy(direction.begin(), direction.end(), pose.direction);
    std::copy(up.begin(), up.end(), pose.viewUp);
    pose.distance = distance;
    pose.parallelScale = scale;
    return pose;
}

TEST(xCameraAnimationTest, RunTakesFiftyOneUpdatesAndEndsOnTheTarget)
{
    vtkNew<vtkCamera> camera;
    Place(camera, {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 20);
    const xCameraPose target = Pose({50, 10, 0}, {-1, 0, 0}, {0, 0, 1}, 40, 60);
    xCameraAnimation animation(camera, target);
    animation.Start();
    int updates = 0;
    bool more = true;
    std::vector<double> focalX;
    while (more && updates < 1000) {
        more = animation.Update(0.01f);
        ++updates;
        focalX.push_back(camera->GetFocalPoint()[0]);
        // The focal point stays on the straight line from (0,0,0) to the target's (10,10,0).
        EXPECT_NEAR(camera->GetFocalPoint()[0], camera->GetFocalPoint()[1], 1e-9);
        EXPECT_NEAR(camera->GetFocalPoint()[2], 0.0, 1e-9);
    }
    EXPECT_EQ(updates, 51);
    // Eased: slow at both ends, monotone in between.
    EXPECT_LT(focalX[0], 0.1);
    EXPECT_TRUE(std::is_sorted(focalX.begin(), focalX.end()));
    const double expectedFocal[3] = {10, 10, 0};
    ExpectNear3(camera->GetFocalPoint(), expectedFocal, 1e-9);
    ExpectNear3(camera->GetPosition(), target.position, 1e-9);
    ExpectNear3(camera->GetViewUp(), target.viewUp, 1e-9);
    EXPECT_NEAR(camera->GetParallelScale(), 60, 1e-9);

    animation.Finish();
    ExpectNear3(camera->GetPosition(), target.position, 0);
    EXPECT_EQ(camera->GetParallelScale(), 60);
}

TEST(xCameraAnimationTest, HalfTurnKeepsTheFocalPointOnItsLineAndTheDistanceLinear)
{
    vtkNew<vtkCamera> camera;
    Place(camera, {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1);
    // Looking the opposite way: the axes of the two orientations are antiparallel or
    // parallel, so the orientations are blended linearly and renormalised.
    const xCameraPose target = Pose({0, 0, -30}, {0, 0, 1}, {0, 1, 0}, 30, 1);
    xCameraAnimation animation(camera, target);
    animation.Start();
    for (int i = 0; i < 25; ++i)
        animation.Update(0.01f);
    const double *focal = camera->GetFocalPoint();
    EXPECT_NEAR(focal[0], 0, 1e-9);
    EXPECT_NEAR(focal[1], 0, 1e-9);
    EXPECT_NEAR(focal[2], 0, 1e-9);
    EXPECT_NEAR(camera->GetDistance(), 10 + 0.5 * 20, 1e-4); // e = 0.5 at the half way
    double direction[3];
    camera->GetDirectionOfProjection(direction);
    EXPECT_NEAR(vtkMath::Norm(direction), 1.0, 1e-9);
    while (animation.Update(0.01f)) {
    }
    camera->GetDirectionOfProjection(direction);
    EXPECT_NEAR(direction[2], 1.0, 1e-9);
}

TEST(xCameraAnimationTest, FinishWithoutStartPutsTheCameraOnTheTarget)
{
    vtkNew<vtkCamera> camera;
    Place(camera, {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 20);
    const xCameraPose target = Pose({5, 0, 0}, {0, 1, 0}, {0, 0, 1}, 7, 3);
    xCameraAnimation(camera, target).Finish();
    const double focal[3] = {5, 7, 0};
    ExpectNear3(camera->GetFocalPoint(), focal, 0);
    ExpectNear3(camera->GetPosition(), target.position, 0);
    ExpectNear3(camera->GetViewUp(), target.viewUp, 0);
    EXPECT_EQ(camera->GetParallelScale(), 3);
}

// Counts its calls; done after a given number of updates.
struct CountingAnimation : xAnimation {
    CountingAnimation(int length, std::vector<std::string> *log, std::string name)
        : length(length), log(log), name(std::move(name))
    {}
    ~CountingAnimation() override { log->push_back(name + " deleted"); }
    void Start() override { log->push_back(name + " start"); }
    void Finish() override { log->push_back(name + " finish after " + std::to_string(updates)); }
    bool Update(float dt) override
    {
        EXPECT_FLOAT_EQ(dt, 0.01f);
        return ++updates < length;
    }
    int length, updates = 0;
    std::vector<std::string> *log;
    std::string name;
};

TEST(xAnimatorTest, TicksEveryAnimationUntilDoneThenStops)
{
    std::vector<std::string> log;
    xAnimator animator;
    EXPECT_FALSE(animator.IsRunning());
    animator.AddAnimation(new CountingAnimation(3, &log, "short"));
    EXPECT_EQ(log, std::vector<std::string>{"short start"});
    EXPECT_TRUE(animator.IsRunning());
    animator.AddAnimation(new CountingAnimation(6, &log, "long"));
    EXPECT_TRUE(animator.IsRunning());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return animator.GetCount() == 0; }, 30000));
    EXPECT_FALSE(animator.IsRunning());
    const std::vector<std::string> expected = {"short start",   "long start",          "short finish after 3",
                                               "short deleted", "long finish after 6", "long deleted"};
    EXPECT_EQ(log, expected);
}

TEST(xAnimatorTest, DeletingTheAnimatorDropsRunningAnimationsWithoutFinish)
{
    std::vector<std::string> log;
    {
        xAnimator animator;
        animator.AddAnimation(new CountingAnimation(1000, &log, "endless"));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"endless start", "endless deleted"}));
}

} // namespace
