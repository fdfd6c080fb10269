// Mesh booleans against their peers in one run: the union of two spheres of about 100k
// triangles, and a 400k-triangle model minus six small cylinders one after another.
// Sizes are in millimetres, as in the CAD (a 20 mm model, drills of 2.4 to 3.4 mm), so
// the job's 1 mm crop margin has the effect it has there.
// Counters: closed (1 when every edge is used once in each direction), volumeError
// (relative, against the analytic identity |A u B| = |A| + |B| - |A n B|, or against
// the volume the same operation gives with the other engine).
#include "OrvanCAD/carve/MeshBoolean.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <benchmark/benchmark.h>

#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkCellArray.h>
#include <vtkCylinderSource.h>
#include <vtkMassProperties.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <map>
#include <utility>

#ifdef PRAXOLITE_HAVE_CGAL_PMP
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

vtkSmartPointer<vtkPolyData> Triangulated(vtkAlgorithm *source, vtkTransform *transform = nullptr)
{
    vtkNew<vtkTriangleFilter> triangles;
    if (transform)
    {
        vtkNew<vtkTransformPolyDataFilter> moved;
        moved->SetTransform(transform);
        moved->SetInputConnection(source->GetOutputPort());
        triangles->SetInputConnection(moved->GetOutputPort());
    }
    else
        triangles->SetInputConnection(source->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    CleanPolyData(triangles->GetOutput(), mesh, false, false, false, QString());
    return mesh;
}

vtkSmartPointer<vtkPolyData> Sphere(double x, double radius, int theta, int phi)
{
    vtkNew<vtkSphereSource> s;
    s->SetCenter(x, 1.0, 0.5);
    s->SetRadius(radius);
    s->SetThetaResolution(theta);
    s->SetPhiResolution(phi);
    return Triangulated(s);
}

vtkSmartPointer<vtkPolyData> Cylinder(int k)
{
    vtkNew<vtkCylinderSource> c;
    c->SetRadius(1.2 + 0.1 * k);
    c->SetHeight(30.0);
    c->SetResolution(600 + 150 * k);
    c->CappingOn();
    vtkNew<vtkTransform> t;
    t->Translate(-6.0 + 2.3 * k, 0.7 * k, 0.3);
    t->RotateX(10.0 * k + 3.0);
    t->RotateZ(7.0 * k + 1.0);
    return Triangulated(c, t);
}

double Volume(vtkPolyData *mesh)
{
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(mesh);
    mass->Update();
    return mass->GetVolume();
}

bool Closed(vtkPolyData *mesh)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> count;
    vtkIdType n;
    const vtkIdType *ids;
    auto polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, ids);)
        for (vtkIdType i = 0; i < n; ++i)
        {
            const vtkIdType a = ids[i], b = ids[(i + 1) % n];
            count[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
        }
    for (const auto &entry : count)
        if (entry.second != 0)
            return false;
    return mesh->GetNumberOfPolys() > 0;
}

struct SpherePair
{
    vtkSmartPointer<vtkPolyData> a = Sphere(0.0, 10.0, 250, 202), b = Sphere(9.0, 8.0, 250, 202);
    double va = Volume(a), vb = Volume(b), intersection = -1.0;
};

SpherePair &Spheres()
{
    static SpherePair pair;
    if (pair.intersection < 0)
    {
        vtkNew<vtkPolyData> both;
        MeshBoolean(pair.a, pair.b, both, nullptr, 1, false, QString());
        pair.intersection = Volume(both);
    }
    return pair;
}

void BM_UnionOfSpheres_Ours(benchmark::State &state)
{
    SpherePair &p = Spheres();
    vtkNew<vtkPolyData> result;
    for (auto _ : state)
        MeshBoolean(p.a, p.b, result, nullptr, 0, false, QString());
    state.counters["triangles"] = static_cast<double>(p.a->GetNumberOfPolys() + p.b->GetNumberOfPolys());
    state.counters["closed"] = Closed(result);
    state.counters["volumeError"] = std::fabs(Volume(result) - (p.va + p.vb - p.intersection)) / (p.va + p.vb);
}
BENCHMARK(BM_UnionOfSpheres_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnionOfSpheres_VtkFilter(benchmark::State &state)
{
    SpherePair &p = Spheres();
    vtkSmartPointer<vtkPolyData> result;
    for (auto _ : state)
    {
        vtkNew<vtkBooleanOperationPolyDataFilter> filter;
        filter->SetOperationToUnion();
        filter->SetInputData(0, p.a);
        filter->SetInputData(1, p.b);
        filter->Update();
        result = filter->GetOutput();
    }
    vtkNew<vtkPolyData> cleaned;
    CleanPolyData(result, cleaned, false, false, false, QString());
    state.counters["closed"] = Closed(cleaned);
    state.counters["volumeError"] = std::fabs(Volume(cleaned) - (p.va + p.vb - p.intersection)) / (p.va + p.vb);
}
BENCHMARK(BM_UnionOfSpheres_VtkFilter)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef PRAXOLITE_HAVE_CGAL_PMP
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Surface = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

Surface ToSurface(vtkPolyData *mesh)
{
    Surface s;
    std::vector<Surface::Vertex_index> v;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
    {
        double p[3];
        mesh->GetPoint(i, p);
        v.push_back(s.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
    }
    vtkIdType n;
    const vtkIdType *ids;
    auto polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, ids);)
        s.add_face(v[ids[0]], v[ids[1]], v[ids[2]]);
    return s;
}

void BM_UnionOfSpheres_CgalCorefinement(benchmark::State &state)
{
    SpherePair &p = Spheres();
    double volume = 0.0;
    bool closed = false;
    for (auto _ : state)
    {
        // Conversion is part of the work, as it is for ours.
        Surface a = ToSurface(p.a), b = ToSurface(p.b), out;
        PMP::corefine_and_compute_union(a, b, out);
        volume = PMP::volume(out);
        closed = CGAL::is_closed(out);
    }
    state.counters["closed"] = closed;
    state.counters["volumeError"] = std::fabs(volume - (p.va + p.vb - p.intersection)) / (p.va + p.vb);
}
BENCHMARK(BM_UnionOfSpheres_CgalCorefinement)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

struct Drilling
{
    vtkSmartPointer<vtkPolyData> model = Sphere(0.0, 10.0, 500, 402);
    std::vector<vtkSmartPointer<vtkPolyData>> tools;
    Drilling()
    {
        for (int k = 0; k < 6; ++k)
            tools.push_back(Cylinder(k));
    }
};

Drilling &Drill()
{
    static Drilling d;
    return d;
}

double oursDrilledVolume = -1.0;

void BM_ModelMinusSixCylinders_Ours(benchmark::State &state)
{
    Drilling &d = Drill();
    vtkNew<vtkPolyData> work;
    for (auto _ : state)
    {
        CopyPolyData(d.model, work, false, false);
        for (auto &tool : d.tools)
            MeshBoolean(work, tool, work, nullptr, 2, false, QString());
    }
    oursDrilledVolume = Volume(work);
    state.counters["modelTriangles"] = static_cast<double>(d.model->GetNumberOfPolys());
    state.counters["closed"] = Closed(work);
}
BENCHMARK(BM_ModelMinusSixCylinders_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef PRAXOLITE_HAVE_CGAL_PMP
void BM_ModelMinusSixCylinders_CgalCorefinement(benchmark::State &state)
{
    Drilling &d = Drill();
    double volume = 0.0;
    bool closed = false;
    for (auto _ : state)
    {
        Surface work = ToSurface(d.model);
        for (auto &tool : d.tools)
        {
            Surface t = ToSurface(tool);
            PMP::corefine_and_compute_difference(work, t, work);
        }
        volume = PMP::volume(work);
        closed = CGAL::is_closed(work);
    }
    state.counters["closed"] = closed;
    if (oursDrilledVolume > 0)
        state.counters["volumeDifferenceToOurs"] = std::fabs(volume - oursDrilledVolume) / volume;
}
BENCHMARK(BM_ModelMinusSixCylinders_CgalCorefinement)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

BENCHMARK_MAIN();
