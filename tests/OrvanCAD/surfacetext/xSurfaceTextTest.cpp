#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/surfacetext/xSurfaceText.h"

#include "../volumelabel/VolumeLabelFixture.h"
#include "support/TriangleMeshes.h"

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

using triangle_meshes::Sphere;

// V - E + F of a closed triangle mesh: 2 for a solid without holes, 0 with one hole.
long EulerCharacteristic(vtkPolyData *mesh)
{
    std::set<std::pair<vtkIdType, vtkIdType>> edges;
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < mesh->GetNumberOfCells(); ++c) {
        mesh->GetCellPoints(c, ids);
        for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) {
            vtkIdType a = ids->GetId(k), b = ids->GetId((k + 1) % ids->GetNumberOfIds());
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    return long(mesh->GetNumberOfPoints()) - long(edges.size()) + long(mesh->GetNumberOfCells());
}

class xSurfaceTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label = std::make_unique<xMeshLabel>(QStringLiteral("Model"), 0, 1, Sphere(radius, 60));
        vtkNew<vtkTransform> shift;
        shift->Translate(5, 0, 0);
        label->SetMatrix(shift->GetMatrix());
        text.SetTarget(label.get());
    }
    // The equator of the sphere (world centre (5, 0, 0)).
    void CutEquator() { text.ComputeBaseCurve(std::array<double, 3>{5 + radius, 0, 0}, std::array<double, 3>{0, 0, 1}); }
    double MaxDistanceFromEquator(vtkPolyData *mesh) const
    {
        double worst = 0;
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            const double r = std::hypot(p[0] - 5, p[1]);
            worst = std::max(worst, std::hypot(r - radius, p[2]));
        }
        return worst;
    }

    const double radius = 10;
    std::unique_ptr<xMeshLabel> label;
    xSurfaceText text;
};

TEST_F(xSurfaceTextTest, GlyphsAreSolidsWithOneHolePerInnerContour)
{
    ASSERT_TRUE(text.IsFontReady());
    struct Case {
        char c;
        long euler;
    };
    for (const Case &c : {Case{'I', 2}, Case{'O', 0}, Case{'B', -2}}) {
        vtkNew<vtkPolyData> glyph;
        text.BuildGlyph(c.c, glyph, 0);
        ASSERT_GT(glyph->GetNumberOfCells(), 0) << c.c;
        EXPECT_EQ(EulerCharacteristic(glyph), c.euler) << c.c;
        double b[6];
        glyph->GetBounds(b);
        EXPECT_NEAR(b[5] - b[4], text.GetDepth(), 1e-4);
        EXPECT_NEAR(b[0] + b[1], 0.0, 1e-4); // centred across its width
        EXPECT_NEAR(b[2], -text.GetSize() / 2, 0.05); // baseline half a size below the curve
        EXPECT_GT(b[3] - b[2], 0.5 * text.GetSize());
    }
    // A slot without a face builds nothing.
    vtkNew<vtkPolyData> none;
    text.BuildGlyph('O', none, 1 << 20);
    EXPECT_EQ(none->GetNumberOfPoints(), 0);
}

TEST_F(xSurfaceTextTest, TextLiesOnTheSectionAndSpacesAddWidthButNoGeometry)
{
    CutEquator();
    ASSERT_GT(text.GetBaseCurve()->GetNumberOfPoints(), 100);
    EXPECT_LT(MaxDistanceFromEquator(text.GetBaseCurve()), 0.05);

    text.SetText(QStringLiteral("A?B"));
    text.BuildTextMesh(std::array<double, 3>{5 + radius, 0, 0}, std::array<double, 3>{0, 1, 0});
    const vtkIdType withMark = text.GetTextMesh()->GetNumberOfCells();
    ASSERT_GT(withMark, 0);
    // Within size and depth of the equator.
    EXPECT_LT(MaxDistanceFromEquator(text.GetTextMesh()), text.GetSize() + text.GetDepth());
    double markBounds[6];
    text.GetTextMesh()->GetBounds(markBounds);

    text.SetText(QStringLiteral("A B"));
    text.BuildTextMesh(std::nullopt, std::nullopt);
    const vtkIdType withSpace = text.GetTextMesh()->GetNumberOfCells();
    EXPECT_GT(withSpace, 0);
    EXPECT_LT(withSpace, withMark);
    double spaceBounds[6];
    text.GetTextMesh()->GetBounds(spaceBounds);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(spaceBounds[k], markBounds[k], 0.05) << k; // 'A' and 'B' where they were

    // Outside printable ASCII is '?'.
    text.SetText(QStringLiteral("A\u00e9B"));
    text.BuildTextMesh(std::nullopt, std::nullopt);
    EXPECT_EQ(text.GetTextMesh()->GetNumberOfCells(), withMark);
}

TEST_F(xSurfaceTextTest, TheSectionFollowsAnEditedMesh)
{
    CutEquator();
    ASSERT_LT(MaxDistanceFromEquator(text.GetBaseCurve()), 0.05);
    // The same mesh object is edited in place: the next cut must see it, not a kept structure.
    vtkNew<vtkTransform> grow;
    grow->Translate(0, 0, 5);
    vtkPoints *points = label->GetMesh()->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[3];
        points->GetPoint(i, p);
        grow->TransformPoint(p, p);
        points->SetPoint(i, p);
    }
    points->Modified();
    CutEquator();
    ASSERT_GT(text.GetBaseCurve()->GetNumberOfPoints(), 0);
    for (vtkIdType i = 0; i < text.GetBaseCurve()->GetNumberOfPoints(); ++i) {
        double p[3];
        text.GetBaseCurve()->GetPoint(i, p);
        EXPECT_NEAR(std::hypot(p[0] - 5, p[1]), std::sqrt(75.0), 0.05);
    }
}

TEST_F(xSurfaceTextTest, LongTextWrapsAroundTheCurve)
{
    label = std::make_unique<xMeshLabel>(QStringLiteral("Small"), 0, 2, Sphere(2.0, 40));
    text.SetTarget(label.get());
    text.ComputeBaseCurve(std::array<double, 3>{2, 0, 0}, std::array<double, 3>{0, 0, 1});
    text.SetText(QStringLiteral("IIIIIIIIIIIIIIIIIIII"));
    text.BuildTextMesh(std::array<double, 3>{2, 0, 0}, std::nullopt);
    vtkNew<vtkPolyData> one;
    text.BuildGlyph('I', one, 0);
    // All twenty glyphs are there although the curve (12.6 mm) is shorter than the text.
    EXPECT_EQ(text.GetTextMesh()->GetNumberOfCells(), 20 * one->GetNumberOfCells());
    double b[6];
    text.GetTextMesh()->GetBounds(b);
    EXPECT_LT(b[1], 2 + text.GetSize() + text.GetDepth());
    EXPECT_GT(b[0], -2 - text.GetSize() - text.GetDepth());
}

TEST_F(xSurfaceTextTest, NothingToWriteOnGivesAnEmptyMesh)
{
    CutEquator();
    text.SetText(QString());
    text.BuildTextMesh(std::array<double, 3>{5 + radius, 0, 0}, std::nullopt);
    EXPECT_EQ(text.GetTextMesh()->GetNumberOfPoints(), 0);

    text.SetText(QStringLiteral("OK"));
    text.ComputeBaseCurve(std::array<double, 3>{0, 0, 50}, std::array<double, 3>{0, 0, 1}); // misses
    EXPECT_EQ(text.GetBaseCurve()->GetNumberOfPoints(), 0);
    text.BuildTextMesh(std::nullopt, std::nullopt);
    EXPECT_EQ(text.GetTextMesh()->GetNumberOfPoints(), 0);

    text.SetTarget(nullptr);
    text.ComputeBaseCurve(std::array<double, 3>{5 + radius, 0, 0}, std::nullopt);
    text.BuildTextMesh(std::nullopt, std::nullopt);
    EXPECT_EQ(text.GetTextMesh()->GetNumberOfPoints(), 0);

    xSurfaceText noFont(QStringLiteral("/nonexistent/Roboto-Bold.ttf"));
    EXPECT_FALSE(noFont.IsFontReady());
    noFont.SetTarget(label.get());
    noFont.ComputeBaseCurve(std::array<double, 3>{5 + radius, 0, 0}, std::array<double, 3>{0, 0, 1});
    EXPECT_GT(noFont.GetBaseCurve()->GetNumberOfPoints(), 0);
    noFont.BuildTextMesh(std::array<double, 3>{5 + radius, 0, 0}, std::nullopt);
    EXPECT_EQ(noFont.GetTextMesh()->GetNumberOfPoints(), 0);
}

TEST(xSurfaceTextVolumeTest, TextLiesOnTheSectionOfAVolumeObject)
{
    // A ball of radius 8 around (10, 10, 10).
    std::unique_ptr<xVolumeLabel> ball = volume_label_test::Ball(41, 0.5, 8);
    xSurfaceText text;
    text.SetTarget(ball.get());
    text.ComputeBaseCurve(std::array<double, 3>{18, 10, 10}, std::array<double, 3>{0, 0, 1});
    ASSERT_GT(text.GetBaseCurve()->GetNumberOfPoints(), 20);
    text.SetText(QStringLiteral("OK"));
    text.BuildTextMesh(std::array<double, 3>{18, 10, 10}, std::nullopt);
    vtkPolyData *mesh = text.GetTextMesh();
    ASSERT_GT(mesh->GetNumberOfCells(), 0);
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        EXPECT_LT(std::hypot(std::hypot(p[0] - 10, p[1] - 10) - 8, p[2] - 10), 2.5);
    }
}

TEST(xPolyDataSortAlongLinesTest, PointsFollowTheLineAndAClosedLineStaysClosed)
{
    vtkNew<vtkPolyData> mesh;
    vtkNew<vtkPoints> points;
    for (double x : {3.0, 0.0, 2.0, 1.0})
        points->InsertNextPoint(x, 0, 0);
    mesh->SetPoints(points);
    vtkNew<vtkCellArray> lines;
    const vtkIdType loop[5] = {1, 3, 2, 0, 1};
    lines->InsertNextCell(5, loop);
    mesh->SetLines(lines);
    xPolyData::SortPointsAlongLines(mesh);
    for (vtkIdType i = 0; i < 4; ++i)
        EXPECT_EQ(mesh->GetPoint(i)[0], double(i));
    vtkNew<vtkIdList> ids;
    mesh->GetCellPoints(0, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 5);
    for (vtkIdType i = 0; i < 5; ++i)
        EXPECT_EQ(ids->GetId(i), i % 4);

    // Lines naming more points than there are change nothing.
    vtkNew<vtkCellArray> twice;
    const vtkIdType a[3] = {0, 1, 2}, b[3] = {2, 3, 0};
    twice->InsertNextCell(3, a);
    twice->InsertNextCell(3, b);
    mesh->SetLines(twice);
    xPolyData::SortPointsAlongLines(mesh);
    mesh->GetCellPoints(1, ids);
    EXPECT_EQ(ids->GetId(1), 3);
}

} // namespace
