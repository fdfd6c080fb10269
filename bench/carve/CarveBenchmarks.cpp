// Candidate face pairs of two spheres (both face box trees plus the pair search) against
// CGAL's box_intersection_d, and the R-tree bulk build over 1M triangle boxes against
// Boost.Geometry's bulk-loaded rtree (4 per node). Peers are compiled in when their
// headers are installed.
#include "OrvanCAD/carve/MeshSetConversion.h"
#include "OrvanCAD/carve/csg.h"
#include "OrvanCAD/carve/face_box_tree.h"
#include "OrvanCAD/carve/rtree.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <benchmark/benchmark.h>
#include <tbb/parallel_invoke.h>

#ifdef PRAXOLITE_HAVE_CGAL
#include <CGAL/box_intersection_d.h>
#endif
#ifdef PRAXOLITE_HAVE_BOOST_GEOMETRY
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#endif

#include <cmath>
#include <memory>

namespace {

// A latitude-longitude sphere of about 2 x rings x segments triangles.
vtkSmartPointer<vtkPolyData> uvSphere(double cx, double radius, int rings, int segments)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(cx, 0, radius);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const double theta = M_PI * r / rings, phi = 2 * M_PI * s / segments;
            points->InsertNextPoint(cx + radius * std::sin(theta) * std::cos(phi),
                                    radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta));
        }
    const vtkIdType south = points->InsertNextPoint(cx, 0, -radius);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    auto at = [segments](int r, int s) { return static_cast<vtkIdType>(1 + (r - 1) * segments + s % segments); };
    for (int s = 0; s < segments; ++s)
    {
        const vtkIdType top[3] = {0, at(1, s), at(1, s + 1)};
        polys->InsertNextCell(3, top);
        const vtkIdType bottom[3] = {south, at(rings - 1, s + 1), at(rings - 1, s)};
        polys->InsertNextCell(3, bottom);
    }
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const vtkIdType a[3] = {at(r, s), at(r + 1, s), at(r + 1, s + 1)};
            const vtkIdType b[3] = {at(r, s), at(r + 1, s + 1), at(r, s + 1)};
            polys->InsertNextCell(3, a);
            polys->InsertNextCell(3, b);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

struct SpherePair
{
    std::shared_ptr<carve::mesh::MeshSet<3>> a, b;
    SpherePair()
        : a(PolyDataToMeshSet(uvSphere(0.0, 1.0, 224, 224))), b(PolyDataToMeshSet(uvSphere(0.5, 1.0, 224, 224)))
    {
    }
};

const SpherePair &spheres()
{
    static const SpherePair pair;
    return pair;
}

void BM_CandidatePairs_FaceBoxTrees(benchmark::State &state)
{
    const SpherePair &s = spheres();
    size_t pairs = 0;
    for (auto _ : state)
    {
        carve::csg::FaceBoxTree *ta = nullptr, *tb = nullptr;
        tbb::parallel_invoke([&] { ta = carve::csg::FaceBoxTree::build(*s.a, 4, 4); },
                             [&] { tb = carve::csg::FaceBoxTree::build(*s.b, 4, 4); });
        carve::csg::FacePairTable table;
        carve::csg::CSG::findCandidateFacePairs(*s.a, ta, *s.b, tb, table, true);
        pairs = 0;
        for (const auto &entry : table)
            pairs += entry.second.size();
        carve::csg::FaceBoxTree::destroy(ta);
        carve::csg::FaceBoxTree::destroy(tb);
    }
    state.counters["faces"] = static_cast<double>(s.a->faceCount() + s.b->faceCount());
    state.counters["pairs"] = static_cast<double>(pairs / 2);
}
BENCHMARK(BM_CandidatePairs_FaceBoxTrees)->Unit(benchmark::kMillisecond);

#ifdef PRAXOLITE_HAVE_CGAL
void BM_CandidatePairs_CGAL(benchmark::State &state)
{
    using Box = CGAL::Box_intersection_d::Box_with_handle_d<double, 3, carve::mesh::Face *,
                                                            CGAL::Box_intersection_d::ID_FROM_HANDLE>;
    const SpherePair &s = spheres();
    size_t pairs = 0;
    auto boxesOf = [](const carve::mesh::MeshSet<3> &set) {
        std::vector<Box> boxes;
        boxes.reserve(set.faceCount());
        for (const carve::mesh::Mesh *m : set.meshes)
            for (carve::mesh::Face *f : m->faces)
            {
                const carve::AABB b = f->boundingBox();
                double lo[3] = {b.center.x - b.halfExtent.x, b.center.y - b.halfExtent.y,
                                      b.center.z - b.halfExtent.z};
                double hi[3] = {b.center.x + b.halfExtent.x, b.center.y + b.halfExtent.y,
                                      b.center.z + b.halfExtent.z};
                boxes.emplace_back(lo, hi, f);
            }
        return boxes;
    };
    for (auto _ : state)
    {
        std::vector<Box> boxesA = boxesOf(*s.a), boxesB = boxesOf(*s.b);
        std::vector<std::pair<carve::mesh::Face *, carve::mesh::Face *>> found;
        CGAL::box_intersection_d(boxesA.begin(), boxesA.end(), boxesB.begin(), boxesB.end(),
                                 [&found](const Box &p, const Box &q) { found.emplace_back(p.handle(), q.handle()); });
        pairs = found.size();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_CandidatePairs_CGAL)->Unit(benchmark::kMillisecond);
#endif

const std::vector<xml::rtree::TriangleEntry> &millionBoxes()
{
    static const std::vector<xml::rtree::TriangleEntry> entries =
        xml::rtree::makeTriangleEntries(uvSphere(0.0, 30.0, 708, 708)); // about 1M triangles
    return entries;
}

void BM_RTreeBulkBuild(benchmark::State &state)
{
    const auto &source = millionBoxes();
    for (auto _ : state)
    {
        std::vector<xml::rtree::TriangleEntry> entries = source;
        xml::rtree::TriangleTree tree;
        xml::rtree::build(tree, entries);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["boxes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_RTreeBulkBuild)->Unit(benchmark::kMillisecond);

#ifdef PRAXOLITE_HAVE_BOOST_GEOMETRY
void BM_RTreeBulkBuild_BoostGeometry(benchmark::State &state)
{
    namespace bg = boost::geometry;
    namespace bgi = boost::geometry::index;
    using Point = bg::model::point<float, 3, bg::cs::cartesian>;
    using Box = bg::model::box<Point>;
    const auto &source = millionBoxes();
    std::vector<std::pair<Box, int>> values;
    values.reserve(source.size());
    for (const auto &e : source)
    {
        const auto &c = e.box.center;
        const auto &h = e.box.halfExtent;
        values.emplace_back(Box(Point(c[0] - h[0], c[1] - h[1], c[2] - h[2]), Point(c[0] + h[0], c[1] + h[1], c[2] + h[2])),
                            e.id);
    }
    for (auto _ : state)
    {
        bgi::rtree<std::pair<Box, int>, bgi::linear<4>> tree(values.begin(), values.end());
        benchmark::DoNotOptimize(tree.size());
    }
    state.counters["boxes"] = static_cast<double>(values.size());
}
BENCHMARK(BM_RTreeBulkBuild_BoostGeometry)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
