#include "LocatorFixtures.h"
#include "OrvanCAD/vtk/OrvanStaticPointLocator2D.h"

#include <gtest/gtest.h>

#include <vtkCommand.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <set>

using namespace locator_fixtures;
using orvan::vtkStaticPointLocator2D;

namespace {

double PlanarDistance2(vtkPolyData *pd, vtkIdType id, const double x[3])
{
    double p[3];
    pd->GetPoint(id, p);
    return (p[0] - x[0]) * (p[0] - x[0]) + (p[1] - x[1]) * (p[1] - x[1]);
}

struct LocatorErrorCounter : vtkCommand {
    static LocatorErrorCounter *New() { return new LocatorErrorCounter; }
    void Execute(vtkObject *, unsigned long, void *) override { ++Count; }
    int Count = 0;
};

} // namespace

// Queries measure x and y only: a set spread in z as well as one flat in z, many threads.
TEST(StaticPointLocator2D, AgreesWithBruteForceOnXAndYFromManyThreads)
{
    const double spread[3] = {3.0, 2.0, 5.0}, flat[3] = {3.0, 2.0, 0.0};
    for (const double *extent : {spread, flat}) {
        vtkSmartPointer<vtkPolyData> pts = RandomPoints(6000, 7, extent);
        for (bool automatic : {true, false}) {
            vtkNew<vtkStaticPointLocator2D> locator;
            locator->SetDataSet(pts);
            locator->SetAutomatic(automatic);
            locator->SetDivisions(17, 9);
            locator->BuildLocator();
            std::atomic<int> failures{0};
            RunConcurrently(8, [&](int t) {
                std::mt19937 rng(100 + t);
                std::uniform_real_distribution<double> u(-0.5, 3.5);
                vtkNew<vtkIdList> found;
                for (int q = 0; q < 150; ++q) {
                    const double x[3] = {u(rng), u(rng) * 0.6, u(rng) * 100.0};
                    double best = 1e300;
                    for (vtkIdType i = 0; i < pts->GetNumberOfPoints(); ++i)
                        best = std::min(best, PlanarDistance2(pts, i, x));
                    const vtkIdType c = locator->FindClosestPoint(x);
                    if (c < 0 || PlanarDistance2(pts, c, x) != best)
                        ++failures;

                    const double r = 0.05 + 0.1 * (q % 4);
                    double d2 = 0;
                    const vtkIdType w = locator->FindClosestPointWithinRadius(r, x, d2);
                    if (best <= r * r ? (w < 0 || d2 != best) : (w != -1 || d2 != -1.0))
                        ++failures;

                    locator->FindPointsWithinRadius(r, x, found);
                    std::set<vtkIdType> expected, got;
                    for (vtkIdType i = 0; i < pts->GetNumberOfPoints(); ++i)
                        if (PlanarDistance2(pts, i, x) <= r * r)
                            expected.insert(i);
                    for (vtkIdType k = 0; k < found->GetNumberOfIds(); ++k)
                        got.insert(found->GetId(k));
                    if (got != expected)
                        ++failures;

                    locator->FindClosestNPoints(7, x, found);
                    std::vector<double> all;
                    for (vtkIdType i = 0; i < pts->GetNumberOfPoints(); ++i)
                        all.push_back(PlanarDistance2(pts, i, x));
                    std::sort(all.begin(), all.end());
                    if (found->GetNumberOfIds() != 7)
                        ++failures;
                    else
                        for (int k = 0; k < 7; ++k)
                            if (PlanarDistance2(pts, found->GetId(k), x) != all[k])
                                ++failures;
                }
            });
            EXPECT_EQ(failures.load(), 0) << "automatic " << automatic << " z extent " << extent[2];
        }
    }
}

TEST(StaticPointLocator2D, SettingsBoundsAndSpacing)
{
    vtkNew<vtkStaticPointLocator2D> locator;
    locator->SetNumberOfPointsPerBucket(0);
    EXPECT_EQ(locator->GetNumberOfPointsPerBucket(), 1);
    locator->SetMaxNumberOfBuckets(10);
    EXPECT_EQ(locator->GetMaxNumberOfBuckets(), 1000);

    vtkSmartPointer<vtkPolyData> pts = PointsFrom({0, 0, 0, 4, 2, 0, 1, 1, 0});
    locator->SetDataSet(pts);
    locator->AutomaticOff();
    locator->SetDivisions(4, 2);
    locator->BuildLocator();
    double b[6] = {9, 9, 9, 9, 9, 9};
    locator->GetBounds(b);
    EXPECT_DOUBLE_EQ(b[0], 0.0);
    EXPECT_DOUBLE_EQ(b[1], 4.0);
    EXPECT_DOUBLE_EQ(b[3], 2.0);
    EXPECT_EQ(b[4], 9.0); // four values only
    double s[3];
    locator->GetSpacing(s);
    EXPECT_DOUBLE_EQ(s[0], 1.0);
    EXPECT_DOUBLE_EQ(s[1], 1.0);
    EXPECT_EQ(s[2], 0.0);
}

// A rebuild without points must not keep answering ids of the earlier points; manual
// divisions whose product does not fit a 32-bit int are refused the same way.
TEST(StaticPointLocator2D, NoPointsAndTooManyBucketsLeaveNoStore)
{
    // Errors and warnings reach observers only while the global display is on.
    const int display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    vtkNew<LocatorErrorCounter> errors;
    vtkNew<vtkStaticPointLocator2D> locator;
    locator->AddObserver(vtkCommand::ErrorEvent, errors);
    vtkSmartPointer<vtkPolyData> pts = PointsFrom({0, 0, 0, 1, 1, 0});
    locator->SetDataSet(pts);
    const double x[3] = {0.9, 0.9, 0};
    EXPECT_EQ(locator->FindClosestPoint(x), 1);

    vtkNew<vtkPoints> none;
    pts->SetPoints(none);
    EXPECT_EQ(locator->FindClosestPoint(x), -1);
    vtkNew<vtkIdList> ids;
    ids->InsertNextId(42);
    locator->FindClosestNPoints(2, x, ids);
    EXPECT_EQ(ids->GetNumberOfIds(), 1); // untouched
    EXPECT_GE(errors->Count, 1);

    vtkSmartPointer<vtkPolyData> more = PointsFrom({0, 0, 0, 1, 1, 0});
    locator->SetDataSet(more);
    locator->AutomaticOff();
    locator->SetDivisions(65536, 32768);
    const int before = errors->Count;
    EXPECT_EQ(locator->FindClosestPoint(x), -1);
    EXPECT_GT(errors->Count, before);
    locator->SetDivisions(3, 3);
    EXPECT_EQ(locator->FindClosestPoint(x), 1);
    vtkObject::SetGlobalWarningDisplay(display);
}
