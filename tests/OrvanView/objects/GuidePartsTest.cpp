#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/objects/vtk/TGuideVTK.h"
#include "OrvanView/objects/vtk/TModelToolVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "OrvanView/objects/vtk/xSleeveAnnotation.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkFollower.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>

// Without a loaded volume scene units are millimetres: the tolerances are 0.12.
namespace {

constexpr double kTolerance = 0.12;

struct Extent {
    double b[6];
    double Width() const { return b[1] - b[0]; }
};

Extent Bounds(TPolyObjectVTK &object)
{
    Extent e{};
    object.GetPolyData()->GetBounds(e.b);
    return e;
}

// Smallest distance of a point from the z axis.
double NearestToAxis(vtkPolyData *mesh)
{
    double nearest = 1e300;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        nearest = std::min(nearest, std::hypot(mesh->GetPoint(i)[0], mesh->GetPoint(i)[1]));
    return nearest;
}

} // namespace

TEST(GuidePart, TubeBodyAndSupportFollowTheirSizes)
{
    // a 3, b 1.5, c 10, d 1, e 4, g 0: E = 5, tube height 5, body height 5 + 5 (extension).
    const double a = 3, b = 1.5, c = 10, d = 1, e = 4;
    {
        SCOPED_TRACE("hexagon radius 0: a round tube of a + T / 2");
        TGuideVTK tube(a, b, c, d, e, 0, 0, 0, 0, 0, true, 7, false);
        EXPECT_EQ(tube.GetPartHeight(), c);
        const Extent x = Bounds(tube);
        EXPECT_NEAR(x.Width(), 2 * (a + kTolerance / 2), 5e-3);
        EXPECT_NEAR(x.b[3] - x.b[2], 2 * (a + kTolerance / 2), 5e-3);
        EXPECT_NEAR(x.b[5] - x.b[4], c - d - e, 1e-5); // along -z after the turn
    }
    {
        SCOPED_TRACE("positive hexagon radius: a hexagonal tube of f + T / 2");
        TGuideVTK tube(a, b, c, d, e, 2.5, 0, 0, 0, 0, true, 7, false);
        const Extent x = Bounds(tube);
        const double r = 2.5 + kTolerance / 2;
        // Turned by 30 degrees: corners on z (source), flats across x.
        EXPECT_NEAR(std::max(x.Width(), x.b[3] - x.b[2]), 2 * r, 1e-5);
        EXPECT_NEAR(std::min(x.Width(), x.b[3] - x.b[2]), std::sqrt(3.0) * r, 1e-5);
    }
    struct Case {
        double cut;
        double maxY, minY; // the body's extent across the cut
    };
    const double body = a + kTolerance / 2;
    const Case cases[] = {
        {0.0, body, -body},                                  // no cut
        {1.0, 1.0 + kTolerance, -body},                      // one side
        {-1.0, 1.0 + kTolerance / 2, -(1.0 + kTolerance / 2)}, // both sides
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cut);
        TGuideVTK guideBody(a, b, c, d, e, 0, 0, k.cut, 0, 0, true, 8, false);
        const Extent x = Bounds(guideBody);
        EXPECT_NEAR(x.b[3], k.maxY, 1e-3);
        EXPECT_NEAR(x.b[2], k.minY, 1e-3);
        EXPECT_NEAR(x.Width(), 2 * body, 1e-3);
    }
    {
        SCOPED_TRACE("the extension lengthens the body by 5 mm");
        TGuideVTK shortBody(a, b, c, d, e, 0, 0, 0, 0, 0, true, 8, false);
        TGuideVTK longBody(a, b, c, d, e, 0, 0, 0, 0, 0, false, 8, false);
        const Extent s = Bounds(shortBody), l = Bounds(longBody);
        EXPECT_NEAR((l.b[5] - l.b[4]) - (s.b[5] - s.b[4]), 5.0, 1e-5);
    }
    {
        SCOPED_TRACE("part type 1: the support cylinder alone");
        TGuideVTK support(a, b, c, d, e, 0, 0, 0, 0, 0, true, 1, false);
        const Extent x = Bounds(support);
        EXPECT_NEAR(x.Width(), 2 * b, 5e-3);
        EXPECT_NEAR(x.b[5] - x.b[4], e, 1e-5);
    }
}

TEST(GuidePart, DrilledSleeveHasItsBoreAndAnEmptyPartIsReported)
{
    // Implant sleeve: outer 3, inner 1.5, lip 2: the tube is the lip, drilled through
    // (under the clean and boolean progress dialogs).
    praxolite::test::AllowModalDialogs progress;
    TGuideVTK sleeve(3, 1.5, 10, 1, 4, 0, 2, 0, 0, 0, false, 7, true);
    vtkPolyData *mesh = sleeve.GetPolyData();
    ASSERT_GT(mesh->GetNumberOfPolys(), 0);
    EXPECT_NEAR(NearestToAxis(mesh), 1.5, 0.01);
    const Extent x = Bounds(sleeve);
    EXPECT_NEAR(x.Width(), 6.0, 1e-3);
    EXPECT_NEAR(x.b[5] - x.b[4], 2.0, 1e-6);

    ModalBoxRecorder recorder;
    TGuideVTK nothing(3, 1.5, 10, 1, 4, 0, 0, 0, 0, 0, true, 5, false);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Guide Tool Error on part 5")));
    EXPECT_EQ(nothing.GetPolyData()->GetNumberOfPoints(), 0);
}

TEST(ModelTool, PiecesByKindWithTheirFlatsEnvelopesAndShift)
{
    TModelToolDimensions dim;
    dim.supportRadius = 2;
    dim.supportLength = 4;
    dim.radius1 = 1.5;
    dim.radius2 = 1.0;
    dim.length1 = 3;
    dim.length2 = 5;
    dim.baseRadius = 2.5;
    dim.baseLength = 2;
    {
        SCOPED_TRACE("kind 0: everything from the support's bottom up the stack, along -z");
        TModelToolVTK tool(false, dim, 0);
        EXPECT_EQ(tool.GetSupportLength(), 4.0);
        const Extent x = Bounds(tool);
        EXPECT_NEAR(x.b[5], 2.0, 1e-5);
        EXPECT_NEAR(x.b[4], -(2.0 + 3 + 5), 1e-5);
        EXPECT_NEAR(x.Width(), 2 * 2.5, 5e-3);
    }
    {
        SCOPED_TRACE("kind 1: shaft and cut shaft, the support's top at the origin");
        TModelToolVTK tool(false, dim, 1);
        EXPECT_EQ(tool.GetSupportLength(), 0.0);
        const Extent x = Bounds(tool);
        EXPECT_NEAR(x.b[5], 0.0, 1e-5);
        EXPECT_NEAR(x.b[4], -8.0, 1e-5);
    }
    struct Case {
        double cut;
        double maxY, minY; // extent of the cut shaft across its flats
    };
    const Case cases[] = {{0.0, 1.0, -1.0}, {0.4, 0.4, -1.0}, {-0.4, 0.4, -0.4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cut);
        TModelToolDimensions cutOnly = dim;
        cutOnly.length1 = 0;
        cutOnly.cutSize = c.cut;
        TModelToolVTK tool(false, cutOnly, 1);
        const Extent x = Bounds(tool);
        EXPECT_NEAR(x.b[3], c.maxY, 1e-3);
        EXPECT_NEAR(x.b[2], c.minY, 1e-3);
    }
    {
        SCOPED_TRACE("a pin's base and the envelopes are wider by half the tolerance");
        TModelToolVTK implantBase(false, dim, 3), pinBase(true, dim, 3);
        EXPECT_NEAR(Bounds(pinBase).Width() - Bounds(implantBase).Width(), kTolerance, 1e-3);
        TModelToolVTK envelopes(false, dim, 4);
        const Extent x = Bounds(envelopes);
        EXPECT_NEAR(x.Width(), 2 * (1.5 + kTolerance / 2), 5e-3); // the cylindrical envelope
        // Both start at the support's bottom, shifted by half the support: 4 .. -8 along z.
        EXPECT_NEAR(x.b[5], 4.0, 1e-5);
        EXPECT_NEAR(x.b[4], -(3 + 5), 1e-5);

        SCOPED_TRACE("equal radii and no cut: the cut envelope alone");
        TModelToolDimensions straight = dim;
        straight.radius2 = straight.radius1;
        TModelToolVTK cutEnvelope(false, straight, 4);
        EXPECT_NEAR(Bounds(cutEnvelope).Width(), 2 * (1.5 + kTolerance / 2), 5e-3);
        EXPECT_LT(cutEnvelope.GetPolyData()->GetNumberOfPoints(), envelopes.GetPolyData()->GetNumberOfPoints());
        straight.cutSize = 0.5; // a flat needs the cylindrical envelope again
        TModelToolVTK flatEnvelopes(false, straight, 4);
        EXPECT_EQ(flatEnvelopes.GetPolyData()->GetNumberOfPoints(), envelopes.GetPolyData()->GetNumberOfPoints());
    }
    ModalBoxRecorder recorder;
    TModelToolDimensions noSupport = dim;
    noSupport.supportLength = 0;
    TModelToolVTK nothing(false, noSupport, 2);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Model Tool Error on part 2")));
    EXPECT_EQ(nothing.GetPolyData()->GetNumberOfPoints(), 0);
}

TEST(SleeveAnnotation, SectionCornersWalkUpTheBoreWithAndWithoutCollar)
{
    struct Case {
        double lip;
        std::vector<std::array<double, 3>> corners;
    };
    // Length 10, collar 8, outer 6, inner 4.
    const Case cases[] = {
        {0.0, {{2, 0, 0}, {2, 0, 10}, {3, 0, 10}, {3, 0, 0}}},
        {1.0, {{2, 0, 0}, {2, 0, 10}, {3, 0, 10}, {3, 0, 1}, {4, 0, 1}, {4, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lip);
        vtkSmartPointer<vtkPolyData> mesh;
        CreateSleeveMesh(mesh, 10, 8, 6, 4, c.lip, 0, 180);
        const auto corners = SleeveSectionCorners(mesh);
        ASSERT_EQ(corners.size(), c.corners.size());
        for (size_t i = 0; i < corners.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(corners[i][k], c.corners[i][k], 1e-6) << i << " " << k;
    }
}

TEST(SleeveAnnotation, DimensionsLabelsArrowsAndShortDimensions)
{
    vtkSmartPointer<vtkPolyData> mesh;
    CreateSleeveMesh(mesh, 10, 8, 6, 4.5, 0, 0, 180);
    vtkNew<vtkActor> sleeveActor;
    vtkNew<vtkTransform> placed;
    placed->Translate(100, 0, 0);
    sleeveActor->SetUserTransform(placed);
    // q 0, d 1 (short at size 0.5: four arrows of 0.525 are 2.1), t 20.
    xSleeveAnnotation drawing(mesh, sleeveActor, 0, 8, 6, 10, 1, 4.5, 20, 0.5);
    EXPECT_EQ(drawing.GetLabels(),
              QStringList({QStringLiteral("O6.00"), QStringLiteral("O4.50"), QStringLiteral("10.00"),
                           QStringLiteral("1.00"), QStringLiteral("20.00")}));
    // Two lines per dimension, two extension lines except for the inner diameter, one line
    // joining the outside arrows of the short distance; two arrowheads each.
    EXPECT_EQ(drawing.GetLinesMesh()->GetNumberOfLines(), 5 * 2 + 4 * 2 + 1);
    EXPECT_EQ(drawing.GetLinesMesh()->GetNumberOfPolys(), 5 * 2);
    EXPECT_EQ(drawing.GetLinesActor()->GetUserTransform(), placed.GetPointer());
    ASSERT_EQ(drawing.GetFollowers().size(), 5u);
    for (const auto &follower : drawing.GetFollowers())
        EXPECT_GT(follower->GetPosition()[0], 80.0);
    EXPECT_EQ(drawing.GetName(), std::wstring(L"sleeve_annotation"));

    vtkNew<vtkRenderer> renderer;
    drawing.AddToRenderer(renderer);
    drawing.AddToRenderer(renderer); // once each
    EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 6);
    EXPECT_EQ(drawing.GetFollowers()[0]->GetCamera(), renderer->GetActiveCamera());
}
