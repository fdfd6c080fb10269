#include "OrvanCAD/viewhelpers/xCutCylinderSource.h"

#include <vtkFeatureEdges.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRegularPolygonSource.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

vtkPolyData *Output(xCutCylinderSource *source)
{
    source->Update();
    return source->GetOutput();
}

vtkIdType OpenOrNonManifoldEdges(vtkPolyData *mesh)
{
    vtkNew<vtkFeatureEdges> edges;
    edges->SetInputData(mesh);
    edges->BoundaryEdgesOn();
    edges->NonManifoldEdgesOn();
    edges->FeatureEdgesOff();
    edges->ManifoldEdgesOff();
    edges->Update();
    return edges->GetOutput()->GetNumberOfLines();
}

} // namespace

TEST(CutCylinderSource, DefaultsGiveAClosedRoundPrismOfTheOuterRadiusCentredOnY)
{
    vtkNew<xCutCylinderSource> source;
    vtkPolyData *mesh = Output(source);
    double b[6];
    mesh->GetBounds(b);
    EXPECT_NEAR(b[2], -0.5, 1e-12);
    EXPECT_NEAR(b[3], 0.5, 1e-12);
    EXPECT_NEAR(b[1], 5.0, 1e-9);
    EXPECT_NEAR(b[0], -5.0, 1e-9);
    EXPECT_EQ(mesh->GetNumberOfPoints(), 256);
    EXPECT_EQ(OpenOrNonManifoldEdges(mesh), 0);

    // Setters clamp lengths to 0 or more.
    source->SetHeight(-4);
    source->SetInnerRadius(-1);
    source->SetCutDistance(-2);
    EXPECT_EQ(source->GetHeight(), 0.0);
    EXPECT_EQ(source->GetInnerRadius(), 0.0);
    EXPECT_EQ(source->GetCutDistance(), 0.0);
}

TEST(CutCylinderSource, HexagonIsAlwaysTurnedByThirtyDegreesMoreThanItsAngle)
{
    vtkNew<vtkRegularPolygonSource> plain;
    plain->SetNormal(0, 1, 0);
    plain->SetCenter(0, -0.5, 0);
    plain->SetRadius(5);
    plain->SetNumberOfSides(6);
    plain->Update();
    for (double angle : {0.0, -30.0, 45.0}) {
        SCOPED_TRACE(angle);
        vtkNew<xCutCylinderSource> source;
        source->SetShapeType(1);
        source->SetAngle(angle);
        vtkPolyData *mesh = Output(source);
        vtkNew<vtkTransform> turn;
        turn->RotateY(angle + 30);
        for (vtkIdType i = 0; i < 6; ++i) {
            double expected[3];
            turn->TransformPoint(plain->GetOutput()->GetPoint(i), expected);
            bool found = false;
            for (vtkIdType j = 0; j < mesh->GetNumberOfPoints() && !found; ++j) {
                const double *p = mesh->GetPoint(j);
                found = std::fabs(p[0] - expected[0]) < 1e-5 && std::fabs(p[1] + 0.5) < 1e-5 &&
                        std::fabs(p[2] - expected[2]) < 1e-5;
            }
            EXPECT_TRUE(found) << i;
        }
    }
}

TEST(CutCylinderSource, OnlyTheInnerCircleIsFlattenedOnOneOrBothSides)
{
    struct Case {
        int shape;
        double cut;
        double innerMaxZ, innerMinZ; // extremes of the bore's z
    };
    const Case cases[] = {
        {3, 2.0, 2.0, -2.0}, // two flats
        {6, 2.0, 2.0, -2.0},
        {2, 2.0, 2.0, -3.0}, // one flat, towards +z
        {5, 2.0, 2.0, -3.0},
        {3, 3.5, 3.0, -3.0}, // a cut beyond the radius leaves the bore round
        {4, 1.0, 3.0, -3.0}, // round bore whatever the cut
        {7, 1.0, 3.0, -3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape * 100 + c.cut);
        vtkNew<xCutCylinderSource> source;
        source->SetShapeType(c.shape);
        source->SetCutDistance(c.cut);
        vtkPolyData *mesh = Output(source);
        EXPECT_EQ(OpenOrNonManifoldEdges(mesh), 0);
        double innerMax = -1e9, innerMin = 1e9, outerMax = -1e9, outerMin = 1e9;
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            const double *p = mesh->GetPoint(i);
            if (std::hypot(p[0], p[2]) > 4) {
                outerMax = std::max(outerMax, p[2]);
                outerMin = std::min(outerMin, p[2]);
            } else {
                innerMax = std::max(innerMax, p[2]);
                innerMin = std::min(innerMin, p[2]);
            }
        }
        EXPECT_NEAR(innerMax, c.innerMaxZ, 1e-3);
        EXPECT_NEAR(innerMin, c.innerMinZ, 1e-3);
        EXPECT_NEAR(outerMax, 5.0, 1e-3);
        EXPECT_NEAR(outerMin, -5.0, 1e-3);
    }

    // Outer radius 0: a disc of the inner radius with its flat.
    vtkNew<xCutCylinderSource> disc;
    disc->SetShapeType(2);
    disc->SetOuterRadius(0);
    disc->SetInnerRadius(4);
    disc->SetCutDistance(1);
    double b[6];
    Output(disc)->GetBounds(b);
    EXPECT_NEAR(b[5], 1.0, 1e-9);
    EXPECT_NEAR(b[4], -4.0, 1e-3);
    EXPECT_NEAR(b[1], 4.0, 1e-9);
}

TEST(CutCylinderSource, AngleTurnsAboutTheOriginNotTheCentre)
{
    vtkNew<xCutCylinderSource> source;
    source->SetCenter(10, 2, 0);
    source->SetOuterRadius(1);
    source->SetAngle(90);
    double b[6];
    Output(source)->GetBounds(b);
    // RotateY(90) takes +x to -z.
    EXPECT_NEAR((b[0] + b[1]) / 2, 0.0, 1e-9);
    EXPECT_NEAR((b[4] + b[5]) / 2, -10.0, 1e-9);
    EXPECT_NEAR(b[2], 1.5, 1e-9);
    EXPECT_NEAR(b[3], 2.5, 1e-9);
}
