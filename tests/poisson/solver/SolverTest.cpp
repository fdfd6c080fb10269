#include "poisson/PoissonTestSupport.h"
#include "poisson/SphereFixture.h"
#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/solver/MultigridSolver.h"
#include "poisson/solver/PoissonSystem.h"
#include "poisson/system/DepthTransfer.h"
#include "poisson/system/SystemTree.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>

using namespace poisson;
using namespace poisson_test;

namespace {

PoissonSystem SphereSystem(const Variant &v, int depth, int threads, float pointWeight = 4.0f)
{
    PoissonSystemSettings s;
    s.depth = depth;
    s.densityDepth = depth - 2;
    s.fullDepth = 2;
    s.solveDepth = depth;
    s.pointWeight = pointWeight;
    s.threadCount = threads;
    return BuildPoissonSystem(SpherePoints(3000), v, s);
}

double Value3(const BSplineFamily &f, int d, const int o[3], const float p[3])
{
    return FunctionValue(f, d, o[0], p[0]) * FunctionValue(f, d, o[1], p[1]) * FunctionValue(f, d, o[2], p[2]);
}

} // namespace

TEST(Solver, DepthFactorsIterationCountsAndWalkShapes)
{
    EXPECT_EQ(DepthWeightFactor(3, 1, 8), 8.0f);
    EXPECT_EQ(DepthWeightFactor(3, 2, 8), 0.25f);
    EXPECT_EQ(DepthWeightFactor(0, 4, 16), std::ldexp(1.0f, -48));
    EXPECT_EQ(DepthWeightFactor(16, 4, 16), 65536.0f);
    const int expected2[] = {64, 32, 16, 8};
    for (int d = 0; d <= 3; ++d)
        EXPECT_EQ(DepthIterations(2.0, 3, d, 8), expected2[d]);
    EXPECT_EQ(DepthIterations(1.5, 2, 1, 8), 12);
    EXPECT_EQ(DepthIterations(1.5, 2, 0, 8), 18);
    EXPECT_EQ(DepthIterations(1.1, 2, 1, 8), 9);
    EXPECT_EQ(DepthIterations(1.0, 5, 0, -3), 0);
    EXPECT_EQ(DepthIterations(1000.0, 40, 0, 8), 2147483647);
    EXPECT_EQ(DepthIterations(std::nan(""), 4, 0, 8), 0);

    GaussSeidelWalkShape walk = GaussSeidelWalk(256, 2, 8, false);
    EXPECT_EQ(walk.window, 15);
    EXPECT_EQ(walk.matrices, 15);
    EXPECT_EQ(walk.steps, 270);
    walk = GaussSeidelWalk(256, 2, 8, true);
    EXPECT_EQ(walk.matrices, 19);
    EXPECT_EQ(walk.steps, 274);
    walk = GaussSeidelWalk(1, 1, 5, false);
    EXPECT_EQ(walk.window, 1);
    EXPECT_EQ(walk.matrices, 1);
    walk = GaussSeidelWalk(6, 3, 40, false);
    EXPECT_EQ(walk.window, 6);
    EXPECT_EQ(walk.matrices, 6);
}

TEST(Solver, RowsEqualADenseAssemblyAndCorrectionsRemoveTheCoarserShare)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> value(-1, 1);
    for (const Variant &v : AllVariants()) {
        std::unique_ptr<Octree> tree = CompleteSystemTree(v, 3);
        const BSplineFamily family = v.Family();
        // Screening entries at some cube cells of every depth.
        PointInterpolationData data;
        data.valueWeight = 3.0f;
        for (const OctNode *n : tree->sortedTable.nodes)
            if (n->IsCubeCell() && random() % 3 == 0) {
                int d, o[3];
                tree->LocalCell(n, d, o);
                PointDataEntry &e = data.entries.GetOrCreate(n);
                for (int a = 0; a < 3; ++a)
                    e.position[a] = static_cast<float>((o[a] + 0.2 + 0.6 * (random() % 100) / 100.0) / (1 << d));
                e.weight = 0.5f + (random() % 10) / 10.0f;
                e.value = 0.5f;
            }
        const BSplineBasisTable basis = BSplineBasisTable::Build(family, 3);
        const SystemWeights weights;
        DepthSolver solver(*tree, v, weights, basis, &data);
        std::vector<float> solution(tree->sortedTable.nodes.size(), 0.0f);
        std::vector<float> coarser(static_cast<size_t>(tree->DepthEnd(2)), 0.0f);
        for (int i = tree->DepthBegin(0); i < tree->DepthEnd(1); ++i)
            solution[i] = value(random);
        // Depth 2 rows against the dense form, and its constraints after the correction.
        std::vector<float> constraints(tree->sortedTable.nodes.size(), 0.0f);
        for (float &c : constraints)
            c = value(random);
        const std::vector<float> before = constraints;
        DepthSolveStatistics stats;
        solver.Prepare(0, solution, coarser, stats);
        solver.Prepare(1, solution, coarser, stats);
        solver.Prepare(2, solution, coarser, stats);
        SparseRowMatrix M;
        const int first = tree->DepthBegin(2), end = tree->DepthEnd(2);
        solver.Assembler().Assemble(first, end, M, constraints.data(), coarser.data());
        // The dense pair values: gradient integrals plus the screening sum.
        std::vector<const PointDataEntry *> depthTwoEntries;
        for (const OctNode *c : tree->sortedTable.nodes)
            if (c->IsCubeCell() && tree->LocalDepth(c) == 2 && data.entries.Find(c))
                depthTwoEntries.push_back(data.entries.Find(c));
        auto screening = [&](const OctNode *a, int da, const OctNode *b, int db) {
            int oa[3], ob[3], x;
            tree->LocalCell(a, x, oa);
            tree->LocalCell(b, x, ob);
            double sum = 0;
            for (const PointDataEntry *e : depthTwoEntries)
                sum += data.valueWeight * e->weight * Value3(family, da, oa, e->position) *
                       Value3(family, db, ob, e->position);
            return sum;
        };
        std::map<std::array<int, 5>, double> integrals;
        auto integral = [&](int da, int oa, int db, int ob, int order) {
            const std::array<int, 5> key = {da, oa, db, ob, order};
            auto found = integrals.find(key);
            if (found == integrals.end())
                found = integrals.emplace(key, QuadratureIntegral(family, da, oa, order, family, db, ob, order)).first;
            return found->second;
        };
        auto gradient = [&](int da, const int oa[3], int db, const int ob[3]) {
            double I[3][2];
            for (int a = 0; a < 3; ++a) {
                I[a][0] = integral(da, oa[a], db, ob[a], 0);
                I[a][1] = integral(da, oa[a], db, ob[a], 1);
            }
            return I[0][1] * I[1][0] * I[2][0] + I[1][1] * I[0][0] * I[2][0] + I[2][1] * I[0][0] * I[1][0];
        };
        for (int r = 0; r < M.RowCount(); ++r) {
            const OctNode *n = tree->sortedTable.nodes[first + r];
            if (!n->IsFunctionNode()) {
                EXPECT_EQ(M.RowSize(r), 0);
                continue;
            }
            int d, o[3];
            tree->LocalCell(n, d, o);
            EXPECT_EQ(M.Row(r)[0].column, r);
            for (int e = 0; e < M.RowSize(r); ++e) {
                const OctNode *m = tree->sortedTable.nodes[first + M.Row(r)[e].column];
                int md, mo[3];
                tree->LocalCell(m, md, mo);
                const double expected = gradient(d, mo, d, o) + screening(m, d, n, d);
                ASSERT_NEAR(M.Row(r)[e].value, expected, 1e-4 * std::max(1.0, std::abs(expected)))
                    << v.degree << " " << BoundaryName(v.boundary);
            }
            // b - A_coarse x_coarse, with the screening coupling.
            double coupling = 0;
            for (int i = tree->DepthBegin(1); i < tree->DepthEnd(1); ++i) {
                const OctNode *P = tree->sortedTable.nodes[i];
                if (!P->IsFunctionNode() || coarser[i] == 0.0f)
                    continue;
                int pd, po[3];
                tree->LocalCell(P, pd, po);
                coupling += coarser[i] * (gradient(1, po, 2, o) + screening(P, 1, n, 2));
            }
            ASSERT_NEAR(constraints[first + r], before[first + r] - coupling, 2e-4 * std::max(1.0, std::abs(coupling)))
                << v.degree << " " << BoundaryName(v.boundary) << " row " << r;
        }
    }
}

TEST(Solver, ColourClassesHoldNoCoupledRows)
{
    for (int degree : {1, 2, 4}) {
        PoissonSystem system = SphereSystem(Variant::Of(degree, 3), 5, 1);
        Octree &tree = *system.tree;
        const BSplineBasisTable basis = BSplineBasisTable::Build(Variant::Of(degree, 3).Family(), tree.finestDepth);
        DepthSolver solver(tree, Variant::Of(degree, 3), SystemWeights(), basis, nullptr);
        solver.Assembler().SetUpDepth(5);
        const int first = tree.SliceBegin(5, 14), end = tree.SliceEnd(5, 14);
        SparseRowMatrix M;
        std::vector<float> constraints(tree.sortedTable.nodes.size(), 0.0f), coarser(tree.sortedTable.nodes.size());
        solver.Assembler().Assemble(first, end, M, constraints.data(), coarser.data());
        RowColourClasses one, four;
        BuildColourLists(tree, degree, first, end, one);
        tree.threadCount = 4;
        BuildColourLists(tree, degree, first, end, four);
        EXPECT_EQ(one, four);
        int listed = 0;
        for (const std::vector<int> &rows : one) {
            std::set<int> members(rows.begin(), rows.end());
            listed += static_cast<int>(rows.size());
            for (int r : rows)
                for (int e = 1; e < M.RowSize(r); ++e)
                    EXPECT_FALSE(members.count(M.Row(r)[e].column)) << "degree " << degree;
        }
        EXPECT_GT(listed, 0);
    }
}

TEST(Solver, TheGaussSeidelWalkEqualsPlainSweeps)
{
    for (const Variant &v : {Variant::Of(2, 3), Variant::Of(2, 1), Variant::Of(4, 3), Variant::Of(4, 1)})
        for (bool residuals : {false, true}) {
            PoissonSystem a = SphereSystem(v, 5, 1), b = SphereSystem(v, 5, 1);
            const BSplineBasisTable basis = BSplineBasisTable::Build(v.Family(), 5);
            std::vector<float> solutionA(a.constraints.size(), 0.0f), solutionB = solutionA;
            std::vector<float> coarserA(static_cast<size_t>(a.tree->DepthEnd(4)), 0.0f), coarserB = coarserA;
            DepthSolver walk(*a.tree, v, SystemWeights(), basis, &*a.pointData);
            DepthSolver plain(*b.tree, v, SystemWeights(), basis, &*b.pointData);
            DepthSolveStatistics sa, sb;
            for (int d = 0; d <= 3; ++d) {
                walk.SolveGaussSeidel(d, solutionA, a.constraints, coarserA, 3, sa, residuals, true);
                plain.SolveGaussSeidel(d, solutionB, b.constraints, coarserB, 3, sb, residuals, false);
            }
            for (size_t i = 0; i < solutionA.size(); ++i)
                ASSERT_EQ(solutionA[i], solutionB[i]) << v.degree << " " << BoundaryName(v.boundary);
            if (residuals) {
                EXPECT_EQ(sa.rhsSquaredNorm, sb.rhsSquaredNorm);
                EXPECT_EQ(sa.finalResidualSquaredNorm, sb.finalResidualSquaredNorm);
                EXPECT_LT(sa.finalResidualSquaredNorm, sa.initialResidualSquaredNorm);
            }
            // Cap 0 still assembles every slice and corrects its constraints.
            std::vector<float> zero(a.constraints.size(), 0.0f);
            const std::vector<float> constraintsBefore = a.constraints;
            walk.SolveGaussSeidel(4, zero, a.constraints, coarserA, 0, sa, false);
            for (int i = a.tree->DepthBegin(4); i < a.tree->DepthEnd(4); ++i)
                EXPECT_EQ(zero[i], 0.0f);
            EXPECT_NE(constraintsBefore, a.constraints);
        }
}

TEST(Solver, TheMeanTermAndTheSolveOfASphere)
{
    // Degree 1 Neumann at depth 1 has 27 functions: the conjugate-gradient kind adds the
    // mean term without screening and never for Dirichlet.
    for (int type : {1, 2, 3}) {
        std::unique_ptr<Octree> tree = CompleteSystemTree(Variant::Of(1, type), 1);
        const BSplineBasisTable basis = BSplineBasisTable::Build(Variant::Of(1, type).Family(), 1);
        EXPECT_EQ(AddsMeanTerm(*tree, Variant::Of(1, type), SystemWeights(), nullptr, 1, 27), type != 2);
    }
    PointInterpolationData screening;
    screening.valueWeight = 1.0f;
    std::unique_ptr<Octree> tree = CompleteSystemTree(Variant::Of(1, 3), 1);
    EXPECT_FALSE(AddsMeanTerm(*tree, Variant::Of(1, 3), SystemWeights(), &screening, 1, 27));
    EXPECT_FALSE(AddsMeanTerm(*tree, Variant::Of(1, 3), SystemWeights(), nullptr, 1, 26));

    // Every depth's residual goes down; 1 and 4 threads agree.
    SolverSettings settings;
    settings.printResiduals = true;
    std::vector<std::string> lines;
    PoissonSystem one = SphereSystem(Variant::Of(2, 3), 5, 1), four = SphereSystem(Variant::Of(2, 3), 5, 4);
    one.tree->diagnostics.SetCallback([&](const std::string &line) { lines.push_back(line); });
    const std::vector<float> a =
        SolveCoarseToFine(*one.tree, Variant::Of(2, 3), SystemWeights(), &*one.pointData, one.constraints, 5, settings);
    const std::vector<float> b = SolveCoarseToFine(*four.tree, Variant::Of(2, 3), SystemWeights(), &*four.pointData,
                                                   four.constraints, 5, settings);
    ASSERT_EQ(lines.size(), 6u);
    for (int d = 0; d <= 5; ++d) {
        EXPECT_EQ(lines[d].substr(0, 2 * d + 2), std::string(2 * d, ' ') + (d == 0 ? "CG" : "GS"));
        EXPECT_NE(lines[d].find("[8]"), std::string::npos);
        double rhs, start, end;
        ASSERT_EQ(std::sscanf(lines[d].c_str() + 2 * d + 4, "%le -> %le -> %le", &rhs, &start, &end), 3);
        EXPECT_LT(end, start) << lines[d];
    }
    double scale = 0;
    for (float x : a)
        scale = std::max(scale, std::abs(static_cast<double>(x)));
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-3 * scale);
}

TEST(Solver, PrintedLinesAndFailures)
{
    DepthSolveStatistics s;
    s.evaluationSeconds = 0.001, s.systemSeconds = 1.5, s.solveSeconds = 2.25;
    s.rhsSquaredNorm = 4, s.initialResidualSquaredNorm = 4, s.finalResidualSquaredNorm = 1;
    EXPECT_EQ(DepthTimesLine(3, 9, s, 0.0, 12),
              "Depth[3/9]:\tEvaluated / Got / Solved in:  0.001 /  1.500 /  2.250\t(0.000 MB)\tNodes: 12");
    EXPECT_EQ(DepthTimesLine(3, 10, s, 0.0, 12).substr(0, 12), "Depth[ 3/10]");
    EXPECT_EQ(ResidualLine(2, false, s, 64), "    GS: 2.0000e+00 -> 2.0000e+00 -> 1.0000e+00 (5.00e-01) [64]");
    EXPECT_EQ(ResidualLine(0, true, s, 64).substr(0, 4), "CG: ");

    // A solve depth below 0 solves nothing.
    PoissonSystem system = SphereSystem(Variant::Of(2, 3), 4, 2);
    std::vector<float> constraints = system.constraints;
    const std::vector<float> none =
        SolveCoarseToFine(*system.tree, Variant::Of(2, 3), SystemWeights(), nullptr, constraints, -1, SolverSettings());
    for (float x : none)
        EXPECT_EQ(x, 0.0f);
    // Non-finite constraints fail the run instead of giving a surface of NaNs.
    auto functionNode = [&](int d) {
        int i = system.tree->DepthBegin(d);
        while (!system.tree->sortedTable.nodes[i]->IsFunctionNode())
            ++i;
        return i;
    };
    constraints[functionNode(3)] = std::nanf("");
    EXPECT_THROW(SolveCoarseToFine(*system.tree, Variant::Of(2, 3), SystemWeights(), nullptr, constraints, 4,
                                   SolverSettings()),
                 xPoissonError);
    // An error inside a parallel region reaches the caller: a node whose depth no cache
    // was sized for.
    constraints = system.constraints;
    OctNode *node = system.tree->sortedTable.nodes[functionNode(4)];
    int o[3];
    node->Offsets(o);
    node->SetDepthAndOffset(node->Depth() + 3, o[0], o[1], o[2]);
    system.tree->threadCount = 4;
    EXPECT_THROW(SolveCoarseToFine(*system.tree, Variant::Of(2, 3), SystemWeights(), nullptr, constraints, 4,
                                   SolverSettings()),
                 xPoissonError);
}

TEST(Solver, AccumulatedSolutionAndUpSamplingCases)
{
    std::unique_ptr<Octree> tree = CompleteSystemTree(Variant::Of(2, 3), 3);
    const Variant v = Variant::Of(2, 3);
    std::vector<float> solution(tree->sortedTable.nodes.size(), 0.0f);
    std::mt19937 random(4);
    for (float &x : solution)
        x = std::uniform_real_distribution<float>(-1, 1)(random);
    const std::vector<float> accumulated = BuildAccumulatedSolution(*tree, v, solution);
    EXPECT_EQ(accumulated.size(), static_cast<size_t>(tree->DepthEnd(2)));
    for (int i = tree->DepthBegin(0); i < tree->DepthEnd(0); ++i)
        EXPECT_EQ(accumulated[i], solution[i]);
    std::vector<float> depthOne(solution.begin(), solution.begin() + tree->DepthEnd(1));
    std::fill(depthOne.begin(), depthOne.begin() + tree->DepthBegin(0), 0.0f);
    Prolong(*tree, v.Family(), 1, depthOne.data(), 1);
    for (int i = tree->DepthBegin(1); i < tree->DepthEnd(1); ++i)
        EXPECT_EQ(accumulated[i], depthOne[i]);
    // Up-sampling keeps the function: coefficients of depth 1 brought to depth 2 give the
    // same values at random points, for every boundary kind.
    std::uniform_real_distribution<float> unit(0, 1);
    for (const Variant &variant : {Variant::Of(1, 1), Variant::Of(2, 2), Variant::Of(3, 3), Variant::Of(4, 1),
                                   Variant::Of(4, 2), Variant::Of(2, 3)}) {
        std::unique_ptr<Octree> t = CompleteSystemTree(variant, 3);
        const BSplineFamily family = variant.Family();
        std::vector<float> c(t->sortedTable.nodes.size(), 0.0f);
        for (int i = t->DepthBegin(1); i < t->DepthEnd(1); ++i)
            c[i] = std::uniform_real_distribution<float>(-1, 1)(random);
        auto functionAt = [&](int d, const float p[3]) {
            double sum = 0;
            for (int i = t->DepthBegin(d); i < t->DepthEnd(d); ++i) {
                const OctNode *n = t->sortedTable.nodes[i];
                if (!n->IsFunctionNode())
                    continue;
                int nd, o[3];
                t->LocalCell(n, nd, o);
                sum += c[i] * Value3(family, d, o, p);
            }
            return sum;
        };
        std::vector<float> coarse(8 * 3);
        for (float &x : coarse)
            x = unit(random);
        std::vector<double> before;
        for (int k = 0; k < 8; ++k)
            before.push_back(functionAt(1, &coarse[3 * k]));
        Prolong(*t, family, 2, c.data(), 1);
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(functionAt(2, &coarse[3 * k]), before[k], 1e-5)
                << variant.degree << " " << BoundaryName(variant.boundary);
    }

    // A node that is not a function node keeps its entry.
    std::vector<float> values(tree->sortedTable.nodes.size(), 1.0f);
    tree->sortedTable.nodes[tree->DepthBegin(0)]->parent->nodeData.flags |= OctNode::InactiveChildrenFlag;
    const std::vector<float> kept = values;
    Prolong(*tree, v.Family(), 0, values.data(), 1);
    EXPECT_EQ(values, kept);
}
