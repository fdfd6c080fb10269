#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/overlays/x2DOverlayLabels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPlane.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>

namespace {

std::array<double, 3> Sample(const xArc2DLabel &arc, vtkIdType i)
{
    std::array<double, 3> p;
    arc.GetArc()->GetPoint(i, p.data());
    return p;
}

xArc2DLabel Arc(std::array<float, 3> start, std::array<float, 3> end, std::array<float, 3> through)
{
    xArc2DLabel arc;
    arc.AddPoint(start.data());
    arc.AddPoint(end.data());
    arc.AddPoint(through.data());
    return arc;
}

TEST(x2DOverlayLabelsTest, ArcPassesThroughItsThreePoints)
{
    struct Case {
        std::array<float, 3> start, end, through;
    };
    for (const Case &c : {Case{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},          // half circle about the origin
                          Case{{1, 0, 0}, {0, 1, 0}, {0.70710678f, 0.70710678f, 0}}, // short arc
                          Case{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},          // the long way round
                          Case{{3, 1, 2}, {5, 4, 2}, {2, 5, 2}}}) {
        const xArc2DLabel arc = Arc(c.start, c.end, c.through);
        ASSERT_TRUE(arc.IsComplete());
        EXPECT_FALSE(arc.IsClosed());
        ASSERT_EQ(arc.GetArc()->GetNumberOfPoints(), 100);
        EXPECT_EQ(arc.GetDisplayPolyData(), arc.GetArc());
        const auto first = Sample(arc, 0), last = Sample(arc, 99);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(first[k], c.start[k], 1e-5);
            EXPECT_NEAR(last[k], c.end[k], 1e-5);
        }
        // The through point lies on the sampled polyline (within a sample step).
        double nearest = 1e9;
        for (vtkIdType i = 0; i < 100; ++i) {
            const auto p = Sample(arc, i);
            nearest = std::min(nearest, std::hypot(p[0] - c.through[0], p[1] - c.through[1], p[2] - c.through[2]));
        }
        EXPECT_LT(nearest, 0.1);
    }
    // Collinear points: the straight segment in 100 even steps.
    const xArc2DLabel line = Arc({0, 0, 0}, {9.9f, 0, 0}, {5, 0, 0});
    EXPECT_NEAR(Sample(line, 1)[0], 0.1, 1e-5);
    EXPECT_NEAR(Sample(line, 50)[0], 5.0, 1e-5);
    const xArc2DLabel same = Arc({0, 0, 0}, {9.9f, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(Sample(same, 99)[0], 9.9, 1e-5);
}

TEST(x2DOverlayLabelsTest, EditingPointsAndClosedPolylines)
{
    xPolyLine2DLabel poly;
    EXPECT_EQ(poly.DuplicateLastPoint(), -1);
    EXPECT_EQ(poly.GetNumberOfControlPoints(), 0);
    const float a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {4, 3, 0};
    EXPECT_EQ(poly.AddPoint(a), 0);
    EXPECT_EQ(poly.RemoveLastPoint(), -1);
    EXPECT_EQ(poly.GetNumberOfControlPoints(), 0);
    poly.AddPoint(a);
    poly.AddPoint(b);
    EXPECT_EQ(poly.DuplicateLastPoint(), 2);
    poly.SetControlPoint(2, c);
    EXPECT_EQ(poly.GetControlPoints()->GetNumberOfLines(), 1);
    EXPECT_EQ(poly.GetLastPoint()[1], 3.0f);
    EXPECT_FALSE(poly.IsClosed());
    poly.AddPoint(a);
    EXPECT_TRUE(poly.IsClosed());
    double bounds[6];
    poly.GetBounds(bounds);
    EXPECT_EQ(bounds[1], 4.0);

    // Two arc points draw the straight preview; the end is the last point.
    xArc2DLabel arc;
    arc.AddPoint(a);
    EXPECT_EQ(arc.GetControlPoints()->GetNumberOfLines(), 0);
    arc.AddPoint(b);
    EXPECT_EQ(arc.GetControlPoints()->GetNumberOfLines(), 1);
    EXPECT_EQ(arc.GetDisplayPolyData(), arc.GetControlPoints());
    arc.AddPoint(c);
    EXPECT_EQ(arc.GetLastPoint()[0], 4.0f);
    EXPECT_EQ(arc.GetLastPoint()[1], 0.0f);
    // The copy keeps the samples.
    const xArc2DLabel copy(arc);
    EXPECT_EQ(copy.GetArc()->GetNumberOfPoints(), 100);
}

template <class Label> bool RoundTrip(Label &source, Label &target, int chop = 0)
{
    xSaveProject save(QStringLiteral("/nonexistent"), QStringLiteral("p"), 0);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    source.Write(document, root, &save);
    QByteArray data = save.GetBinaryData();
    data.chop(chop);
    xLoadProject load(QString(), QString(), 0);
    load.SetBuffers(document.toByteArray(), data);
    return target.Read(root.firstChildElement(), &load);
}

TEST(x2DOverlayLabelsTest, LabelsRoundTripWithoutARebuild)
{
    xArc2DLabel arc = Arc({1, 0, 0}, {-1, 0, 0}, {0, 1, 0});
    xArc2DLabel loaded;
    ASSERT_TRUE(RoundTrip(arc, loaded));
    ASSERT_EQ(loaded.GetNumberOfControlPoints(), 3);
    ASSERT_EQ(loaded.GetArc()->GetNumberOfPoints(), 100);
    for (vtkIdType i = 0; i < 100; i += 11)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(loaded.GetArc()->GetPoint(i)[k], arc.GetArc()->GetPoint(i)[k]);
    EXPECT_EQ(loaded.GetDisplayPolyData(), loaded.GetArc());

    vtkNew<vtkPoints> points;
    for (int i = 0; i < 5; ++i)
        points->InsertNextPoint(i, i * i, 0);
    xPolyLine2DLabel poly(points);
    EXPECT_EQ(poly.GetControlPoints()->GetPoints(), points.GetPointer()); // shared
    xPolyLine2DLabel readBack;
    ASSERT_TRUE(RoundTrip(poly, readBack));
    EXPECT_EQ(readBack.GetNumberOfControlPoints(), 5);
    EXPECT_EQ(readBack.GetControlPoints()->GetNumberOfLines(), 1);
    EXPECT_EQ(readBack.GetPointCoordinates()[13], 16.0f);

    // A damaged block is refused and leaves the label alone.
    xPolyLine2DLabel untouched;
    EXPECT_FALSE(RoundTrip(poly, untouched, 8));
    EXPECT_EQ(untouched.GetNumberOfControlPoints(), 0);
    // Cells naming points outside the block are refused too.
    vtkNew<vtkPolyData> bad;
    bad->SetPoints(points);
    vtkNew<vtkCellArray> lines;
    const vtkIdType ids[2] = {0, 9};
    lines->InsertNextCell(2, ids);
    bad->SetLines(lines);
    xSaveProject save(QStringLiteral("/nonexistent"), QStringLiteral("p"), 0);
    const qint64 offset = xVisual2DObject::WritePolyLineBlob(bad, &save);
    const QByteArray data = save.GetBinaryData();
    vtkNew<vtkPolyData> target;
    EXPECT_FALSE(xVisual2DObject::ReadPolyLineBlob(data.constData() + offset + 8, data.size() - offset - 8, target));
    EXPECT_EQ(target->GetPoints(), nullptr);
}

// Drawn in a slice view of the CAD layout through the views' update requests.
class OverlayLabelsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1200, 800);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
        auto *volume = new xCADVolume;
        volume->SetWindowLevel(2000, 0);
        vtkNew<vtkImageData> image;
        image->SetDimensions(41, 41, 41);
        image->AllocateScalars(VTK_SHORT, 1);
        std::fill_n(static_cast<short *>(image->GetScalarPointer()), 41 * 41 * 41, short(-1000));
        volume->SetImage(image);
        document->SetVolume(volume);
        document->CreateCADEnvironment(6);
        xViewLayout::Get()->SetArea(0, 0, 1200, 800, true);
        praxolite::test::WaitFor([] { return false; }, 50);
    }
    void TearDown() override
    {
        if (document && xViewLayout::Get())
            document->DestroyCADEnvironment();
        document.reset();
    }
    static x2DViewWidget *View(int kind) { return qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(kind)); }

    QWidget window;
    std::unique_ptr<xDocument> document;
};

TEST_F(OverlayLabelsViewTest, LabelsDrawInTheirSliceViewOnly)
{
    x2DViewWidget *view = View(3);
    x2DViewWidget *other = View(1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(praxolite::test::WaitFor([view] { return view->isVisible(); }));
    // An arc across the axial slice through the volume's centre.
    const double *c = view->GetSlicePlane()->GetOrigin();
    auto arc = std::make_unique<xArc2DLabel>();
    for (const auto &p : {std::array<float, 3>{float(c[0]) - 15, float(c[1]), float(c[2])},
                          std::array<float, 3>{float(c[0]) + 15, float(c[1]), float(c[2])},
                          std::array<float, 3>{float(c[0]), float(c[1]) + 15, float(c[2])}})
        arc->AddPoint(p.data());
    // The first view asking attaches the label; the other view's requests change nothing.
    arc->UpdateRenderProperty(view, 2);
    arc->UpdateRenderProperty(other, 2);
    EXPECT_EQ(arc->GetView(), view);
    EXPECT_TRUE(view->GetMainRenderer()->HasViewProp(arc->GetActor()));
    EXPECT_FALSE(other->GetMainRenderer()->HasViewProp(arc->GetActor()));

    // Pixels in the label's colour, (180, 250, 249).
    auto tinted = [view] {
        QImage image;
        view->RenderToImage(image, 400, 400);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                count += p.green() > 200 && p.blue() > 200 && p.red() > 140 && p.red() < 220;
            }
        return count;
    };
    const int drawn = tinted();

    arc->UpdateRenderProperty(view, 3);
    EXPECT_FALSE(view->GetMainRenderer()->HasViewProp(arc->GetActor()));
    EXPECT_EQ(arc->GetView(), nullptr);
    // The arc's hundred samples span some 60 pixels at the least; the view's own marks
    // in similar colours stay.
    EXPECT_GT(drawn, tinted() + 50);
}

} // namespace
