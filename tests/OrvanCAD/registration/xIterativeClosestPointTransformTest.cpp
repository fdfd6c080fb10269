#include "OrvanCAD/registration/xIterativeClosestPointTransform.h"

#include "OrvanCAD/geometry/xLandmarkTransform.h"
#include "OrvanCAD/registration/xRegistrationSeed.h"
#include "support/RegistrationMeshes.h"
#include "support/VtkErrorCapture.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <cmath>
#include <random>

using namespace registration_test;

namespace {

vtkSmartPointer<vtkTransform> SmallMotion()
{
    auto t = vtkSmartPointer<vtkTransform>::New();
    t->PostMultiply();
    t->RotateWXYZ(2.0, 0.3, 0.8, 0.5);
    t->Translate(0.6, -0.5, 0.6); // about 1 mm
    return t;
}

vtkSmartPointer<xIterativeClosestPointTransform> RigidIcp(vtkPolyData *source, vtkPolyData *target)
{
    auto icp = vtkSmartPointer<xIterativeClosestPointTransform>::New();
    icp->SetSource(source);
    icp->SetTarget(target);
    icp->GetLandmarkTransform()->SetModeToRigidBody();
    icp->SetMaximumNumberOfIterations(100);
    icp->CheckMeanDistanceOn();
    icp->SetMaximumMeanDistance(1e-7f);
    return icp;
}

bool IsIdentity(vtkMatrix4x4 *m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m->GetElement(i, j) != (i == j ? 1.0 : 0.0))
                return false;
    return true;
}

class IcpTest : public ::testing::Test
{
protected:
    void SetUp() override { xFixRegistrationSeed(7); }
    void TearDown() override { xReleaseRegistrationSeed(); }
};

TEST_F(IcpTest, RecoversASmallMotionOfALargeClosedMeshWithAndWithoutWeightsAndInverted)
{
    auto target = LumpyBody(390, 194);
    ASSERT_GT(target->GetNumberOfPoints(), 74000);
    auto source = Moved(target, SmallMotion());

    auto icp = RigidIcp(source, target);
    icp->Update();
    EXPECT_LT(LargestMismatch(icp->GetMatrix(), source, target), 1e-3);
    EXPECT_LT(icp->GetErrorMeanDistance(), 1e-3f);

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> weight(0.2f, 1.0f);
    std::vector<float> sw(static_cast<size_t>(source->GetNumberOfPoints())), tw(sw.size());
    for (auto &w : sw)
        w = weight(rng);
    for (auto &w : tw)
        w = weight(rng);
    auto weighted = RigidIcp(source, target);
    weighted->SetSourceWeights(sw);
    weighted->SetTargetWeights(tw);
    weighted->SetWeightingMode(3);
    weighted->Update();
    EXPECT_LT(LargestMismatch(weighted->GetMatrix(), source, target), 1e-3);

    icp->Inverse();
    icp->Update();
    EXPECT_EQ(icp->GetSource(), target.Get());
    EXPECT_LT(LargestMismatch(icp->GetMatrix(), target, source), 1e-3);
}

// n points along a helix, without cells (their normals become (0, 0, 1)).
vtkSmartPointer<vtkPolyData> Helix(vtkIdType n)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    for (vtkIdType i = 0; i < n; ++i)
        points->InsertNextPoint(10 * std::cos(0.01 * i), 10 * std::sin(0.01 * i), 0.002 * i);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    return mesh;
}

TEST_F(IcpTest, LandmarkSamplingFollowsTheMaximum)
{
    // (source points, maximum) -> landmarks: step = n / maximum above the maximum; a
    // maximum below 1 acts as 1, as do zero error landmarks and closest points.
    const struct {
        vtkIdType points;
        int maximum;
        vtkIdType landmarks;
    } cases[] = {{2000, 2000, 2000}, {3999, 2000, 3999}, {4000, 2000, 2000}, {102, 0, 1}};
    auto target = LumpyBody(60, 60);
    for (const auto &c : cases) {
        auto source = Helix(c.points);
        auto icp = RigidIcp(source, target);
        icp->SetMaximumNumberOfLandmarks(c.maximum);
        icp->SetMaximumNumberOfErrorLandmarks(c.maximum);
        icp->SetNumberOfClosestPoints(0);
        icp->SetMaximumNumberOfIterations(1);
        icp->Update();
        EXPECT_EQ(icp->GetLandmarkTransform()->GetSourceLandmarks()->GetNumberOfPoints(), c.landmarks) << c.points;
        EXPECT_EQ(icp->GetNumberOfIterations(), 1);
    }
}

TEST_F(IcpTest, OutlierShareGetsWeightZero)
{
    auto target = LumpyBody(40, 27); // 1002 points
    auto source = Moved(target, SmallMotion());
    for (float fraction : {0.0f, 0.3f}) {
        auto icp = RigidIcp(source, target);
        icp->SetWeightingMode(3); // every kept weight is positive
        icp->SetOutlierFraction(fraction);
        icp->SetMaximumNumberOfIterations(1);
        icp->Update();
        vtkDataArray *w = icp->GetLandmarkTransform()->GetWeights();
        ASSERT_EQ(w->GetNumberOfTuples(), 1002);
        int zeros = 0;
        for (vtkIdType i = 0; i < w->GetNumberOfTuples(); ++i)
            zeros += w->GetTuple1(i) == 0.0;
        EXPECT_EQ(zeros, static_cast<int>(std::ceil(1002 * fraction)));
    }
}

TEST_F(IcpTest, ErrorModesMeasureTheResidualOfConcentricShells)
{
    // A body inside a scaled copy of itself: the rigid fit stays, the residual is the gap.
    auto inner = LumpyBody(80, 60);
    vtkNew<vtkTransform> grow;
    grow->Scale(1.1, 1.1, 1.1);
    auto outer = Moved(inner, grow);
    float errors[3], means[3];
    for (int mode = 0; mode < 3; ++mode) {
        auto icp = RigidIcp(inner, outer);
        icp->SetMaximumNumberOfIterations(1);
        icp->SetErrorMode(mode);
        icp->Update();
        errors[mode] = icp->GetError();
        means[mode] = icp->GetErrorMeanDistance();
    }
    EXPECT_GT(means[1], 0.3f);
    EXPECT_NEAR(errors[1], means[1], 1e-5f);
    EXPECT_GE(errors[0], errors[1]); // RMS >= mean
    EXPECT_LT(errors[2], 0.5f * means[1] + 0.1f);
    EXPECT_GT(errors[2], 0.5f * means[1]);

    // One error landmark: the farthest is always left out, nothing remains.
    auto icp = RigidIcp(Helix(1), outer);
    icp->SetMaximumNumberOfIterations(1);
    icp->Update();
    EXPECT_TRUE(std::isnan(icp->GetError()));
    EXPECT_TRUE(std::isnan(icp->GetErrorMeanDistance()));
}

TEST_F(IcpTest, AnIterationWithEveryLandmarkOnItsMatchGivesTheIdentity)
{
    auto mesh = LumpyBody(30, 20);
    auto icp = RigidIcp(mesh, mesh);
    icp->StartByMatchingCentroidsOn();
    icp->SetMaximumNumberOfIterations(1);
    icp->Update();
    vtkMatrix4x4 *m = icp->GetMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m->GetElement(i, j), i == j ? 1.0 : 0.0, 1e-6);
}

TEST_F(IcpTest, NormalsAreAddedWithoutTouchingCellsOrArrays)
{
    auto mesh = LumpyBody(20, 12);
    vtkNew<vtkCellArray> lines;
    const vtkIdType line[2] = {0, 5};
    lines->InsertNextCell(2, line);
    mesh->SetLines(lines);
    vtkNew<vtkFloatArray> scalars;
    scalars->SetName("Depth");
    scalars->SetNumberOfTuples(mesh->GetNumberOfPoints());
    scalars->FillValue(2.5f);
    mesh->GetPointData()->AddArray(scalars);
    const vtkIdType polys = mesh->GetNumberOfPolys();

    EXPECT_TRUE(xIterativeClosestPointTransform::EnsurePointNormals(mesh));
    EXPECT_EQ(mesh->GetNumberOfPolys(), polys);
    EXPECT_EQ(mesh->GetNumberOfLines(), 1);
    EXPECT_NE(mesh->GetPointData()->GetArray("Depth"), nullptr);
    auto *normals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetNumberOfTuples(), mesh->GetNumberOfPoints());
    EXPECT_FALSE(xIterativeClosestPointTransform::EnsurePointNormals(mesh));

    // Points only: the normals are (0, 0, 1).
    vtkNew<vtkPolyData> cloud;
    cloud->SetPoints(mesh->GetPoints());
    EXPECT_TRUE(xIterativeClosestPointTransform::EnsurePointNormals(cloud));
    float n[3];
    vtkFloatArray::SafeDownCast(cloud->GetPointData()->GetNormals())->GetTypedTuple(3, n);
    EXPECT_EQ(n[2], 1.0f);
}

TEST_F(IcpTest, DoublePointsAreReadAsFloats)
{
    auto target = LumpyBody(60, 40);
    auto source = Moved(target, SmallMotion());
    vtkNew<vtkPoints> doubles;
    doubles->SetDataTypeToDouble();
    doubles->DeepCopy(source->GetPoints());
    doubles->SetDataTypeToDouble();
    vtkNew<vtkPoints> asDouble;
    asDouble->SetDataTypeToDouble();
    asDouble->SetNumberOfPoints(source->GetNumberOfPoints());
    for (vtkIdType i = 0; i < source->GetNumberOfPoints(); ++i)
        asDouble->SetPoint(i, source->GetPoint(i));
    source->SetPoints(asDouble);
    auto icp = RigidIcp(source, target);
    icp->Update();
    EXPECT_LT(LargestMismatch(icp->GetMatrix(), source, target), 1e-3);
}

TEST_F(IcpTest, MissingOrEmptyMeshesReportAndChangeNothing)
{
    auto mesh = LumpyBody(20, 12);
    vtkNew<vtkPolyData> empty;
    const struct {
        vtkPolyData *source, *target;
        const char *message;
    } cases[] = {{nullptr, mesh, "NULL or empty input"},
                 {empty, mesh, "NULL or empty input"},
                 {mesh, nullptr, "NULL or empty target"},
                 {mesh, empty, "NULL or empty target"}};
    for (const auto &c : cases) {
        auto icp = vtkSmartPointer<xIterativeClosestPointTransform>::New();
        auto errors = praxolite::test::VtkErrorCapture::Watch(icp);
        icp->SetSource(c.source);
        icp->SetTarget(c.target);
        icp->Update();
        EXPECT_TRUE(errors->Saw(c.message)) << c.message;
        EXPECT_TRUE(IsIdentity(icp->GetMatrix()));
        EXPECT_EQ(icp->GetError(), -1.0f);
        EXPECT_EQ(icp->GetErrorMeanDistance(), -1.0f);
        EXPECT_EQ(icp->GetNumberOfIterations(), 0);
    }
    auto icp = vtkSmartPointer<xIterativeClosestPointTransform>::New();
    auto errors = praxolite::test::VtkErrorCapture::Watch(icp);
    icp->SetSource(empty);
    EXPECT_TRUE(errors->Saw("empty source normals"));
}

TEST_F(IcpTest, ClosestPointsBeyondTheTargetSizeAndFixedSeedsAreRepeatable)
{
    auto target = LumpyBody(8, 6); // 34 points
    auto source = Moved(target, SmallMotion());
    double first[16] = {};
    for (int run = 0; run < 2; ++run) {
        auto icp = RigidIcp(source, target);
        icp->SetNumberOfClosestPoints(100);
        icp->RandomLandmarkSamplingOn();
        icp->SetMaximumNumberOfLandmarks(20);
        icp->SetOutlierFraction(0.1f);
        icp->SetMaximumNumberOfIterations(20);
        icp->Update();
        if (run == 0)
            vtkMatrix4x4::DeepCopy(first, icp->GetMatrix());
        else
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(icp->GetMatrix()->GetData()[i], first[i]);
    }
}

} // namespace
