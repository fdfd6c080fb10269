#include "VolumeLabelFixture.h"

#include "../geodesic/RoundedBoxMesh.h"

#include "OrvanCAD/volumelabel/xCrestMilling.h"
#include "OrvanCAD/volumelabel/xCrestSamples.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

using namespace volume_label_test;

namespace {

// The inside of a box [-s, s]^3 whose edges are rounded with radius r, seen from within:
// its twelve edges are concave creases.
vtkSmartPointer<vtkPolyData> RoomWithRoundedEdges(int m, double s, double r)
{
    return crest_test::RoundedBoxMesh(m, s, r, true);
}

} // namespace

TEST(xCrestSamplesTest, SamplesFollowTheConcaveEdgesOfARoom)
{
    const int m = 20;
    const double s = 2.0, r = 0.5, h = s / m;
    auto room = RoomWithRoundedEdges(m, s, r);
    vtkDataArray *normals = room->GetPointData()->GetNormals();
    double before[3];
    normals->GetTuple(5, before);
    std::unique_ptr<CrestSurfaceData> data;
    std::vector<float> positions, directions, values;
    ExtractCrestSamples(data, room, positions, directions, values, false, nullptr, 10, 20);
    ASSERT_TRUE(data && data->ravines);
    const std::size_t Nc = static_cast<std::size_t>(data->ravines->PointCount);
    ASSERT_GT(Nc, 0u);
    ASSERT_EQ(positions.size(), 3 * values.size());
    ASSERT_EQ(directions.size(), positions.size());
    ASSERT_GE(values.size(), Nc);
    // Every sample lies on the rounded band of an edge and points into the room.
    std::size_t onBand = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        int large = 0;
        for (int k = 0; k < 3; ++k)
            large += std::fabs(positions[3 * i + k]) > s - r - h;
        onBand += large >= 2;
        const float *d = directions.data() + 3 * i;
        EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0, 1e-4);
        EXPECT_LT(d[0] * positions[3 * i] + d[1] * positions[3 * i + 1] + d[2] * positions[3 * i + 2], 0.0f);
        EXPECT_GE(values[i], 0.0f);
    }
    EXPECT_GE(onBand, values.size() * 95 / 100);
    // The surface's normals are given back.
    double after[3];
    room->GetPointData()->GetNormals()->GetTuple(5, after);
    EXPECT_NEAR(after[0], before[0], 1e-6);
    EXPECT_NEAR(after[2], before[2], 1e-6);

    // Excluding every vertex zeroes every value, inserted ones included.
    std::vector<float> excludedValues;
    ExtractCrestSamples(data, room, positions, directions, excludedValues, false,
                        [](const vtkIdType &) { return true; }, 10, 20);
    ASSERT_EQ(excludedValues.size(), values.size());
    for (float v : excludedValues)
        ASSERT_EQ(v, 0.0f);

    // Edge mode snaps onto the line of the sharpest nearby edge: still on the band.
    // ExtractCrestPoints keeps what reaches the threshold.
    std::vector<float> points, pointDirections;
    ExtractCrestPoints(room, points, pointDirections, true, 0.0f, 10, 20);
    ASSERT_GT(points.size(), 0u);
    std::size_t edgeOnBand = 0;
    for (std::size_t i = 0; i < points.size() / 3; ++i) {
        int large = 0;
        for (int k = 0; k < 3; ++k)
            large += std::fabs(points[3 * i + k]) > s - r - h;
        edgeOnBand += large >= 2;
    }
    EXPECT_GE(edgeOnBand, points.size() / 3 * 95 / 100);
    ExtractCrestPoints(room, points, pointDirections, false, 1e30f, 10, 20);
    EXPECT_TRUE(points.empty() && pointDirections.empty());

    // A surface without point normals or with a polygon that is not a triangle gives nothing.
    auto bare = RoomWithRoundedEdges(4, s, r);
    bare->GetPointData()->SetNormals(nullptr);
    ExtractCrestSamples(data, bare, positions, directions, values, false, nullptr, 10, 20);
    EXPECT_TRUE(positions.empty() && values.empty() && !data);
}

TEST(xCrestMillingTest, ExtraLinesCutTheToolOutOfABlockoutLabel)
{
    // Blockout labels (solid where negative) of -5 everywhere; one extra line along x at
    // y = z = 3 with normals +z: ball tips 0.01 above the line, each ball below its tip.
    auto line = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    for (int i = 0; i <= 20; ++i) {
        points->InsertNextPoint(2.0 + 0.2 * i, 3.0, 3.0);
        normals->InsertNextTuple3(0, 0, 2);
    }
    line->SetPoints(points);
    line->GetPointData()->SetNormals(normals);
    vtkNew<vtkPolyData> noSurface;
    auto index = [](double x, double y, double z) {
        return static_cast<vtkIdType>(std::lround(x / 0.5) + 16 * (std::lround(y / 0.5) + 16 * std::lround(z / 0.5)));
    };
    std::unique_ptr<xVolumeLabel> labels[2];
    for (int passes : {0, 2}) {
        auto &label = labels[passes / 2];
        label = std::make_unique<xVolumeLabel>();
        FillConstant(label->GetImageData(), 16, 16, 16, VTK_FLOAT, -5.0);
        label->GetImageData()->SetSpacing(0.5, 0.5, 0.5);
        label->SetFlipIntensities(true);
        label->AnticipateMilling(1.0f, 0.0f, 0.0f, false, passes, noSurface, 0.5f, line, nullptr);
    }
    vtkImageData *cut = labels[0]->GetImageData(), *smoothed = labels[1]->GetImageData();
    // R = 0.525, the ball's centre at z = 2.485: -d there is 0.51; the line itself is just inside.
    EXPECT_NEAR(Voxel(cut, index(3.0, 3.0, 2.5)), 0.51, 1e-4);
    EXPECT_GT(Voxel(cut, index(3.0, 3.0, 3.0)), 0.0);
    // Beyond the tool boxes (3 voxels about the tip's voxel) nothing changes without smoothing;
    // the smoothing reaches the voxels next to the changed ones, not the far ones.
    EXPECT_EQ(Voxel(cut, index(3.0, 3.0, 1.0)), -5.0);
    EXPECT_GT(Voxel(smoothed, index(3.0, 3.0, 1.0)), -5.0);
    EXPECT_EQ(Voxel(cut, index(3.0, 7.0, 6.0)), -5.0);
    EXPECT_EQ(Voxel(smoothed, index(3.0, 7.0, 6.0)), -5.0);
}

TEST(xCrestMillingTest, CreasesOfARoomAreMilledIntoItsWalls)
{
    // A blockout label of the room's walls: positive (air) inside the box |x_k| < 2,
    // negative in the walls. The ball tools sit in the walls along the twelve concave edges.
    auto run = [](vtkDataArray *mask) {
        auto label = std::make_unique<xVolumeLabel>();
        vtkImageData *v = label->GetImageData();
        v->SetDimensions(51, 51, 51);
        v->SetOrigin(-2.5, -2.5, -2.5);
        v->SetSpacing(0.1, 0.1, 0.1);
        v->AllocateScalars(VTK_FLOAT, 1);
        for (int k = 0; k < 51; ++k)
            for (int j = 0; j < 51; ++j)
                for (int i = 0; i < 51; ++i) {
                    const double p[3] = {-2.5 + 0.1 * i, -2.5 + 0.1 * j, -2.5 + 0.1 * k};
                    double inside = 1e9;
                    for (double c : p)
                        inside = std::min(inside, 2.0 - std::fabs(c));
                    v->GetPointData()->GetScalars()->SetTuple1(i + 51 * (j + 51 * k), inside);
                }
        label->SetFlipIntensities(true);
        auto room = RoomWithRoundedEdges(20, 2.0, 0.5);
        label->AnticipateMilling(0.4f, 0.0f, 0.0f, false, 0, room, 0.5f, nullptr, mask);
        return label;
    };
    auto before = run(nullptr);
    // The field as it was.
    auto value = [](int i, int j, int k) {
        const double p[3] = {-2.5 + 0.1 * i, -2.5 + 0.1 * j, -2.5 + 0.1 * k};
        double inside = 1e9;
        for (double c : p)
            inside = std::min(inside, 2.0 - std::fabs(c));
        return inside;
    };
    int opened = 0, elsewhere = 0;
    for (int k = 0; k < 51; ++k)
        for (int j = 0; j < 51; ++j)
            for (int i = 0; i < 51; ++i) {
                const double now = Voxel(before->GetImageData(), i + 51 * (j + 51 * k)), was = value(i, j, k);
                if (std::fabs(now - was) < 1e-5)
                    continue;
                ASSERT_GE(now, was - 1e-5); // milling only removes solid
                int large = 0;
                for (int c : {i, j, k})
                    large += std::fabs(-2.5 + 0.1 * c) > 1.2;
                elsewhere += large < 2;
                opened += was < 0 && now > 0;
            }
    EXPECT_GT(opened, 100);
    EXPECT_EQ(elsewhere, 0);

    // A mask that excludes every surface point leaves no tool; one of another length is ignored.
    const vtkIdType points = RoomWithRoundedEdges(20, 2.0, 0.5)->GetNumberOfPoints();
    vtkNew<vtkUnsignedCharArray> none, wrong;
    none->SetNumberOfTuples(points);
    none->FillValue(0);
    wrong->SetNumberOfTuples(points - 1);
    wrong->FillValue(0);
    auto masked = run(none), ignored = run(wrong);
    int maskedChanges = 0, ignoredDifferences = 0;
    for (int k = 0; k < 51; ++k)
        for (int j = 0; j < 51; ++j)
            for (int i = 0; i < 51; ++i) {
                const vtkIdType v = i + 51 * (j + 51 * k);
                maskedChanges += std::fabs(Voxel(masked->GetImageData(), v) - value(i, j, k)) > 1e-5;
                ignoredDifferences += Voxel(ignored->GetImageData(), v) != Voxel(before->GetImageData(), v);
            }
    EXPECT_EQ(maskedChanges, 0);
    EXPECT_EQ(ignoredDifferences, 0);
}

TEST(xCrestMillingTest, ToolsTouchThePathPointFromTheMaterialSide)
{
    // One extra point without normals on a plane whose normals are +z: the direction (90
    // degrees off the tool axis (-1, 0, 0)) is fitted. R = (1.95 + 0.05) / 2 = 1.
    // Ball: its centre 1 below the point. Flat tool of roundness 0: the direction clamped to
    // 45 degrees, the front face's edge on the point, the tool's centre at (+1, 0, -1).
    auto plane = vtkSmartPointer<vtkPolyData>::New();
    {
        vtkNew<vtkPoints> points;
        vtkNew<vtkCellArray> polys;
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i)
                points->InsertNextPoint(i, j, 4.0);
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const vtkIdType a = i + 9 * j, b = a + 1, c = a + 10, d = a + 9;
                const vtkIdType t1[3] = {a, b, c}, t2[3] = {a, c, d};
                polys->InsertNextCell(3, t1);
                polys->InsertNextCell(3, t2);
            }
        plane->SetPoints(points);
        plane->SetPolys(polys);
    }
    auto extra = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> tip;
    tip->InsertNextPoint(4, 4, 4);
    extra->SetPoints(tip);
    vtkNew<vtkTransform> identity;
    struct Case {
        bool flat;
        double centre[3];
    };
    const Case cases[] = {{false, {4, 4, 3}}, {true, {5, 4, 3}}};
    for (const Case &c : cases) {
        auto volume = vtkSmartPointer<vtkImageData>::New();
        volume->SetDimensions(33, 33, 33);
        volume->SetSpacing(0.25, 0.25, 0.25);
        volume->AllocateScalars(VTK_FLOAT, 1);
        volume->GetPointData()->GetScalars()->Fill(5.0);
        MillAlongCrestLines(1.95f, 0.0f, 0.0f, c.flat, plane, volume, identity, 0.0, 0.5f, extra, nullptr);
        auto at = [&](double x, double y, double z) {
            return volume->GetScalarComponentAsDouble(int(std::lround(x / 0.25)), int(std::lround(y / 0.25)),
                                                      int(std::lround(z / 0.25)), 0);
        };
        EXPECT_NEAR(at(c.centre[0], c.centre[1], c.centre[2]), -1.0, 0.02) << c.flat;
        EXPECT_NEAR(at(4, 4, 4), 0.0, 0.02) << c.flat; // the path point lies on the tool's surface
        EXPECT_GT(at(4, 4, 4.5), 0.0) << c.flat;       // beyond it, on the side of its direction
    }
}
