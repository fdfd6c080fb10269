#include "GeometryFixtures.h"

#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/geometry/xMeshSignedDistance.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <array>
#include <cmath>
#include <random>

using namespace geometry_fixtures;

namespace {

struct BruteForce {
    double distance; // signed by the winding number
    double closest[3];
};

BruteForce BruteForceSignedDistance(vtkPolyData *mesh, const double p[3])
{
    xTriangleCells tris(mesh->GetPolys());
    BruteForce result{1e300, {0, 0, 0}};
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        double a[3], b[3], c[3], q[3];
        mesh->GetPoint(tris[t][0], a);
        mesh->GetPoint(tris[t][1], b);
        mesh->GetPoint(tris[t][2], c);
        const double d2 = ClosestPointOnTriangle(p, a, b, c, q);
        if (d2 < result.distance) {
            result.distance = d2;
            std::copy(q, q + 3, result.closest);
        }
    }
    result.distance = std::sqrt(result.distance);
    if (WindingNumber(mesh, p) > 0.5)
        result.distance = -result.distance;
    return result;
}

// Random queries around the mesh, answered from every TBB worker at once (each with the
// slot of its thread), compared with the brute-force answer.
void ExpectEqualsBruteForce(vtkPolyData *mesh, const double box[6], int count)
{
    std::mt19937 random(7);
    std::vector<double> queries(static_cast<size_t>(3 * count));
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            queries[static_cast<size_t>(3 * i + k)] =
                std::uniform_real_distribution<double>(box[2 * k], box[2 * k + 1])(random);
    xMeshSignedDistance distance(mesh);
    ASSERT_TRUE(distance.IsValid());
    std::vector<double> answers(static_cast<size_t>(count)), closest(static_cast<size_t>(3 * count));
    xThreadIndexMap slots;
    vtkSMPTools::For(0, count, 1, [&](vtkIdType b, vtkIdType e) {
        const int slot = static_cast<int>(slots.GetThreadIndex());
        for (vtkIdType i = b; i < e; ++i)
            answers[static_cast<size_t>(i)] =
                distance.Evaluate(&queries[static_cast<size_t>(3 * i)], &closest[static_cast<size_t>(3 * i)], slot);
    });
    int checkedSigns = 0;
    for (int i = 0; i < count; ++i) {
        const double *q = &queries[static_cast<size_t>(3 * i)];
        const BruteForce expected = BruteForceSignedDistance(mesh, q);
        ASSERT_NEAR(std::fabs(answers[static_cast<size_t>(i)]), std::fabs(expected.distance), 1e-5) << "query " << i;
        if (std::fabs(expected.distance) > 1e-4) {
            ASSERT_EQ(answers[static_cast<size_t>(i)] < 0, expected.distance < 0) << "query " << i;
            ++checkedSigns;
        }
        // the reported closest point lies at the reported distance
        double d2 = 0;
        for (int k = 0; k < 3; ++k)
            d2 += (q[k] - closest[static_cast<size_t>(3 * i + k)]) * (q[k] - closest[static_cast<size_t>(3 * i + k)]);
        ASSERT_NEAR(std::sqrt(d2), std::fabs(answers[static_cast<size_t>(i)]), 1e-5);
    }
    EXPECT_GT(checkedSigns, count * 9 / 10);
}

} // namespace

TEST(xMeshSignedDistance, EqualsBruteForceOnConcavePrismFromAllThreads)
{
    auto mesh = LPrism(1.0f);
    const double box[6] = {-0.5, 2.5, -0.5, 2.5, -0.5, 1.5};
    ExpectEqualsBruteForce(mesh, box, 3000);
}

TEST(xMeshSignedDistance, EqualsBruteForceAroundSharpEdgeFromAllThreads)
{
    auto mesh = SharpWedge();
    const double box[6] = {2.5, 4.8, -0.5, 0.6, -0.3, 1.3};
    ExpectEqualsBruteForce(mesh, box, 3000);
}

TEST(xMeshSignedDistance, EqualsBruteForceOnSphereFromAllThreads)
{
    auto mesh = Sphere(1.0, 16);
    const double box[6] = {-1.4, 1.4, -1.4, 1.4, -1.4, 1.4};
    ExpectEqualsBruteForce(mesh, box, 2000);
}

TEST(xMeshSignedDistance, SignNearEdgesAndCornersOfPrism)
{
    auto mesh = LPrism(1.0f);
    xMeshSignedDistance distance(mesh);
    struct Case {
        double x[3];
        double expected;
    };
    const Case cases[] = {
        {{0.5, 0.5, 1.25}, 0.25},             // above the middle of a top face
        {{0.5, 0.5, 0.75}, -0.25},            // below it, inside
        {{2.3, -0.4, 0.5}, 0.5},              // in the wedge of a convex vertical edge
        {{2.1, 1.1, 1.1}, std::sqrt(0.03)},   // beyond a convex corner
        {{2.1, -0.1, -0.1}, std::sqrt(0.03)}, // beyond another convex corner
        {{1.1, 1.1, 0.5}, 0.1},               // in the notch, as near two faces
        {{0.9, 0.9, 0.5}, -std::sqrt(0.02)},  // inside, nearest the concave edge
        {{1.25, 1.25, 0.5}, 0.25},            // deeper in the notch
        {{1.0, 1.0, 1.2}, 0.2},               // above the concave edge's end
    };
    for (const Case &c : cases) {
        double closest[3];
        EXPECT_NEAR(distance.Evaluate(c.x, closest, 0), c.expected, 1e-6) << c.x[0] << " " << c.x[1] << " " << c.x[2];
    }
}

TEST(xMeshSignedDistance, WedgeBetweenFaceNormalsOfSharpEdgeIsOutside)
{
    auto mesh = SharpWedge();
    xMeshSignedDistance distance(mesh);
    // beyond the sharp edge, on the inner side of the lower face's plane
    const double edge[3] = {4.5, 0.05, 0.5}, tip[3] = {4.5, 0.05, 1.2};
    double closest[3];
    EXPECT_NEAR(distance.Evaluate(edge, closest, 0), std::sqrt(0.25 + 0.0025), 1e-6);
    EXPECT_NEAR(closest[0], 4.0, 1e-6);
    EXPECT_NEAR(distance.Evaluate(tip, closest, 0), std::sqrt(0.25 + 0.0025 + 0.04), 1e-6);
}

TEST(xMeshSignedDistance, PointOnSurfaceIsZeroAndItsOwnClosestPoint)
{
    auto mesh = LPrism(1.0f);
    xMeshSignedDistance distance(mesh);
    for (const auto &p : {std::array<double, 3>{0.5, 0.25, 1.0}, std::array<double, 3>{2.0, 0.5, 0.5},
                          std::array<double, 3>{1.0, 1.0, 1.0}}) {
        double closest[3];
        EXPECT_EQ(distance.Evaluate(p.data(), closest, 0), 0.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(closest[k], p[k], 1e-7);
    }
}

TEST(xMeshSignedDistance, DoublePointsAndMissingNormalsAreReadThroughCopies)
{
    auto mesh = LPrism(1.0f);
    vtkNew<vtkPoints> doubles;
    doubles->SetDataTypeToDouble();
    doubles->DeepCopy(mesh->GetPoints());
    mesh->SetPoints(doubles);
    xMeshSignedDistance distance(mesh);
    ASSERT_TRUE(distance.IsValid());
    const double inside[3] = {0.5, 1.5, 0.5};
    double closest[3];
    EXPECT_NEAR(distance.Evaluate(inside, closest, 1), -0.5, 1e-6);
    EXPECT_EQ(mesh->GetPoints()->GetDataType(), VTK_DOUBLE); // the caller's mesh is untouched
    EXPECT_EQ(mesh->GetCellData()->GetNormals(), nullptr);
}

TEST(xMeshSignedDistance, UnusableMeshesAnswerTheLargestFloat)
{
    vtkNew<vtkPolyData> empty;
    auto quads = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 4; ++i)
        points->InsertNextPoint(i & 1, i >> 1, 0);
    quads->SetPoints(points);
    vtkNew<vtkCellArray> cells;
    const vtkIdType quad[4] = {0, 1, 3, 2};
    cells->InsertNextCell(4, quad);
    quads->SetPolys(cells);
    for (vtkPolyData *mesh :
         {static_cast<vtkPolyData *>(empty), static_cast<vtkPolyData *>(quads), (vtkPolyData *)nullptr}) {
        xMeshSignedDistance distance(mesh);
        EXPECT_FALSE(distance.IsValid());
        const double x[3] = {1, 2, 3};
        double closest[3];
        EXPECT_EQ(distance.Evaluate(x, closest, 0), std::numeric_limits<float>::max());
        EXPECT_EQ(closest[2], 3.0);
    }
}
