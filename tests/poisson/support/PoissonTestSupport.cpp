#include "poisson/PoissonTestSupport.h"

#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/system/SystemTree.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

using namespace poisson;

namespace poisson_test {

std::vector<Variant> AllVariants()
{
    std::vector<Variant> result;
    for (int degree = 1; degree <= 4; ++degree)
        for (int type = 1; type <= 3; ++type)
            result.push_back(Variant::Of(degree, type));
    return result;
}

namespace {

// The derivative-th derivative in y of local piece k of (d, o) at y.
double PieceValue(const BasisPieces &pieces, int degree, int d, int o, int k, double y, int derivative)
{
    const int res = 1 << d;
    const int element = o - Shift(degree) + k;
    double c[5];
    for (int m = 0; m < 5; ++m)
        c[m] = pieces.pieces[k][m];
    for (int step = 0; step < derivative; ++step)
        for (int m = 0; m < 5; ++m)
            c[m] = m + 1 < 5 ? (m + 1) * c[m + 1] * res : 0.0;
    const double s = y * res - element;
    double v = 0;
    for (int m = 4; m >= 0; --m)
        v = v * s + c[m];
    return v;
}

} // namespace

double QuadratureIntegral(const BSplineFamily &f1, int d1, int o1, int i, const BSplineFamily &f2, int d2, int o2,
                          int j)
{
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    const BasisPieces a = MakeLocalBasisPieces(f1, d1, o1);
    const BasisPieces b = MakeLocalBasisPieces(f2, d2, o2);
    const int t = std::max(d1, d2);
    // Elements of the finer depth inside both supports only.
    const int s1 = 1 << (t - d1), s2 = 1 << (t - d2);
    const int lo = std::max((o1 - Shift(f1.degree)) * s1, (o2 - Shift(f2.degree)) * s2);
    const int hi = std::min((o1 - Shift(f1.degree) + f1.degree + 1) * s1, (o2 - Shift(f2.degree) + f2.degree + 1) * s2);
    double sum = 0;
    for (int e = std::max(lo, 0); e < std::min(hi, 1 << t); ++e) {
        const int k1 = (e >> (t - d1)) - o1 + Shift(f1.degree);
        const int k2 = (e >> (t - d2)) - o2 + Shift(f2.degree);
        for (int q = 0; q < 5; ++q) {
            const double y = (e + 0.5 + 0.5 * x[q]) / (1 << t);
            sum += 0.5 * w[q] / (1 << t) * PieceValue(a, f1.degree, d1, o1, k1, y, i) *
                   PieceValue(b, f2.degree, d2, o2, k2, y, j);
        }
    }
    return sum;
}

double FunctionValue(const BSplineFamily &family, int d, int o, double y, int derivative)
{
    if (!(y >= 0 && y <= 1))
        return 0;
    const int res = 1 << d;
    const int element = std::max(std::min(static_cast<int>(std::floor(y * res)), res - 1), 0);
    const int k = element - o + Shift(family.degree);
    if (k < 0 || k > family.degree)
        return 0;
    // Brute-force sums ask for the same few functions many times over.
    thread_local std::map<std::array<int, 4>, BasisPieces> pieces;
    const std::array<int, 4> key = {family.degree, static_cast<int>(family.boundary), d, o};
    auto found = pieces.find(key);
    if (found == pieces.end())
        found = pieces.emplace(key, MakeLocalBasisPieces(family, d, o)).first;
    return PieceValue(found->second, family.degree, d, o, k, y, derivative);
}

std::unique_ptr<Octree> CompleteSystemTree(const Variant &variant, int depth, int threads)
{
    auto tree = std::make_unique<Octree>(threads);
    std::function<void(OctNode *, int)> refine = [&](OctNode *node, int level) {
        if (level >= depth)
            return;
        tree->storage.InitChildren(node);
        for (int c = 0; c < 8; ++c)
            refine(node->children + c, level + 1);
    };
    refine(tree->UnitCube(), 0);
    tree->NumberNodesInTreeOrder();
    NormalField empty;
    std::vector<int> oldIndex;
    PrepareSystemTree(*tree, variant, depth, empty, oldIndex);
    return tree;
}

} // namespace poisson_test
