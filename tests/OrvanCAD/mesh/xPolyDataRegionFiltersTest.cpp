#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

using namespace mesh_fixtures;

namespace {
vtkSmartPointer<xPolyData> Join(std::initializer_list<vtkSmartPointer<xPolyData>> parts)
{
    std::vector<xPolyData *> list;
    for (const auto &p : parts)
        list.push_back(p);
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    AppendMeshes(list, out, false, true, false, false);
    return out;
}

// flat disc of radius 1 around the origin, normal +z, then rotated by the transform
vtkSmartPointer<xPolyData> Disc(float cx, bool upright)
{
    std::vector<float> xyz{cx, 0, 0};
    std::vector<vtkIdType> tris;
    for (int i = 0; i < 16; ++i) {
        const float a = float(2 * M_PI * i / 16);
        if (upright)
            xyz.insert(xyz.end(), {cx + std::cos(a), 0, std::sin(a)});
        else
            xyz.insert(xyz.end(), {cx + std::cos(a), std::sin(a), 0});
        tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % 16});
    }
    return MakeMesh(xyz, tris);
}
} // namespace

TEST(xPolyDataRegionFilters, SmallParticlesGoBigOnesStay)
{
    auto mesh = Join({Box(0, 0, 0, 10, 10, 2.5f), MakeMesh({20, 0, 0, 20.01f, 0, 0, 20, 0.01f, 0}, {0, 1, 2}),
                      MakeMesh({30, 0, 0, 30.01f, 0, 0, 30, 0.01f, 0}, {0, 1, 2})});
    const double total = xPolyData::FilterSmallParticles(mesh, 0.01, false, false, QString());
    EXPECT_NEAR(total, 2 * 100 + 4 * 25, 1e-3);
    EXPECT_EQ(mesh->GetNumberOfPolys(), 12);

    auto cube2 = Cube(2.0f);
    EXPECT_NEAR(xPolyData::FilterSmallParticles(cube2, 5.0, false, false, QString()), 8.0, 1e-6);
    EXPECT_EQ(cube2->GetNumberOfPolys(), 12);
    auto cube1 = Cube(1.0f);
    EXPECT_EQ(xPolyData::FilterSmallParticles(cube1, 5.0, false, false, QString()), 0.0);
    EXPECT_EQ(cube1->GetNumberOfPolys(), 0);

    auto lines = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    lines->SetPoints(Points({0, 0, 0}));
    EXPECT_EQ(xPolyData::FilterSmallParticles(lines, 1.0, false, false, QString()), 0.0);
    EXPECT_EQ(lines->GetNumberOfPoints(), 1);
}

TEST(xPolyDataRegionFilters, RimDirectionKeepsFlatDiscs)
{
    auto mesh = Join({Disc(0, false), Disc(5, true)});
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const float up[3] = {0, 0, 1};
    xPolyData::RemoveRegionsByRimDirection(mesh, out, up, 0.5f);
    double b[6];
    out->GetBounds(b);
    EXPECT_EQ(out->GetNumberOfPolys(), 16);
    EXPECT_LT(b[1], 2.0);

    const float sideways[3] = {0.7f, 0.7f, 0.1f};
    auto all = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::RemoveRegionsByRimDirection(Join({Disc(0, false), Disc(5, false)}), all, sideways, 0.1f);
    EXPECT_EQ(all->GetNumberOfPolys(), 32); // every region failed: the whole mesh
}
