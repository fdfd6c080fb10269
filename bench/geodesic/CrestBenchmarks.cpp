// Curvatures and crest lines of a 200 000-vertex wavy height field (Crest::Compute), beside the
// same per-vertex cubic fits solved with Eigen's JacobiSVD and 2 x 2 eigen solver, in parallel
// over the same neighbourhoods.
#include "OrvanCAD/geodesic/crest/Crest.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <vector>

namespace {

constexpr int Side = 448; // 200 704 vertices

vtkPolyData *WavyField()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        auto points = vtkSmartPointer<vtkPoints>::New();
        points->SetDataTypeToFloat();
        auto normals = vtkSmartPointer<vtkFloatArray>::New();
        normals->SetNumberOfComponents(3);
        const double step = 0.05;
        for (int i = 0; i < Side; ++i) {
            for (int j = 0; j < Side; ++j) {
                const double x = j * step, y = i * step;
                const double z = 0.3 * std::sin(x) * std::cos(0.7 * y);
                const double dx = 0.3 * std::cos(x) * std::cos(0.7 * y), dy = -0.21 * std::sin(x) * std::sin(0.7 * y);
                const double length = std::sqrt(dx * dx + dy * dy + 1.0);
                points->InsertNextPoint(x, y, z);
                normals->InsertNextTuple3(-dx / length, -dy / length, 1.0 / length);
            }
        }
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        for (int i = 0; i + 1 < Side; ++i) {
            for (int j = 0; j + 1 < Side; ++j) {
                const vtkIdType a = i * Side + j, b = a + 1, c = a + Side + 1, d = a + Side;
                const vtkIdType t1[3] = {a, b, c}, t2[3] = {a, c, d};
                polys->InsertNextCell(3, t1);
                polys->InsertNextCell(3, t2);
            }
        }
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->SetPoints(points);
        result->SetPolys(polys);
        result->GetPointData()->SetNormals(normals);
        return result;
    }();
    return mesh;
}

void BM_CrestComputeWithLines(benchmark::State &state)
{
    vtkPolyData *mesh = WavyField();
    for (auto _ : state) {
        CrestCurvatureFields fields(static_cast<int>(mesh->GetNumberOfPoints()));
        Crest crest;
        crest.Compute(mesh, &fields, true);
        benchmark::DoNotOptimize(fields.ridges->PointCount);
    }
}
BENCHMARK(BM_CrestComputeWithLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrestComputeCurvaturesOnly(benchmark::State &state)
{
    vtkPolyData *mesh = WavyField();
    for (auto _ : state) {
        CrestCurvatureFields fields(static_cast<int>(mesh->GetNumberOfPoints()));
        Crest crest;
        crest.Compute(mesh, &fields, false);
        benchmark::DoNotOptimize(fields.MaximumCurvature.data());
    }
}
BENCHMARK(BM_CrestComputeCurvaturesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fits alone: neighbourhoods taken from one Crest run, systems built and solved by Eigen.
void BM_EigenJacobiSvdFits(benchmark::State &state)
{
    vtkPolyData *mesh = WavyField();
    const int n = static_cast<int>(mesh->GetNumberOfPoints());
    CrestCurvatureFields reference(n);
    Crest crest;
    crest.Compute(mesh, &reference, false);
    std::vector<std::vector<int>> neighbourhoods(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        neighbourhoods[static_cast<size_t>(i)] = crest.GetNeighbourhood(i);
    const float *xyz = static_cast<float *>(mesh->GetPoints()->GetVoidPointer(0));
    const float *nxyz = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals())->GetPointer(0);
    std::vector<double> kMax(static_cast<size_t>(n)), kMin(static_cast<size_t>(n));
    for (auto _ : state) {
        vtkSMPTools::For(0, n, [&](int first, int last) {
            for (int i = first; i < last; ++i) {
                const Eigen::Vector3d p(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
                const Eigen::Vector3d normal(nxyz[3 * i], nxyz[3 * i + 1], nxyz[3 * i + 2]);
                Point3d t1, t2;
                PointTool::TangentFrame(Point3d(normal.x(), normal.y(), normal.z()), t1, t2);
                const Eigen::Vector3d e1(t1.x, t1.y, t1.z), e2(t2.x, t2.y, t2.z);
                const auto &around = neighbourhoods[static_cast<size_t>(i)];
                const auto m = static_cast<Eigen::Index>(3 * around.size());
                Eigen::MatrixXd A = Eigen::MatrixXd::Zero(std::max<Eigen::Index>(m, 7), 7);
                Eigen::VectorXd b = Eigen::VectorXd::Zero(A.rows());
                for (size_t k = 0; k < around.size(); ++k) {
                    const int j = around[k];
                    const Eigen::Vector3d r = Eigen::Vector3d(xyz[3 * j], xyz[3 * j + 1], xyz[3 * j + 2]) - p;
                    const Eigen::Vector3d nj(nxyz[3 * j], nxyz[3 * j + 1], nxyz[3 * j + 2]);
                    const double u = r.dot(e1), v = r.dot(e2), gamma = nj.dot(normal);
                    const auto row = static_cast<Eigen::Index>(3 * k);
                    A.row(row) << 0.5 * u * u, u * v, 0.5 * v * v, u * u * u, u * u * v, u * v * v, v * v * v;
                    b(row) = r.dot(normal);
                    A.row(row + 1) << u, v, 0, 3 * u * u, 2 * u * v, v * v, 0;
                    b(row + 1) = -nj.dot(e1) / gamma;
                    A.row(row + 2) << 0, u, v, 0, u * u, 2 * u * v, 3 * v * v;
                    b(row + 2) = -nj.dot(e2) / gamma;
                }
                Eigen::JacobiSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeThinU | Eigen::ComputeThinV);
                svd.setThreshold(1e-6);
                const Eigen::VectorXd x = svd.solve(b);
                Eigen::Matrix2d W;
                W << x(0), x(1), x(1), x(2);
                const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eigen(W);
                kMin[static_cast<size_t>(i)] = eigen.eigenvalues()(0);
                kMax[static_cast<size_t>(i)] = eigen.eigenvalues()(1);
            }
        });
        benchmark::DoNotOptimize(kMax.data());
    }
}
BENCHMARK(BM_EigenJacobiSvdFits)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
