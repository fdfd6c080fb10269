#include "OrvanCAD/vtk/vtkRANSACPlane.h"

#include <gtest/gtest.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

vtkSmartPointer<vtkPolyData> Cloud(const std::vector<std::array<double, 3>> &points)
{
    vtkNew<vtkPoints> p;
    for (const auto &q : points)
        p->InsertNextPoint(q.data());
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(p);
    return data;
}

} // namespace

TEST(vtkRANSACPlane, FitsThePlaneOfItsPointsAndReportsEachIteration)
{
    // A tilted grid in the plane z = 0.5 x + 2: normal along (-0.5, 0, 1), origin at the
    // centroid.
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            points.push_back({double(i), double(j), 0.5 * i + 2});
    vtkSmartPointer<vtkPolyData> cloud = Cloud(points);
    vtkNew<vtkRANSACPlane> fit;
    std::vector<std::string> lines;
    fit->SetLineSink([&](const std::string &line) { lines.push_back(line); });
    fit->SetInlierDistance(0.1);
    fit->SetMaximumIterations(3.9);
    EXPECT_EQ(fit->GetMaximumIterations(), 3.0);
    EXPECT_EQ(fit->GetFittedPlane(), nullptr);
    fit->SetInputData(cloud);
    fit->Update();
    double n[3], o[3];
    fit->GetFittedNormal(n);
    fit->GetFittedOrigin(o);
    const double k = 1.0 / std::sqrt(1.25);
    EXPECT_NEAR(std::abs(n[0]), 0.5 * k, 1e-9);
    EXPECT_NEAR(n[1], 0.0, 1e-9);
    EXPECT_NEAR(std::abs(n[2]), k, 1e-9);
    EXPECT_NEAR(o[0], 2.0, 1e-12);
    EXPECT_NEAR(o[1], 1.5, 1e-12);
    EXPECT_NEAR(o[2], 3.0, 1e-12);
    // Three iterations (the same plane each time: the first is kept), then the summary.
    ASSERT_EQ(lines.size(), 3u * 2 + 1 + 4);
    EXPECT_EQ(lines[0], "Iteration: 0");
    EXPECT_EQ(lines[1], "Number of inliers: 20");
    EXPECT_EQ(lines[2].substr(0, 8), "normal: ");
    EXPECT_EQ(lines[3], "Iteration: 1");
    EXPECT_EQ(lines[7], "Best plane: ");
    EXPECT_EQ(lines[9], "Inliers: 20");
    // The output plane lies in the fitted plane around its origin.
    vtkPolyData *out = fit->GetOutput();
    ASSERT_GT(out->GetNumberOfPoints(), 0);
    double c[3] = {0, 0, 0};
    for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
        double p[3];
        out->GetPoint(i, p);
        EXPECT_NEAR((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2], 0.0, 1e-9);
        for (int a = 0; a < 3; ++a)
            c[a] += p[a] / out->GetNumberOfPoints();
    }
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(c[a], o[a], 1e-9);

    // An accept fraction below 1 stops after the first iteration.
    lines.clear();
    fit->SetAcceptFraction(0.5);
    fit->Update();
    EXPECT_EQ(lines.size(), 3u + 4);
}

TEST(vtkRANSACPlane, FewerThanThreePointsGiveNoFitAndNoNaN)
{
    for (size_t count : {size_t(0), size_t(1), size_t(2)}) {
        std::vector<std::array<double, 3>> points(count, {1, 2, 3});
        vtkSmartPointer<vtkPolyData> cloud = Cloud(points);
        vtkNew<vtkRANSACPlane> fit;
        fit->SetLineSink(nullptr);
        fit->SetInputData(cloud);
        fit->Update();
        double n[3], o[3];
        fit->GetFittedNormal(n);
        fit->GetFittedOrigin(o);
        EXPECT_EQ(n[2], 1.0);
        EXPECT_EQ(o[0], 0.0);
        for (int a = 0; a < 3; ++a)
            EXPECT_TRUE(std::isfinite(n[a]) && std::isfinite(o[a]));
    }
    // Setters mark the filter modified only for a new value.
    vtkNew<vtkRANSACPlane> fit;
    const vtkMTimeType before = fit->GetMTime();
    fit->SetMaximumIterations(1000.0);
    fit->SetInlierDistance(1.0);
    EXPECT_EQ(fit->GetMTime(), before);
    fit->SetMaximumIterations(-5);
    EXPECT_EQ(fit->GetMaximumIterations(), 0.0);
    EXPECT_GT(fit->GetMTime(), before);
}
