#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/MeshSetConversion.h"
#include "OrvanCAD/carve/exception.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <gtest/gtest.h>

#include <set>

using namespace carve;
using carve_test::TriangleMesh;

namespace {

std::multiset<std::array<float, 9>> triangleSet(vtkPolyData *poly)
{
    std::multiset<std::array<float, 9>> result;
    vtkCellArray *polys = poly->GetPolys();
    polys->InitTraversal();
    vtkIdType n = 0;
    const vtkIdType *ids = nullptr;
    while (polys->GetNextCell(n, ids))
    {
        std::array<float, 9> t{};
        // Rotated to start at the smallest point so that loop starts do not matter.
        int start = 0;
        std::array<std::array<float, 3>, 3> p;
        for (int k = 0; k < 3; ++k)
        {
            double x[3];
            poly->GetPoint(ids[k], x);
            p[k] = {float(x[0]), float(x[1]), float(x[2])};
            if (p[k] < p[start])
                start = k;
        }
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                t[3 * k + c] = p[(start + k) % 3][c];
        result.insert(t);
    }
    return result;
}

} // namespace

TEST(MeshConversion, RoundTripKeepsTheTriangles)
{
    TriangleMesh shape = carve_test::icosphere({0.25, -0.5, 1}, 2, 2);
    shape.append(carve_test::cube({5, 5, 5}, 1));
    auto input = carve_test::toPolyData(shape);
    auto set = PolyDataToMeshSet(input);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->meshes.size(), 2u);
    for (const mesh::Mesh *m : set->meshes)
    {
        EXPECT_TRUE(m->isClosed());
        EXPECT_EQ(m->meshSet, set.get());
    }

    auto output = vtkSmartPointer<vtkPolyData>::New();
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType line[2] = {0, 1};
    lines->InsertNextCell(2, line);
    output->SetLines(lines);
    auto scalars = vtkSmartPointer<vtkFloatArray>::New();
    scalars->SetName("old");
    output->GetPointData()->AddArray(scalars);
    output->GetCellData()->AddArray(scalars);

    MeshSetToPolyData(*set, output);
    EXPECT_EQ(output->GetNumberOfPoints(), input->GetNumberOfPoints());
    EXPECT_EQ(triangleSet(output), triangleSet(input));
    EXPECT_EQ(output->GetNumberOfLines(), 0);
    EXPECT_EQ(output->GetPointData()->GetNumberOfArrays(), 0);
    EXPECT_EQ(output->GetCellData()->GetNumberOfArrays(), 0);
}

TEST(MeshConversion, DoublePointsAndEmptyInputs)
{
    auto doubles = carve_test::toPolyData(carve_test::cube({0.1, 0.2, 0.3}, 1), true);
    auto set = PolyDataToMeshSet(doubles);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->vertices[0].position, (Vector3{0.1, 0.2, 0.3}));

    auto pointsOnly = carve_test::toPolyData(carve_test::cube({0, 0, 0}, 1));
    pointsOnly->SetPolys(vtkSmartPointer<vtkCellArray>::New());
    EXPECT_EQ(PolyDataToMeshSet(pointsOnly), nullptr);
    auto empty = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_EQ(PolyDataToMeshSet(empty), nullptr);
}

TEST(MeshConversion, RefusesMeshesItCannotRepresent)
{
    auto quad = carve_test::toPolyData(carve_test::cube({0, 0, 0}, 1));
    const vtkIdType four[4] = {0, 1, 3, 2};
    quad->GetPolys()->InsertNextCell(4, four);

    auto badId = carve_test::toPolyData(carve_test::cube({0, 0, 0}, 1));
    const vtkIdType beyond[3] = {0, 1, 8};
    badId->GetPolys()->InsertNextCell(3, beyond);

    auto notANumber = carve_test::toPolyData(carve_test::cube({0, 0, 0}, 1));
    notANumber->GetPoints()->SetPoint(3, std::nan(""), 0, 0);

    for (vtkPolyData *mesh : {quad.Get(), badId.Get(), notANumber.Get()})
        EXPECT_THROW(PolyDataToMeshSet(mesh), carve::exception);

    // A result face that is not a triangle is refused and nothing is written.
    std::vector<mesh::Vertex> v{mesh::Vertex({0, 0, 0}), mesh::Vertex({1, 0, 0}), mesh::Vertex({1, 1, 0}),
                                mesh::Vertex({0, 1, 0})};
    mesh::Vertex *loop[] = {&v[0], &v[1], &v[2], &v[3]};
    auto *face = new mesh::Face;
    face->buildLoop(loop, loop + 4);
    face->computePlane();
    mesh::MeshSet<3> square(std::vector<mesh::Face *>{face});
    auto target = carve_test::toPolyData(carve_test::cube({0, 0, 0}, 1));
    EXPECT_THROW(MeshSetToPolyData(square, target), carve::exception);
    EXPECT_EQ(target->GetNumberOfPolys(), 12);
    EXPECT_EQ(square.vertices[1].position.x, 1.0);
}

TEST(MeshConversion, CurvesBecomePolylines)
{
    std::vector<mesh::Vertex> v{mesh::Vertex({0, 0, 0}), mesh::Vertex({1, 0, 0}), mesh::Vertex({1, 1, 0}),
                                mesh::Vertex({0, 1, 0}), mesh::Vertex({0, 2, 0}), mesh::Vertex({0, 0, 0})};
    const csg::IntersectionCurve closed{{&v[0], &v[1]}, {&v[1], &v[2]}, {&v[2], &v[3]}, {&v[3], &v[5]}};
    const csg::IntersectionCurve open{{&v[0], &v[1]}, {&v[1], &v[2]}, {&v[2], &v[3]}, {&v[3], &v[4]}};
    struct Case
    {
        csg::IntersectionCurve curve;
        vtkIdType points;
    };
    for (const Case &c : {Case{closed, 4}, Case{open, 5}})
    {
        auto target = vtkSmartPointer<vtkPolyData>::New();
        CurvesToPolyData({c.curve}, target);
        EXPECT_EQ(target->GetNumberOfPoints(), c.points);
        ASSERT_EQ(target->GetNumberOfLines(), 1);
        vtkIdType n = 0;
        const vtkIdType *ids = nullptr;
        target->GetLines()->InitTraversal();
        target->GetLines()->GetNextCell(n, ids);
        EXPECT_EQ(n, static_cast<vtkIdType>(c.curve.size() + 1));
        if (c.points == 4)
        {
            EXPECT_EQ(ids[n - 1], ids[0]);
        }
    }

    auto untouched = carve_test::toPolyData(carve_test::cube({0, 0, 0}, 1));
    CurvesToPolyData({}, untouched);
    EXPECT_EQ(untouched->GetNumberOfPolys(), 12);
}
