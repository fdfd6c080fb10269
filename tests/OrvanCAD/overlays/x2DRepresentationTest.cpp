// Sections of meshes and volume labels drawn over the CAD slice views: projection into
// the view, the plane cache, update modes, colours and the panoramic label contour.
#include "OrvanCAD/overlays/x2DRepresentation.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/image/xColorTransferFunction.h"
#include "OrvanCAD/vtk/xPlane.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageSlice.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty2D.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using orvan::x2DRepresentation;

namespace {

vtkSmartPointer<vtkImageData> Uniform(int n, short value)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(n, n, n);
    image->SetSpacing(1, 1, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    image->GetPointData()->GetScalars()->Fill(value);
    return image;
}

// A ball of radius r about c: 1 inside, -1 outside.
vtkSmartPointer<vtkImageData> Ball(int n, const double c[3], double r)
{
    auto image = Uniform(n, -1);
    short *v = static_cast<short *>(image->GetScalarPointer());
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const double d = std::hypot(x - c[0], y - c[1], z - c[2]);
                v[(z * n + y) * n + x] = d < r ? 1 : -1;
            }
    return image;
}

vtkSmartPointer<vtkPolyData> Sphere(const double c[3], double r)
{
    vtkNew<vtkSphereSource> source;
    source->SetCenter(c[0], c[1], c[2]);
    source->SetRadius(r);
    source->SetThetaResolution(48);
    source->SetPhiResolution(48);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    triangles->Update();
    return triangles->GetOutput();
}

class RepresentationTest : public ::testing::Test
{
protected:
    // A 41^3 volume; with a curve, the panoramic reslice of a straight curve along x.
    void Start(int layoutType, bool curve)
    {
        window.resize(1200, 800);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
        auto *volume = new xCADVolume;
        volume->SetWindowLevel(2000, 0);
        volume->SetImage(Uniform(41, 0));
        document->SetVolume(volume);
        if (curve) {
            auto *reslice = new xDentalCurveReslice;
            document->SetReslice(reslice);
            vtkNew<vtkPoints> points;
            for (double x : {4.0, 20.0, 36.0})
                points->InsertNextPoint(x, 20, 20);
            const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
            reslice->Setup(points, up, origin, 30);
            volume->SetDentalCurve(reslice->GetBaseCurve());
        }
        document->CreateCADEnvironment(layoutType);
        xViewLayout::Get()->SetArea(0, 0, 1200, 800, true);
        praxolite::test::WaitFor([] { return false; }, 50);
    }
    void TearDown() override
    {
        representation.reset();
        if (document && xViewLayout::Get())
            document->DestroyCADEnvironment();
        document.reset();
    }
    static x2DViewWidget *View(int kind) { return qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(kind)); }
    static xCADVolume *Volume() { return xDocument::GetVolumeRef()->get(); }

    QWidget window;
    std::unique_ptr<xDocument> document;
    vtkNew<vtkTransform> transform;
    vtkSmartPointer<vtkLinearTransform> inverse = vtkLinearTransform::SafeDownCast(transform->GetInverse());
    std::unique_ptr<x2DRepresentation> representation;
};

// Each outline point is the display position of its section point (object to world
// through the transform).
void ExpectOutlineIsProjectedSection(x2DRepresentation &r, x2DViewWidget *view, vtkLinearTransform *transform)
{
    vtkPolyData *section = r.GetSectionOutput();
    vtkPolyData *outline = r.GetOutline();
    ASSERT_GT(section->GetNumberOfPoints(), 8);
    ASSERT_EQ(outline->GetNumberOfPoints(), section->GetNumberOfPoints());
    EXPECT_EQ(outline->GetNumberOfLines(), section->GetNumberOfLines());
    for (vtkIdType i = 0; i < section->GetNumberOfPoints(); i += 7) {
        double p[3], w[3], d[3], o[3];
        section->GetPoint(i, p);
        if (transform)
            transform->TransformPoint(p, w);
        else
            std::copy(p, p + 3, w);
        view->WorldToDisplay(w, d);
        outline->GetPoint(i, o);
        EXPECT_NEAR(o[0], d[0], 1e-6);
        EXPECT_NEAR(o[1], d[1], 1e-6);
        EXPECT_EQ(o[2], 0.0);
    }
}

TEST_F(RepresentationTest, MeshSectionIsCutInObjectCoordinatesAndProjected)
{
    Start(6, false);
    x2DViewWidget *view = View(3); // the z plane through (20, 20, 20)
    ASSERT_NE(view, nullptr);
    transform->Translate(2, -3, 1); // the mesh's own frame is moved against the world
    const double c[3] = {18, 23, 19};
    auto mesh = Sphere(c, 8);
    representation = std::make_unique<x2DRepresentation>(view, mesh, transform, inverse);
    EXPECT_TRUE(representation->Update(0, 1));
    EXPECT_EQ(view->GetOverlayRenderer()->HasViewProp(representation->GetOutlineActor()), 1);
    vtkPolyData *section = representation->GetSectionOutput();
    for (vtkIdType i = 0; i < section->GetNumberOfPoints(); ++i)
        ASSERT_NEAR(section->GetPoint(i)[2], 19.0, 1e-4); // world z 20 is object z 19
    ExpectOutlineIsProjectedSection(*representation, view, transform);
    EXPECT_GE(representation->FindClosestOutlinePoint(0, 0), 0);

    // A camera change re-projects without recomputing.
    const int rebuilds = representation->GetRebuildCount();
    view->ResetAndZoom(1.7);
    representation->OnActiveCameraChanged(nullptr, view);
    EXPECT_EQ(representation->GetRebuildCount(), rebuilds);
    ExpectOutlineIsProjectedSection(*representation, view, transform);

    // Removing takes the props away again; adding again reports a new prop.
    EXPECT_FALSE(representation->Update(3, 1));
    EXPECT_EQ(view->GetOverlayRenderer()->HasViewProp(representation->GetOutlineActor()), 0);
    EXPECT_TRUE(representation->Update(2, 1));
    EXPECT_FALSE(representation->Update(2, 1));
}

TEST_F(RepresentationTest, PlaneMovesRebuildInParallelAsOneByOne)
{
    Start(6, false);
    const double c[3] = {20, 20, 20};
    auto mesh = Sphere(c, 9);
    std::unique_ptr<x2DRepresentation> all[3];
    for (int kind = 1; kind <= 3; ++kind) {
        all[kind - 1] = std::make_unique<x2DRepresentation>(View(kind), mesh, transform, inverse);
        all[kind - 1]->Update(0, 1);
    }
    // A move below the cache tolerance changes nothing.
    const int before = all[2]->GetRebuildCount();
    const double tiny[3] = {20, 20, 20 + 1e-17};
    Volume()->SetMPRCentre(tiny);
    EXPECT_EQ(all[2]->GetRebuildCount(), before);

    // The volume record marks its three planes modified in parallel: each representation
    // rebuilds on the worker that marks its view's plane.
    const double moved[3] = {23, 18, 24};
    Volume()->SetMPRCentre(moved);
    for (auto &r : all) {
        EXPECT_GT(r->GetRebuildCount(), before);
        vtkSmartPointer<vtkPolyData> parallel = vtkSmartPointer<vtkPolyData>::New();
        parallel->DeepCopy(r->GetOutline());
        r->Rebuild(true); // one by one on this thread
        ASSERT_EQ(parallel->GetNumberOfPoints(), r->GetOutline()->GetNumberOfPoints());
        // The cut's segments come out per worker piece: compare as point sets.
        double a[6], b[6];
        parallel->GetBounds(a);
        r->GetOutline()->GetBounds(b);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(a[i], b[i], 1e-9);
    }
    for (auto &r : all)
        r.reset();
}

TEST_F(RepresentationTest, UpdateModeTwoHoldsTheSectionUntilModeZero)
{
    Start(6, false);
    const double c[3] = {20, 20, 20};
    auto mesh = Sphere(c, 9);
    x2DViewWidget *view = View(3);
    representation = std::make_unique<x2DRepresentation>(view, mesh, transform, inverse);
    representation->Update(0, 1);
    double radiusBefore[6];
    representation->GetSectionOutput()->GetBounds(radiusBefore);

    representation->SetUpdateMode(2);
    const int held = representation->GetRebuildCount();
    const double moved[3] = {20, 20, 26};
    Volume()->SetMPRCentre(moved);
    EXPECT_EQ(representation->GetRebuildCount(), held);

    representation->SetUpdateMode(0);
    EXPECT_GT(representation->GetRebuildCount(), held);
    double bounds[6];
    representation->GetSectionOutput()->GetBounds(bounds);
    EXPECT_NEAR(bounds[4], 26.0, 1e-4);
    EXPECT_LT(bounds[1] - bounds[0], radiusBefore[1] - radiusBefore[0]); // a smaller circle
}

TEST_F(RepresentationTest, FilledLabelSectionAndItsColours)
{
    Start(6, false);
    const double c[3] = {20, 20, 20};
    auto label = Ball(41, c, 7);
    x2DViewWidget *view = View(3);
    representation = std::make_unique<x2DRepresentation>(view, label.Get(), transform, inverse, 2);
    representation->Update(0, 1);
    vtkActor2D *filled = representation->GetFilledActor();
    ASSERT_NE(filled, nullptr);
    EXPECT_DOUBLE_EQ(filled->GetProperty()->GetOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(filled->GetProperty()->GetColor()[0], 1.0);
    EXPECT_DOUBLE_EQ(representation->GetOutlineActor()->GetProperty()->GetColor()[0], 1.0);
    EXPECT_GE(representation->GetFilled()->GetNumberOfPolys(), 6); // a digital circle is nearly an octagon
    // The contour lies on the ball's circle in the plane z = 20.
    vtkPolyData *section = representation->GetSectionOutput();
    ASSERT_GT(section->GetNumberOfPoints(), 8);
    for (vtkIdType i = 0; i < section->GetNumberOfPoints(); ++i) {
        double w[3];
        representation->GetSectionTransform()->TransformPoint(section->GetPoint(i), w);
        ASSERT_NEAR(w[2], 20.0, 1e-6);
        ASSERT_NEAR(std::hypot(w[0] - 20, w[1] - 20), 7.0, 1.0);
    }
    ExpectOutlineIsProjectedSection(*representation, view, representation->GetSectionTransform());

    const float green[4] = {0, 1, 0, 1};
    representation->SetColors(green, 1.0);
    EXPECT_DOUBLE_EQ(filled->GetProperty()->GetOpacity(), 0.1);
    EXPECT_DOUBLE_EQ(filled->GetProperty()->GetColor()[1], 1.0);
    EXPECT_DOUBLE_EQ(representation->GetOutlineActor()->GetProperty()->GetOpacity(), 1.0);
    EXPECT_EQ(representation->GetLookupTable(), nullptr); // a filled kind has no coloured slice
}

TEST_F(RepresentationTest, ColouredLabelSliceTakesColoursAndAColourTable)
{
    Start(6, false);
    const double c[3] = {20, 20, 20};
    auto label = Ball(41, c, 7);
    x2DViewWidget *view = View(1);
    representation = std::make_unique<x2DRepresentation>(view, label.Get(), transform, inverse, 3);
    representation->Update(0, 0);
    xColorTransferFunction *table = representation->GetLookupTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(view->GetMainRenderer()->HasViewProp(representation->GetColoredSlice()), 1);
    // Kind 3 shows no outline.
    EXPECT_EQ(view->GetMainRenderer()->HasViewProp(representation->GetOutlineActor()), 0);
    EXPECT_EQ(view->GetOverlayRenderer()->HasViewProp(representation->GetOutlineActor()), 0);

    const float yellow[4] = {1, 1, 0, 1};
    representation->SetColors(yellow, 0.8); // one point: rebuilt with alpha min(0.4, 0.8)
    double node[6];
    ASSERT_EQ(table->GetSize(), 1);
    table->GetNodeValue(0, node);
    EXPECT_DOUBLE_EQ(node[2], 1.0);
    EXPECT_DOUBLE_EQ(node[3], 0.0);
    EXPECT_NEAR(table->GetOpacity(0.0), 0.4, 1e-9);

    representation->SetColorTable({1, 5, 3}, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
    EXPECT_EQ(table->GetSize(), 3);
    const double *above = table->GetAboveRangeColor();
    const double *below = table->GetBelowRangeColor();
    EXPECT_DOUBLE_EQ(above[1], 1.0); // the colour of 5
    EXPECT_DOUBLE_EQ(below[0], 1.0); // the colour of 1
    representation->SetColorTable({}, {});
    EXPECT_EQ(table->GetSize(), 3);
}

TEST_F(RepresentationTest, PanoramicLabelContoursCloseAtTheImageBorder)
{
    Start(7, true); // a dental-curve layout with the panoramic view (kind 5)
    x2DViewWidget *view = View(5);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    // A label that fills the whole volume touches every border of the panoramic image.
    auto label = Uniform(41, 1);
    representation = std::make_unique<x2DRepresentation>(view, label.Get(), transform, inverse, 2);
    representation->Update(0, 1);
    vtkPolyData *section = representation->GetSectionOutput();
    ASSERT_GT(section->GetNumberOfPoints(), 4);
    vtkCellArray *lines = section->GetLines();
    ASSERT_GT(lines->GetNumberOfCells(), 0);
    vtkIdType n = 0;
    const vtkIdType *ids = nullptr;
    for (lines->InitTraversal(); lines->GetNextCell(n, ids);)
        EXPECT_EQ(ids[0], ids[n - 1]) << "an open contour";
    EXPECT_EQ(representation->GetSectionTransform(), nullptr);
    ExpectOutlineIsProjectedSection(*representation, view, nullptr);
}

TEST_F(RepresentationTest, MeshSectionInTheCurveViewIsMappedIntoThePanoramicImage)
{
    Start(7, true);
    x2DViewWidget *view = View(5);
    const double c[3] = {20, 20, 20};
    auto mesh = Sphere(c, 6); // on the curve: the panoramic surface cuts it
    representation = std::make_unique<x2DRepresentation>(view, mesh, transform, inverse);
    representation->Update(0, 1);
    vtkPolyData *section = representation->GetSectionOutput();
    ASSERT_GT(section->GetNumberOfPoints(), 8);
    xDentalCurveReslice *reslice = xDocument::GetResliceRef()->get();
    vtkPolyData *outline = representation->GetOutline();
    for (vtkIdType i = 0; i < section->GetNumberOfPoints(); i += 5) {
        double p[3], d[3];
        reslice->MapPoint(section->GetPoint(i), p);
        view->WorldToDisplay(p, d);
        EXPECT_NEAR(outline->GetPoint(i)[0], d[0], 1e-6);
        EXPECT_NEAR(outline->GetPoint(i)[1], d[1], 1e-6);
    }
}

} // namespace
