#include "OrvanCAD/meshops/xLaplacianDeformation.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <tbb/parallel_invoke.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {
namespace laplacian_detail {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Solver = Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>>;
using Row = std::map<int, double>; // column-ordered entries of one row

void AppendRows(std::vector<Eigen::Triplet<double>> &triplets, int firstRow, const std::vector<Row> &rows)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto &[column, value] : rows[r])
            triplets.emplace_back(firstRow + static_cast<int>(r), column, value);
}

} // namespace laplacian_detail
} // namespace

using namespace laplacian_detail;

struct xLaplacianDeformation::Systems {
    SparseMatrix L, At, Bt;
    std::unique_ptr<Solver> First, Second;
    std::vector<double> LaplacianLengths;
};

xLaplacianDeformation::xLaplacianDeformation(vtkPolyData *mesh)
    : Mesh(mesh), PointCount(mesh ? static_cast<unsigned>(mesh->GetNumberOfPoints()) : 0),
      CellCount(mesh ? static_cast<unsigned>(mesh->GetNumberOfPolys()) : 0), State(std::make_unique<Systems>())
{}

xLaplacianDeformation::~xLaplacianDeformation() = default;

bool xLaplacianDeformation::Fail(const QString &reason)
{
    Error = reason;
    return false;
}

bool xLaplacianDeformation::Deform(vtkPolyData *output, std::vector<int> constrained, std::vector<int> free,
                                   std::vector<double> weights, int moved, vtkPoints *targets)
{
    Error.clear();
    if (!Mesh || !output || PointCount == 0 || CellCount == 0 || Mesh->GetNumberOfPoints() < PointCount ||
        Mesh->GetNumberOfPolys() < CellCount)
        return Fail(QStringLiteral("The mesh has no triangles."));
    if (!targets || targets->GetNumberOfPoints() == 0)
        return Fail(QStringLiteral("No target points."));
    xTriangleCells cells(Mesh->GetPolys());
    if (!cells.IsValid())
        return Fail(QStringLiteral("The mesh holds polygons other than triangles."));
    const int H = static_cast<int>(constrained.size());
    if (moved < 0 || moved > H || moved > targets->GetNumberOfPoints())
        return Fail(QStringLiteral("More moved vertices than constraints or targets."));
    if (weights.empty())
        weights.assign(static_cast<size_t>(H), 1.0);
    if (static_cast<int>(weights.size()) != H)
        return Fail(QStringLiteral("The weights do not match the constrained vertices."));

    // read the mesh
    Positions.resize(3 * static_cast<size_t>(PointCount));
    for (unsigned i = 0; i < PointCount; ++i) {
        double p[3];
        Mesh->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            Positions[3 * i + k] = static_cast<float>(p[k]);
    }
    Triangles.resize(3 * static_cast<size_t>(CellCount));
    for (unsigned c = 0; c < CellCount; ++c)
        for (int k = 0; k < 3; ++k)
            Triangles[3 * c + k] = static_cast<int>(cells[c][k]);

    // ROI and local indices
    std::vector<int> roi = std::move(constrained);
    roi.insert(roi.end(), free.begin(), free.end());
    const int J = static_cast<int>(roi.size());
    std::vector<int> local(PointCount, -1);
    for (int i = 0; i < J; ++i) {
        const int v = roi[static_cast<size_t>(i)];
        if (v < 0 || static_cast<unsigned>(v) >= PointCount)
            return Fail(QStringLiteral("A vertex id lies outside the mesh."));
        if (local[static_cast<size_t>(v)] >= 0)
            return Fail(QStringLiteral("A vertex id is given twice."));
        local[static_cast<size_t>(v)] = i;
    }
    std::vector<std::vector<int>> rings(static_cast<size_t>(J));
    for (unsigned c = 0; c < CellCount; ++c)
        for (int k = 0; k < 3; ++k) {
            const int a = local[static_cast<size_t>(Triangles[3 * c + k])];
            const int b = local[static_cast<size_t>(Triangles[3 * c + (k + 1) % 3])];
            if (a >= 0 && b >= 0)
                rings[static_cast<size_t>(a)].push_back(b);
        }
    Eigen::VectorXd v(3 * J);
    for (int i = 0; i < J; ++i)
        for (int k = 0; k < 3; ++k)
            v[3 * i + k] = Positions[3 * static_cast<size_t>(roi[static_cast<size_t>(i)]) + k];

    // uniform Laplacian
    std::vector<Row> laplacian(static_cast<size_t>(3 * J));
    for (int i = 0; i < J; ++i) {
        const std::vector<int> &ring = rings[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            Row &row = laplacian[static_cast<size_t>(3 * i + k)];
            row[3 * i + k] = 1.0;
            for (int j : ring)
                row[3 * j + k] = -1.0 / static_cast<double>(ring.size()); // assigned: a repeat keeps one entry
        }
    }
    std::vector<Eigen::Triplet<double>> triplets;
    AppendRows(triplets, 0, laplacian);
    SparseMatrix &L = State->L;
    L.resize(3 * J, 3 * J);
    L.setFromTriplets(triplets.begin(), triplets.end());
    const Eigen::VectorXd delta = L * v;
    State->LaplacianLengths.assign(static_cast<size_t>(J), 0.0);
    for (int i = 0; i < J; ++i)
        State->LaplacianLengths[static_cast<size_t>(i)] = delta.segment<3>(3 * i).norm();

    // similarity terms: L x - T_i δ_i, T_i fitted linearly to vertex i and its ring
    std::vector<Row> similarity = laplacian;
    for (int i = 0; i < J; ++i) {
        const std::vector<int> &ring = rings[static_cast<size_t>(i)];
        if (ring.size() < 2)
            continue; // a singular fit: the plain Laplacian row stays
        std::vector<int> members{i};
        members.insert(members.end(), ring.begin(), ring.end());
        const int m = static_cast<int>(members.size());
        Eigen::MatrixXd A = Eigen::MatrixXd::Zero(3 * m, 7);
        for (int c = 0; c < m; ++c) {
            const double x = v[3 * members[static_cast<size_t>(c)]], y = v[3 * members[static_cast<size_t>(c)] + 1],
                         z = v[3 * members[static_cast<size_t>(c)] + 2];
            A.row(3 * c) << x, 0, z, -y, 1, 0, 0;
            A.row(3 * c + 1) << y, -z, 0, x, 0, 1, 0;
            A.row(3 * c + 2) << z, y, -x, 0, 0, 0, 1;
        }
        const Eigen::Matrix<double, 7, 7> normal = A.transpose() * A;
        const Eigen::MatrixXd P = normal.partialPivLu().inverse() * A.transpose();
        const double dx = delta[3 * i], dy = delta[3 * i + 1], dz = delta[3 * i + 2];
        // coefficients of s, h1, h2, h3 in the x, y and z rows of T δ
        const double coefficient[3][4] = {{dx, 0, dz, -dy}, {dy, -dz, 0, dx}, {dz, dy, -dx, 0}};
        for (int k = 0; k < 3; ++k) {
            Row &row = similarity[static_cast<size_t>(3 * i + k)];
            for (int c = 0; c < m; ++c)
                for (int kk = 0; kk < 3; ++kk) {
                    double value = 0.0;
                    for (int q = 0; q < 4; ++q)
                        value += coefficient[k][q] * P(q, 3 * c + kk);
                    row[3 * members[static_cast<size_t>(c)] + kk] -= value;
                }
        }
    }
    std::vector<Row> constraints(static_cast<size_t>(3 * H));
    for (int i = 0; i < H; ++i)
        for (int k = 0; k < 3; ++k)
            constraints[static_cast<size_t>(3 * i + k)][3 * i + k] = weights[static_cast<size_t>(i)];
    auto build = [&](const std::vector<Row> &shape) {
        std::vector<Eigen::Triplet<double>> t;
        AppendRows(t, 0, shape);
        AppendRows(t, 3 * J, constraints);
        SparseMatrix matrix(3 * J + 3 * H, 3 * J);
        matrix.setFromTriplets(t.begin(), t.end());
        return SparseMatrix(matrix.transpose());
    };
    State->At = build(similarity);
    State->Bt = build(laplacian);
    State->First = std::make_unique<Solver>();
    State->Second = std::make_unique<Solver>();
    tbb::parallel_invoke([&] { State->First->compute(State->At * State->At.transpose()); },
                         [&] { State->Second->compute(State->Bt * State->Bt.transpose()); });
    if (State->First->info() != Eigen::Success || State->Second->info() != Eigen::Success)
        return Fail(QStringLiteral("The deformation system is singular."));

    // solve
    Eigen::VectorXd b = Eigen::VectorXd::Zero(3 * J + 3 * H);
    for (int i = 0; i < H; ++i)
        for (int k = 0; k < 3; ++k) {
            double c;
            if (i < moved) {
                double p[3];
                targets->GetPoint(i, p);
                c = static_cast<float>(p[k]);
            } else {
                c = Positions[3 * static_cast<size_t>(roi[static_cast<size_t>(i)]) + k];
            }
            b[3 * J + 3 * i + k] = weights[static_cast<size_t>(i)] * c;
        }
    const Eigen::VectorXd x = State->First->solve(State->At * b);
    const Eigen::VectorXd u = L * x;
    for (int i = 0; i < J; ++i) {
        const Eigen::Vector3d ui = u.segment<3>(3 * i);
        const double length = ui.norm();
        b.segment<3>(3 * i) = length > 0
                                  ? Eigen::Vector3d(ui * (State->LaplacianLengths[static_cast<size_t>(i)] / length))
                                  : Eigen::Vector3d::Zero();
    }
    const Eigen::VectorXd solution = State->Second->solve(State->Bt * b);
    if (State->First->info() != Eigen::Success || State->Second->info() != Eigen::Success || !solution.allFinite())
        return Fail(QStringLiteral("The deformation has no finite solution."));
    for (int i = 0; i < J; ++i)
        for (int k = 0; k < 3; ++k)
            Positions[3 * static_cast<size_t>(roi[static_cast<size_t>(i)]) + k] = solution[3 * i + k];
    BuildOutput(output);
    return true;
}

void xLaplacianDeformation::BuildOutput(vtkPolyData *output) const
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(PointCount);
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    for (size_t i = 0; i < Positions.size(); ++i)
        xyz[i] = static_cast<float>(Positions[i]);
    vtkSmartPointer<vtkCellArray> cells = xNewTriangleCellArray(CellCount);
    vtkIdType *ids = xTriangleCells(cells).Data();
    for (size_t i = 0; i < Triangles.size(); ++i)
        ids[i] = Triangles[i];
    output->SetPoints(points);
    output->SetPolys(cells);
    output->Modified();
}
