#include "OrvanCAD/geometry/xConnect.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {

// A closed circle of m points in plane z, the last repeating the first.
vtkSmartPointer<vtkPoints> Circle(int m, double radius, double z)
{
    auto p = vtkSmartPointer<vtkPoints>::New();
    for (int i = 0; i < m; ++i) {
        const double a = 2 * M_PI * (i % (m - 1)) / (m - 1);
        p->InsertNextPoint(radius * std::cos(a), radius * std::sin(a), z);
    }
    return p;
}

TEST(xConnectTest, RoundProfilesJoinTheCurvesInAClosedRing)
{
    const float up[3] = {0, 0, 1};
    vtkNew<vtkPolyData> out;
    auto inner = Circle(9, 1.0, 0.0), outer = Circle(9, 3.0, 4.0);
    xRoundConnect connect(out, inner, outer, up, 1.0f, 8);
    connect.Build();
    ASSERT_EQ(out->GetNumberOfPoints(), 8 * 9);
    ASSERT_EQ(out->GetNumberOfPolys(), 2 * 8 * 8);
    for (vtkIdType i = 0; i < 8; ++i) {
        // Profile ends are the curve points exactly.
        EXPECT_EQ(out->GetPoint(i * 9)[0], static_cast<float>(inner->GetPoint(i)[0]));
        EXPECT_EQ(out->GetPoint(i * 9 + 8)[2], 4.0);
        // Parameter 2/8 = 0.25 is the end of the leg along the direction: height 4 - 1.
        EXPECT_NEAR(out->GetPoint(i * 9 + 2)[2], 3.0, 1e-5);
    }
    // Column 0 reaches back to column m - 2 = 7.
    vtkIdType n;
    const vtkIdType *ids;
    out->GetPolys()->InitTraversal();
    out->GetPolys()->GetNextCell(n, ids);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], 7 * 9);

    // n = 1: straight pairs, a ring of 2 (m - 1) triangles.
    vtkNew<vtkPolyData> ring;
    xRoundConnect straight(ring, inner, outer, up, 1.0f, 1);
    straight.Build();
    EXPECT_EQ(ring->GetNumberOfPolys(), 16);
    EXPECT_EQ(ring->GetNumberOfPoints(), 16);
}

TEST(xConnectTest, UnusableCurvesLeaveTheOutputAlone)
{
    const float up[3] = {0, 0, 1};
    auto circle = Circle(9, 1.0, 0.0);
    vtkNew<vtkPoints> one, none;
    one->InsertNextPoint(0, 0, 0);
    vtkNew<vtkPolyData> single;
    xRoundConnect a(single, one, circle, up, 1.0f, 4);
    a.Build();
    EXPECT_EQ(single->GetNumberOfPoints(), 0);
    EXPECT_EQ(single->GetNumberOfPolys(), 0);

    for (int segments : {4, 0, -2}) {
        vtkNew<vtkPolyData> kept;
        vtkNew<vtkPoints> marker;
        marker->InsertNextPoint(9, 9, 9);
        kept->SetPoints(marker);
        auto shorter = Circle(5, 2.0, 1.0);
        xRoundConnect b(kept, circle, segments > 0 ? static_cast<vtkPoints *>(shorter) : static_cast<vtkPoints *>(circle),
                        up, 1.0f, segments);
        b.Build();
        EXPECT_EQ(kept->GetPoints(), marker.GetPointer()) << segments;
        xRoundConnect c(kept, circle, none, up, 1.0f, 4);
        c.Build();
        EXPECT_EQ(kept->GetPoints(), marker.GetPointer());
    }
}

} // namespace
