#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>
#include <vtkTransform.h>

using namespace mesh_fixtures;

namespace {
vtkSmartPointer<xPolyData> Lines(const std::vector<float> &xyz, std::vector<vtkIdType> offsets,
                                 std::vector<vtkIdType> conn)
{
    auto p = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    p->SetPoints(Points(xyz));
    p->SetLines(xNewCellArray(std::move(offsets), std::move(conn)));
    return p;
}

std::vector<vtkIdType> CellIds(vtkPolyData *p, vtkIdType c)
{
    xCellArrayView v(p->GetLines());
    return std::vector<vtkIdType>(v.GetCellIds(c), v.GetCellIds(c) + v.GetCellSize(c));
}

// square loop at height z, side s, ids base..base+3 closed by repeating base
void AddLoop(std::vector<float> &xyz, std::vector<vtkIdType> &offsets, std::vector<vtkIdType> &conn, float s, float z)
{
    const vtkIdType base = static_cast<vtkIdType>(xyz.size() / 3);
    xyz.insert(xyz.end(), {0, 0, z, s, 0, z, s, s, z, 0, s, z});
    conn.insert(conn.end(), {base, base + 1, base + 2, base + 3, base});
    offsets.push_back(static_cast<vtkIdType>(conn.size()));
}
} // namespace

TEST(xPolyDataLines, ExtractionOfOpenClosedAndDegenerateCells)
{
    std::vector<float> xyz(30, 0.0f);
    for (int i = 0; i < 10; ++i)
        xyz[3 * i] = float(i);
    auto lines = Lines(xyz, {0, 4, 5, 7}, {4, 7, 9, 4, 2, 1, 3});
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ExtractLine(lines, 0, out);
    EXPECT_EQ(out->GetNumberOfPoints(), 3);
    EXPECT_EQ(CellIds(out, 0), (std::vector<vtkIdType>{0, 1, 2, 0}));
    EXPECT_EQ(Coordinates(out->GetPoints()), (std::vector<float>{4, 0, 0, 7, 0, 0, 9, 0, 0}));
    for (int bad : {1, -1, 3}) { // a one-id cell and out-of-range indices leave the target
        xPolyData::ExtractLine(lines, bad, out);
        EXPECT_EQ(out->GetNumberOfPoints(), 3) << bad;
    }
    std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> parts;
    parts.emplace_back(xPolyData::New());
    parts.emplace_back(xPolyData::New());
    xPolyData::SplitLines(lines, parts);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[2]->GetNumberOfPoints(), 3);
    EXPECT_EQ(parts[3]->GetNumberOfPoints(), 0);
    EXPECT_EQ(parts[4]->GetNumberOfPoints(), 2);

    xPolyData::ExtractLinesExcept(lines, 0, lines);
    EXPECT_EQ(lines->GetNumberOfLines(), 1); // the one-id cell is closed with one id: nothing
    EXPECT_EQ(lines->GetNumberOfPoints(), 2);
    xPolyData::ExtractLinesExcept(lines, 0, lines);
    EXPECT_EQ(lines->GetNumberOfPoints(), 0);
}

TEST(xPolyDataLines, PolylinesFromIdListsAndStripping)
{
    auto mesh = Strip(3); // 8 points
    auto target = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::BuildPolylinesFromIdLists(mesh, {{1, 2, 3, 1}, {5, 6}}, target);
    EXPECT_EQ(target->GetNumberOfPoints(), 5);
    EXPECT_EQ(CellIds(target, 0), (std::vector<vtkIdType>{0, 1, 2, 0}));
    EXPECT_EQ(CellIds(target, 1), (std::vector<vtkIdType>{3, 4}));
    xPolyData::BuildPolylinesFromIdLists(mesh, {{2, 2}}, target);
    EXPECT_EQ(target->GetNumberOfPoints(), 2);
    EXPECT_EQ(CellIds(target, 0), (std::vector<vtkIdType>{1, 1}));

    std::vector<float> xyz;
    std::vector<vtkIdType> offsets{0}, conn;
    for (int i = 0; i <= 10; ++i)
        xyz.insert(xyz.end(), {float(i), 0, 0});
    for (vtkIdType i = 0; i < 10; ++i) {
        conn.insert(conn.end(), {i, i + 1});
        offsets.push_back(2 * (i + 1));
    }
    auto segments = Lines(xyz, offsets, conn);
    xPolyData::StripLines(segments, segments);
    ASSERT_EQ(segments->GetNumberOfLines(), 1);
    EXPECT_EQ(CellIds(segments, 0).size(), 11u);
}

TEST(xPolyDataLines, SelectionByLengthDistanceAndHeight)
{
    std::vector<float> xyz;
    std::vector<vtkIdType> offsets{0}, conn;
    AddLoop(xyz, offsets, conn, 1, 1);
    AddLoop(xyz, offsets, conn, 3, 5);
    auto lines = Lines(xyz, offsets, conn);

    auto longest = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    CopyPolyData(lines, longest, true, false);
    xPolyData::KeepLongestLine(longest, false);
    EXPECT_FLOAT_EQ(xPolyData::PolylineLength(longest->GetPoints(), true), 12.0f);

    auto shortest = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    CopyPolyData(lines, shortest, true, false);
    xPolyData::RemoveLongestLine(shortest, false);
    EXPECT_EQ(shortest->GetNumberOfPoints(), 4);
    EXPECT_FLOAT_EQ(xPolyData::PolylineLength(shortest->GetPoints(), true), 4.0f);

    auto topmost = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    for (bool opposite : {false, true}) {
        CopyPolyData(lines, topmost, true, false);
        const float up[3] = {0, 0, 1};
        xPolyData::KeepTopmostLine(topmost, up, opposite);
        EXPECT_NEAR(topmost->GetPoint(0)[2], opposite ? 1.0 : 5.0, 1e-5);
    }

    auto single = Lines({0, 0, 0, 1, 0, 0}, {0, 2}, {0, 1});
    EXPECT_FALSE(xPolyData::KeepLineClosestToPoints(single, Points({0, 0, 0}), false, 10).has_value());
    auto near = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    CopyPolyData(lines, near, true, false);
    const auto d = xPolyData::KeepLineClosestToPoints(near, Points({3, 3, 5, 3, 0, 5}), false, 10);
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(*d, 0.0f, 1e-6);
    EXPECT_EQ(near->GetNumberOfPoints(), 4);

    std::vector<LineMeasure> m;
    xPolyData::GetLineDistances(Lines({0, 0, 0}, {0, 0}, {}), std::array<float, 3>{0, 0, 0}.data(), m);
    ASSERT_EQ(m.size(), 1u); // one line cell without ids
    EXPECT_FLOAT_EQ(m[0].second, 1.8446743e19f);
}

TEST(xPolyDataLines, LowestClosedLineAndFrames)
{
    std::vector<float> xyz;
    std::vector<vtkIdType> offsets{0}, conn;
    AddLoop(xyz, offsets, conn, 1, 2);
    AddLoop(xyz, offsets, conn, 1, 1);
    struct Case {
        bool highest;
        bool flip;
        double z;
    };
    for (const Case &c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 2}}) {
        auto lines = Lines(xyz, offsets, conn);
        vtkNew<vtkTransform> frame;
        if (c.flip)
            frame->RotateX(180);
        xPolyData::KeepLowestClosedLine(lines, frame, c.highest);
        ASSERT_EQ(lines->GetNumberOfPoints(), 4);
        EXPECT_EQ(CellIds(lines, 0), (std::vector<vtkIdType>{0, 1, 2, 3, 0}));
        EXPECT_EQ(lines->GetPoint(0)[2], c.z);
        EXPECT_TRUE(frame->GetMatrix()->IsIdentity() == !c.flip);
    }
}

TEST(xPolyDataLines, PlaneSectionsAndChaining)
{
    auto cube = Cube(2.0f);
    auto section = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const double origin[3] = {1, 1, 1};
    const float normal[3] = {0, 0, 1};
    xPolyData::CutWithPlane(cube, section, origin, normal);
    ASSERT_EQ(section->GetNumberOfLines(), 1);
    auto ids = CellIds(section, 0);
    EXPECT_EQ(ids.front(), ids.back()); // closed
    EXPECT_NEAR(xPolyData::PolylineLength(section->GetPoints(), true), 8.0f, 1e-4);
    const double missing[3] = {0, 0, 10};
    xPolyData::CutWithPlane(cube, section, missing, normal);
    EXPECT_EQ(section->GetNumberOfLines(), 1);

    auto square = Lines({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 2, 4, 6, 8}, {0, 1, 1, 2, 2, 3, 3, 0});
    auto chain = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const float p[3] = {0.5f, 0, 0};
    EXPECT_TRUE(xPolyData::ChainSegmentsNearPoint(square, chain, p));
    EXPECT_EQ(chain->GetNumberOfPoints(), 4);
    EXPECT_EQ(CellIds(chain, 0).size(), 5u);

    auto open = Lines({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 2, 4, 6}, {0, 1, 1, 2, 2, 3});
    const float middle[3] = {1.5f, 0, 0};
    EXPECT_FALSE(xPolyData::ChainSegmentsNearPoint(open, chain, middle));
    EXPECT_EQ(Coordinates(chain->GetPoints()), (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}));
    auto one = Lines({0, 0, 0, 1, 0, 0}, {0, 2}, {0, 1});
    EXPECT_FALSE(xPolyData::ChainSegmentsNearPoint(one, chain, middle));
    EXPECT_EQ(chain->GetNumberOfPoints(), 0);
}

TEST(xPolyDataLines, TrimmingToASurface)
{
    auto plate = Strip(4); // z = 0, x in [0, 4], y in [0, 1]
    // closed loop whose first point is far from the plate
    auto loop =
        Lines({1, 0.5f, 3, 1, 0.5f, 0.1f, 2, 0.5f, 0.1f, 3, 0.5f, 0.1f, 3, 0.5f, 5}, {0, 6}, {0, 1, 2, 3, 4, 0});
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::TrimLinesToSurface(loop, plate, out, 0.5);
    ASSERT_EQ(out->GetNumberOfLines(), 1);
    EXPECT_EQ(out->GetNumberOfPoints(), 3);
    auto ids = CellIds(out, 0);
    EXPECT_NE(ids.front(), ids.back()); // came out open
    xPolyData::TrimLinesToSurface(loop, plate, out, 0.01);
    EXPECT_EQ(out->GetNumberOfPoints(), 0);
}

TEST(xPolyDataLines, MeanDistanceSamplesEveryFthPoint)
{
    auto line = Lines({0, 0, 0, 1, 0, 0}, {0, 2}, {0, 1});
    std::vector<LineMeasure> m;
    // 7 points, 10 samples asked: all 7 are used (distances 0..6 from the line's end at x = 1)
    std::vector<float> seven;
    for (int i = 0; i < 7; ++i)
        seven.insert(seven.end(), {1, float(i), 0});
    xPolyData::GetLineDistancesToPoints(line, Points(seven), m, 10);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FLOAT_EQ(m[0].second, 3.0f);
    // 100 points, 10 samples: indices 0, 10, ..., 90
    std::vector<float> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.insert(hundred.end(), {1, float(i), 0});
    m.clear();
    xPolyData::GetLineDistancesToPoints(line, Points(hundred), m, 10);
    EXPECT_FLOAT_EQ(m[0].second, 45.0f);
}
