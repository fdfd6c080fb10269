// Closest point on the 1M-triangle sphere through CGAL's AABB tree (its distance-query
// acceleration built up front), beside the cell locator in the same run.
#include "BenchFixtures.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>

#include <vector>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<Kernel::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Triangles::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

const Triangles &SphereTriangles()
{
    static const Triangles triangles = [] {
        vtkPolyData *pd = bench_fixtures::SphereMesh();
        Triangles t;
        t.reserve(static_cast<size_t>(pd->GetNumberOfPolys()));
        vtkIdType npts;
        const vtkIdType *ids;
        auto at = [pd](vtkIdType id) {
            double p[3];
            pd->GetPoint(id, p);
            return Kernel::Point_3(p[0], p[1], p[2]);
        };
        for (pd->GetPolys()->InitTraversal(); pd->GetPolys()->GetNextCell(npts, ids);)
            t.emplace_back(at(ids[0]), at(ids[1]), at(ids[2]));
        return t;
    }();
    return triangles;
}

void BM_CellClosest_CGAL(benchmark::State &state)
{
    const Triangles &triangles = SphereTriangles();
    Tree tree(triangles.begin(), triangles.end());
    tree.build();
    tree.accelerate_distance_queries();
    const auto &q = bench_fixtures::ClosestQueries(static_cast<int>(state.range(1)));
    bench_fixtures::RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            benchmark::DoNotOptimize(tree.closest_point(Kernel::Point_3(q[3 * i], q[3 * i + 1], q[3 * i + 2])));
    });
}

} // namespace

BENCHMARK(BM_CellClosest_CGAL)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"all_threads", "near_surface"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
