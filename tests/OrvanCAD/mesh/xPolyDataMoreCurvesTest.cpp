#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <gtest/gtest.h>

#include <QString>

#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkSelectionNode.h>
#include <vtkTransform.h>

#include <cmath>

using namespace mesh_fixtures;

TEST(xPolyDataMoreCurves, SmoothingOnAMeshStaysOnTheSurface)
{
    // a wavy curve above a flat plate; the plate's frame is shifted by a transform
    auto plate = Strip(10);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(plate);
    locator->BuildLocator();
    std::vector<float> xyz;
    for (int i = 0; i < 40; ++i)
        xyz.insert(xyz.end(), {0.5f + 0.2f * float(i), 0.5f + 0.3f * float(i % 2), 7.0f});
    auto curve = Points(xyz);
    vtkNew<vtkTransform> frame;
    frame->Translate(0, 0, 5);
    xPolyData::SmoothPolylineOnMesh(locator, frame, curve, 2, 0, false);
    EXPECT_EQ(Coordinates(curve), xyz); // no iterations: into the frame and back only
    xPolyData::SmoothPolylineOnMesh(locator, frame, curve, 2, 3, true);
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i)
        EXPECT_NEAR(curve->GetPoint(i)[2], 5.0, 1e-5) << i;       // on the plate, in world coordinates
    EXPECT_EQ(xPolyData::GetPointNormalsPointer(plate), nullptr); // normals computed for the call are gone
    const double *mid = curve->GetPoint(20);
    EXPECT_NEAR(mid[1], 0.65, 0.1); // the zig-zag is smoothed towards its middle line
}

TEST(xPolyDataMoreCurves, SplineResamplingAndFramedWinding)
{
    auto square = SquarePoints(2);
    auto out = Points({});
    xPolyData::SplineResamplePolyline(square, 9, out, false, 1, true);
    ASSERT_EQ(out->GetNumberOfPoints(), 9);
    EXPECT_NEAR(out->GetPoint(0)[0], -1.0, 1e-5);
    EXPECT_NEAR(out->GetPoint(8)[1], 1.0, 1e-5); // the last input point
    xPolyData::SplineResamplePolyline(square, 9, out, true, 0, true);
    EXPECT_NEAR(out->GetPoint(8)[0], -1.0, 1e-4); // closed: back at the start
    EXPECT_NEAR(out->GetPoint(8)[1], -1.0, 1e-4);

    // a counter-clockwise square about +z, seen in a frame centred off the origin
    auto ccw = SquarePoints(2, 3);
    const float centre[3] = {0, 0, 3}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0};
    vtkIdType extreme = -1;
    EXPECT_TRUE(xPolyData::HasPositiveWindingAbout(ccw, centre, up, x, &extreme));
    EXPECT_FALSE(xPolyData::HasPositiveWindingAbout(ccw, centre, down, x, &extreme));
    EXPECT_EQ(Coordinates(ccw), Coordinates(SquarePoints(2, 3))); // moved back
}

TEST(xPolyDataMoreCurves, SelectionExtractionAndUnion)
{
    auto two = TwoCubes();
    vtkNew<vtkSelectionNode> node;
    node->SetFieldType(vtkSelectionNode::CELL);
    node->SetContentType(vtkSelectionNode::INDICES);
    vtkNew<vtkIdTypeArray> ids;
    for (vtkIdType c = 12; c < 24; ++c)
        ids->InsertNextValue(c);
    node->SetSelectionList(ids);
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ExtractSelection(two, out, node);
    EXPECT_EQ(out->GetNumberOfPolys(), 12);
    EXPECT_NEAR(xPolyData::ComputeVolume(out), 1.0, 1e-6);

    auto united = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::UnionOfRegions(two, united, false, QString());
    EXPECT_NEAR(ComputeSurfaceArea(united), 30.0, 1e-3); // disjoint: both surfaces stay
}

// A curve of zero length answers only its ends: every other sample stays at its start
// instead of holding whatever the output buffer held.
TEST(xPolyDataMoreCurves, ZeroLengthCurvesResampleToTheirStart)
{
    auto point = Points({2, 3, 4});
    auto same = Points({2, 3, 4, 2, 3, 4, 2, 3, 4});
    for (vtkPoints *curve : {point.Get(), same.Get()}) {
        vtkNew<vtkPoints> out;
        xPolyData::ResamplePolyline(curve, 7, out, true);
        ASSERT_EQ(out->GetNumberOfPoints(), 7);
        for (vtkIdType i = 0; i < 7; ++i) {
            const double *p = out->GetPoint(i);
            EXPECT_EQ(p[0], 2.0);
            EXPECT_EQ(p[2], 4.0);
        }
    }
    auto target = Points({1, 1, 1, 1, 1, 1});
    xPolyData::MatchPolylineSampling(Points({0, 0, 0, 1, 0, 0, 2, 0, 0}), target, false, nullptr, nullptr);
    ASSERT_EQ(target->GetNumberOfPoints(), 3);
    EXPECT_EQ(target->GetPoint(1)[0], 1.0);
}
