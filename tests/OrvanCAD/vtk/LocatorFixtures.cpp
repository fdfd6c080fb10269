#include "LocatorFixtures.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <random>
#include <thread>

namespace locator_fixtures {

vtkSmartPointer<vtkPolyData> RandomPoints(vtkIdType n, unsigned seed, const double extent[3])
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto pts = vtkSmartPointer<vtkPoints>::New(); // float by default
    pts->SetNumberOfPoints(n);
    for (vtkIdType i = 0; i < n; ++i) {
        float x[3] = {u(rng), u(rng), u(rng)};
        if (extent)
            for (int a = 0; a < 3; ++a)
                x[a] = static_cast<float>(x[a] * extent[a]);
        pts->SetPoint(i, x);
    }
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    return pd;
}

vtkSmartPointer<vtkPolyData> PointsFrom(const std::vector<float> &xyz)
{
    auto pts = vtkSmartPointer<vtkPoints>::New(); // float by default
    const vtkIdType n = static_cast<vtkIdType>(xyz.size() / 3);
    pts->SetNumberOfPoints(n);
    for (vtkIdType i = 0; i < n; ++i)
        pts->SetPoint(i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    return pd;
}

vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution, const double centre[3])
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(radius);
    if (centre)
        s->SetCenter(centre[0], centre[1], centre[2]);
    s->SetThetaResolution(resolution);
    s->SetPhiResolution(resolution);
    s->SetOutputPointsPrecision(0); // single precision
    s->Update();
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->DeepCopy(s->GetOutput());
    pd->GetPointData()->Initialize();
    return pd;
}

vtkSmartPointer<vtkPolyData> RandomTriangles(vtkIdType n, double size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0), v(-size, size);
    auto pts = vtkSmartPointer<vtkPoints>::New(); // float by default
    pts->SetNumberOfPoints(3 * n);
    vtkNew<vtkCellArray> tris;
    for (vtkIdType t = 0; t < n; ++t) {
        const double c[3] = {u(rng), u(rng), u(rng)};
        for (int k = 0; k < 3; ++k)
            pts->SetPoint(3 * t + k, c[0] + v(rng), c[1] + v(rng), c[2] + v(rng));
        const vtkIdType ids[3] = {3 * t, 3 * t + 1, 3 * t + 2};
        tris->InsertNextCell(3, ids);
    }
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(tris);
    return pd;
}

vtkSmartPointer<vtkPolyData> Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    auto pts = vtkSmartPointer<vtkPoints>::New(); // float by default
    for (int k = 0; k < 8; ++k)
        pts->InsertNextPoint(k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0);
    // Outward triangles of the six faces.
    const vtkIdType f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    vtkNew<vtkCellArray> tris;
    for (const auto &t : f)
        tris->InsertNextCell(3, t);
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(tris);
    return pd;
}

vtkSmartPointer<vtkPolyData> FlatGrid(int n, double z0)
{
    auto pts = vtkSmartPointer<vtkPoints>::New(); // float by default
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            pts->InsertNextPoint(i, j, z0);
    vtkNew<vtkCellArray> tris;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const vtkIdType a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            const vtkIdType t0[3] = {a, b, d}, t1[3] = {a, d, c};
            tris->InsertNextCell(3, t0);
            tris->InsertNextCell(3, t1);
        }
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->SetPoints(pts);
    pd->SetPolys(tris);
    return pd;
}

void RunConcurrently(int threads, const std::function<void(int)> &body)
{
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(body, t);
    for (auto &th : pool)
        th.join();
}

double Distance2(vtkPolyData *pd, vtkIdType id, const double x[3])
{
    double p[3];
    pd->GetPoints()->GetPoint(id, p);
    return (p[0] - x[0]) * (p[0] - x[0]) + (p[1] - x[1]) * (p[1] - x[1]) + (p[2] - x[2]) * (p[2] - x[2]);
}

} // namespace locator_fixtures
