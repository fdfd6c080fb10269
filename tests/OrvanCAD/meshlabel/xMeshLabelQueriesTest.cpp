#include "MeshLabelFixture.h"

#include <vtkIdList.h>
#include <vtkMath.h>
#include <vtkMinimalStandardRandomSequence.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <set>

using namespace mesh_label_test;

namespace {

// A label whose frame turns and moves its mesh, so that world and local queries differ.
std::unique_ptr<xMeshLabel> Placed(vtkPolyData *mesh)
{
    auto label = std::make_unique<xMeshLabel>(QStringLiteral("Scan"), 2, 1, mesh);
    vtkNew<vtkTransform> t;
    t->Translate(3, -1, 2);
    t->RotateY(35);
    label->SetMatrix(t->GetMatrix());
    return label;
}

double Distance2(const double a[3], const double b[3])
{
    return vtkMath::Distance2BetweenPoints(a, b);
}

} // namespace

TEST(xMeshLabelQueriesTest, NearestVertexAndTriangleEqualBruteForce)
{
    auto label = Placed(Sphere(4.0, 20));
    vtkNew<vtkMinimalStandardRandomSequence> random;
    random->SetSeed(7);
    for (int editing = 0; editing < 2; ++editing) {
        label->SetEditingWidget(editing == 1, nullptr);
        for (int i = 0; i < 40; ++i) {
            double world[3];
            for (double &c : world) {
                c = random->GetRangeValue(-6, 8);
                random->Next();
            }
            double local[3];
            label->GetInverseTransform()->TransformPoint(world, local);
            vtkIdType best = -1;
            double bestDistance = 1e300;
            for (vtkIdType v = 0; v < label->GetNumberOfPoints(); ++v) {
                double p[3];
                label->GetMesh()->GetPoint(v, p);
                if (Distance2(p, local) < bestDistance) {
                    bestDistance = Distance2(p, local);
                    best = v;
                }
            }
            EXPECT_EQ(label->FindClosestPointIdD(world, true), best);
            EXPECT_EQ(label->FindClosestPointIdD(local, false), best);
            double closest[3];
            const vtkIdType vertex = label->FindClosestVertexWorld(world, closest);
            EXPECT_EQ(vertex, best);

            // The nearest point on the surface: no triangle is nearer.
            double onSurface[3];
            const vtkIdType triangle = label->FindClosestCellId(ConstPointRef(static_cast<const double *>(world)),
                                                                PointRef(static_cast<double *>(onSurface)), true, -1);
            ASSERT_GE(triangle, 0);
            double brute = 1e300;
            for (vtkIdType t = 0; t < label->GetNumberOfCells(); ++t) {
                double c[3], pc[3], w[3], d2;
                int sub;
                label->GetMesh()->GetCell(t)->EvaluatePosition(local, c, sub, pc, d2, w);
                brute = std::min(brute, d2);
            }
            EXPECT_NEAR(Distance2(onSurface, local), brute, 1e-6);
        }
    }
}

TEST(xMeshLabelQueriesTest, SphereRegionIsTheConnectedPartOfTheBall)
{
    auto label = Placed(Grid(20));
    const vtkIdType seed = 10 * 21 + 10; // the grid's centre
    std::vector<vtkIdType> region;
    std::vector<float> distances;
    label->GrowRegionBySphere(seed, 4.5f, region, &distances);
    std::set<vtkIdType> expected;
    double centre[3];
    label->GetMesh()->GetPoint(seed, centre);
    for (vtkIdType v = 0; v < label->GetNumberOfPoints(); ++v) {
        double p[3];
        label->GetMesh()->GetPoint(v, p);
        if (std::sqrt(Distance2(p, centre)) <= 4.5)
            expected.insert(v);
    }
    EXPECT_EQ(std::set<vtkIdType>(region.begin(), region.end()), expected);
    EXPECT_EQ(region.front(), seed);
    for (vtkIdType v : region) {
        double p[3];
        label->GetMesh()->GetPoint(v, p);
        EXPECT_NEAR(distances[static_cast<std::size_t>(v)], std::sqrt(Distance2(p, centre)), 1e-4);
    }

    // A protected seed leaves the list alone and every distance unreached.
    label->GetProtectionMask().assign(static_cast<std::size_t>(label->GetNumberOfPoints()), 0);
    label->GetProtectionMask()[static_cast<std::size_t>(seed)] = 1;
    const std::vector<vtkIdType> before = region;
    label->GrowRegionBySphere(seed, 4.5f, region, &distances);
    EXPECT_EQ(region, before);
    EXPECT_TRUE(std::all_of(distances.begin(), distances.end(), [](float d) { return d == -1.0f; }));
}

TEST(xMeshLabelQueriesTest, PathLengthRegionFollowsTheSurface)
{
    auto label = Placed(Grid(10));
    std::vector<vtkIdType> queue, region;
    std::vector<float> distances;
    label->GrowRegionByPathLength(queue, distances, 0, 0.0f, region);
    EXPECT_EQ(region, std::vector<vtkIdType>({0}));

    label->GetProtectionMask().assign(5, 1); // not one byte per point: ignored
    label->GrowRegionByPathLength(queue, distances, 0, 3.0f, region);
    for (vtkIdType v : region) {
        double p[3];
        label->GetMesh()->GetPoint(v, p);
        const double straight = std::sqrt(p[0] * p[0] + p[1] * p[1]);
        EXPECT_GE(distances[static_cast<std::size_t>(v)] + 1e-5, straight);
        EXPECT_LE(distances[static_cast<std::size_t>(v)], 3.0f);
    }
    EXPECT_GT(region.size(), 9u);
    const auto found = [&](vtkIdType v) { return std::find(region.begin(), region.end(), v) != region.end(); };
    EXPECT_TRUE(found(3));       // (3, 0): along the edge
    EXPECT_FALSE(found(4));      // (4, 0): too far
    EXPECT_FALSE(found(3 * 11 + 3)); // (3, 3): farther than 3 along the surface
}

TEST(xMeshLabelQueriesTest, NeighbourhoodsListEachTriangleOnce)
{
    auto label = Placed(Grid(3));
    vtkNew<vtkIdList> fan;
    const vtkIdType vertex = 5; // an inner vertex (1, 1)
    const vtkIdType triangle = label->GetLinks()->GetCells(vertex)[0];
    label->GetVertexFanCells(triangle, vertex, fan);
    const vtkIdType first = fan->GetNumberOfIds();
    label->GetVertexFanCells(triangle, vertex, fan);
    EXPECT_EQ(fan->GetNumberOfIds(), first);
    EXPECT_EQ(first, label->GetLinks()->GetNumberOfCells(vertex) - 1);
    EXPECT_EQ(fan->IsId(triangle), -1);

    std::vector<vtkIdType> cells;
    CollectTriangleNeighbourCells(label->GetTriangles(), *label->GetLinks(), triangle, cells);
    EXPECT_EQ(std::set<vtkIdType>(cells.begin(), cells.end()).size(), cells.size());

    xMeshLabel single(QStringLiteral("One"), 0, 2, Triangulated(vtkNew<vtkPlaneSource>()));
    cells.clear();
    ASSERT_EQ(single.GetNumberOfCells(), 2);
    // Two triangles sharing an edge: each has the other; a lone triangle would have none.
    CollectTriangleNeighbourCells(single.GetTriangles(), *single.GetLinks(), 0, cells);
    EXPECT_EQ(cells, std::vector<vtkIdType>({1}));

    EXPECT_EQ(label->FindNearestTriangleOfVertex(vertex) >= 0, true);
    vtkNew<vtkIdList> neighbours;
    label->GetVertexNeighbors(vertex, neighbours);
    EXPECT_EQ(neighbours->GetNumberOfIds(), 6);
}

TEST(xMeshLabelQueriesTest, LineThroughTheBoundsStopsAtAGivenPoint)
{
    xMeshLabel label(QStringLiteral("Box"), 0, 1, Cube());
    const double down[3] = {0, 0, -1}, inside[3] = {0.5, 0.5, 0.25};
    double first[3], second[3];
    ASSERT_TRUE(label.IntersectBoundsWithLine(down, inside, 0.5, first, second, true));
    EXPECT_NEAR(first[2], -0.5, 1e-9); // where the line enters the grown box from point + e x direction
    EXPECT_EQ(second[2], 0.25);
    EXPECT_NEAR(label.GetMaxHalfExtent(), 0.5, 1e-12);
    EXPECT_TRUE(label.IsSelectableType());
    EXPECT_FALSE(label.IsReshapeTarget());
}

TEST(xMeshLabelQueriesTest, CursorCircleLiesAroundTheVertexAcrossTheNormal)
{
    auto label = Placed(Sphere(4.0, 16));
    vtkNew<vtkPolyData> circle;
    label->MakeCursorCircleAlongNormal(0, 1.5f, circle, false, 24);
    ASSERT_EQ(circle->GetNumberOfPoints(), 24);
    const auto centre = World(*label, 0);
    float n[3];
    label->GetPointNormal(0, n);
    double normal[3] = {n[0], n[1], n[2]};
    label->GetTransform()->TransformNormal(normal, normal);
    vtkMath::Normalize(normal);
    for (vtkIdType i = 0; i < 24; ++i) {
        double p[3];
        circle->GetPoint(i, p);
        const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        EXPECT_NEAR(vtkMath::Norm(d), 1.5, 1e-4);
        EXPECT_NEAR(vtkMath::Dot(d, normal), 0.0, 1e-4);
    }
    label->MakeCursorCircle(-1, 1.5f, circle, n, 24); // nothing for a negative vertex
    EXPECT_EQ(circle->GetNumberOfPoints(), 24);
}
