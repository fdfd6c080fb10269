#include "BenchFixtures.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkSphereSource.h>

#include <cmath>
#include <random>
#include <thread>

namespace bench_fixtures {

namespace {

vtkSmartPointer<vtkPolyData> MakeSphere(double radius, int resolution)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(radius);
    s->SetCenter(50, 50, 50);
    s->SetThetaResolution(resolution);
    s->SetPhiResolution(resolution);
    s->SetOutputPointsPrecision(0);
    s->Update();
    auto p = vtkSmartPointer<vtkPolyData>::New();
    p->SetPoints(s->GetOutput()->GetPoints());
    p->SetPolys(s->GetOutput()->GetPolys());
    return p;
}

} // namespace

vtkPolyData *SphereMesh()
{
    static vtkSmartPointer<vtkPolyData> pd = MakeSphere(50, 710); // about 1M triangles
    return pd;
}

vtkPolyData *SmallSphere()
{
    static vtkSmartPointer<vtkPolyData> pd = MakeSphere(40, 200); // about 79k triangles
    return pd;
}

const std::vector<double> &ClosestQueries(int kind)
{
    static const std::vector<double> sets[2] = {[] {
                                                    std::mt19937 rng(2);
                                                    std::uniform_real_distribution<double> u(0, 100);
                                                    std::vector<double> q(3 * kQueries);
                                                    for (double &v : q)
                                                        v = u(rng);
                                                    return q;
                                                }(),
                                                [] {
                                                    std::mt19937 rng(3);
                                                    std::normal_distribution<double> g(0, 1);
                                                    std::uniform_real_distribution<double> r(49, 51);
                                                    std::vector<double> q(3 * kQueries);
                                                    for (vtkIdType i = 0; i < kQueries; ++i) {
                                                        double d[3] = {g(rng), g(rng), g(rng)};
                                                        const double l =
                                                            std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                                                        const double radius = r(rng);
                                                        for (int a = 0; a < 3; ++a)
                                                            q[3 * i + a] = 50 + radius * d[a] / l;
                                                    }
                                                    return q;
                                                }()};
    return sets[kind != 0 ? 1 : 0];
}

void SetThreadCounter(benchmark::State &state)
{
    state.counters["threads"] = state.range(0) ? static_cast<double>(std::thread::hardware_concurrency()) : 1.0;
}

void RunQueries(benchmark::State &state, const std::function<void(vtkIdType, vtkIdType)> &body)
{
    for (auto _ : state) {
        if (state.range(0))
            vtkSMPTools::For(0, kQueries, 1024, body);
        else
            body(0, kQueries);
    }
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(kQueries) * state.iterations(), benchmark::Counter::kIsRate);
    SetThreadCounter(state);
}

} // namespace bench_fixtures
