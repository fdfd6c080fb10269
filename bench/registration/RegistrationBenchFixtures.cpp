#include "RegistrationBenchFixtures.h"

#include "bench/support/ProcessMemory.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace registration_bench {

namespace {

vtkSmartPointer<vtkPolyData> Body(vtkTransform *move)
{
    const int theta = 250, phi = 202;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    const double pi = 3.14159265358979;
    auto add = [&](double t, double f) {
        const double r = 1.0 + 0.15 * std::sin(3 * t + 0.4) * std::sin(2 * f) + 0.08 * std::cos(5 * f + t);
        double p[3] = {10 * r * std::sin(f) * std::cos(t), 7 * r * std::sin(f) * std::sin(t) + 0.3 * f,
                       5 * r * std::cos(f)};
        if (move)
            move->TransformPoint(p, p);
        points->InsertNextPoint(p);
    };
    add(0, 0);
    for (int j = 1; j < phi - 1; ++j)
        for (int i = 0; i < theta; ++i)
            add(2 * pi * i / theta, pi * j / (phi - 1));
    add(0, pi);
    vtkNew<vtkCellArray> cells;
    const vtkIdType south = points->GetNumberOfPoints() - 1;
    auto ring = [&](int j, int i) { return static_cast<vtkIdType>(1 + (j - 1) * theta + (i % theta)); };
    for (int i = 0; i < theta; ++i) {
        const vtkIdType top[3] = {0, ring(1, i), ring(1, i + 1)}, bottom[3] = {south, ring(phi - 2, i + 1),
                                                                               ring(phi - 2, i)};
        cells->InsertNextCell(3, top);
        cells->InsertNextCell(3, bottom);
    }
    for (int j = 1; j < phi - 2; ++j)
        for (int i = 0; i < theta; ++i) {
            const vtkIdType a = ring(j, i), b = ring(j, i + 1), c = ring(j + 1, i), d = ring(j + 1, i + 1);
            const vtkIdType t1[3] = {a, c, d}, t2[3] = {a, d, b};
            cells->InsertNextCell(3, t1);
            cells->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

using bench_memory::StatusKilobytes;

} // namespace

vtkPolyData *Target50k()
{
    static vtkSmartPointer<vtkPolyData> mesh = Body(nullptr);
    return mesh;
}

vtkPolyData *Source50k()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        vtkNew<vtkTransform> move;
        move->PostMultiply();
        move->RotateWXYZ(2.0, 0.3, 0.8, 0.5);
        move->Translate(0.6, -0.5, 0.6);
        return Body(move);
    }();
    return mesh;
}

std::vector<double> Coordinates(vtkPolyData *mesh)
{
    std::vector<double> xyz(static_cast<size_t>(3 * mesh->GetNumberOfPoints()));
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        mesh->GetPoint(i, xyz.data() + 3 * i);
    return xyz;
}

std::shared_ptr<Images3D_S> ThresholdedVolume()
{
    static std::shared_ptr<Images3D_S> volume = [] {
        const int nx = 400, ny = 400, nz = 300;
        auto v = std::make_shared<Images3D_S>(nx, ny, nz, short(0));
        // A thick curved band (the jaw) and many blobs of random size (teeth, noise).
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y) {
                const double r = std::hypot(x - 200.0, y - 120.0);
                if (std::fabs(r - 130) < 18 && y > 110)
                    for (int z = 80; z < 180; ++z)
                        v->At(x, y, z) = 1;
            }
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> px(0, nx - 1), py(0, ny - 1), pz(0, nz - 1), radius(0, 6);
        for (int b = 0; b < 20000; ++b) {
            const int cx = px(rng), cy = py(rng), cz = pz(rng), r = radius(rng);
            for (int x = std::max(0, cx - r); x <= std::min(nx - 1, cx + r); ++x)
                for (int y = std::max(0, cy - r); y <= std::min(ny - 1, cy + r); ++y)
                    for (int z = std::max(0, cz - r); z <= std::min(nz - 1, cz + r); ++z)
                        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r)
                            v->At(x, y, z) = 1;
        }
        return v;
    }();
    return volume;
}

std::unique_ptr<tbb::global_control> Threads(benchmark::State &state)
{
    state.counters["threads"] = state.range(0) ? static_cast<double>(std::thread::hardware_concurrency()) : 1.0;
    if (state.range(0))
        return nullptr;
    return std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);
}

void ResetPeak(long &startKilobytes)
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    startKilobytes = StatusKilobytes("VmRSS");
}

double PeakRiseMB(long startKilobytes)
{
    return static_cast<double>(StatusKilobytes("VmHWM") - startKilobytes) / 1024.0;
}

} // namespace registration_bench
