#include "OrvanCAD/vtk/vtkCardinalSpline2.h"
#include "OrvanCAD/vtk/vtkCubicSpline.h"
#include "OrvanCAD/vtk/vtkHermiteSpline.h"
#include "OrvanCAD/vtk/vtkKochanekSpline2.h"
#include "OrvanCAD/vtk/vtkParametricHermiteSpline.h"
#include "support/VtkErrorCapture.h"

#include <gtest/gtest.h>

#include <vtkCardinalSpline.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkKochanekSpline.h>
#include <vtkPoints.h>

#include <random>

using praxolite::test::VtkErrorCapture;

namespace {

vtkSmartPointer<vtkPoints> Points(std::initializer_list<std::array<double, 3>> xyz)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (const auto &p : xyz)
        points->InsertNextPoint(p.data());
    return points;
}

template <class S> void AddNodes(S *spline, const std::vector<std::pair<double, double>> &nodes)
{
    for (const auto &[s, y] : nodes)
        spline->AddPoint(s, y);
}

vtkSmartPointer<vtkDoubleArray> Values(const std::vector<double> &values)
{
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    for (double v : values)
        array->InsertNextValue(v);
    return array;
}

// Random nodes on an uneven knot spacing.
std::vector<std::pair<double, double>> RandomNodes(int n, unsigned seed, double minStep = 0.3, double maxStep = 2.0)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(minStep, maxStep), value(-3.0, 3.0);
    std::vector<std::pair<double, double>> nodes;
    double s = 0.5;
    for (int i = 0; i < n; ++i) {
        nodes.emplace_back(s, value(random));
        s += step(random);
    }
    return nodes;
}

} // namespace

TEST(vtkHermiteSpline, CubicHermiteFormWithDerivativesPerUnitOfS)
{
    vtkNew<vtkHermiteSpline> spline;
    spline->AddPoint(0.0, 0.0, 0.0);
    spline->AddPoint(2.0, 1.0, 0.0);
    spline->AddPoint(3.0, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(spline->Evaluate(0.5), 0.15625); // u = 0.25 of the first interval
    EXPECT_DOUBLE_EQ(spline->Evaluate(2.0), 1.0);
    EXPECT_DOUBLE_EQ(spline->Evaluate(2.5), 0.75); // 1 + u^2 (u - 1) h d = 1 - 0.25
    EXPECT_DOUBLE_EQ(spline->Evaluate(-4.0), 0.0);                                    // clamped
    EXPECT_DOUBLE_EQ(spline->Evaluate(9.0), 1.0);

    vtkNew<vtkHermiteSpline> lonely;
    auto errors = VtkErrorCapture::Watch(lonely);
    lonely->AddPoint(0.0, 5.0, 1.0);
    EXPECT_EQ(lonely->Evaluate(0.0), 0.0);
    EXPECT_TRUE(errors->Saw("Hermite spline requires at least 2 points.  # of point is: 1"));
    lonely->vtkSpline::AddPoint(1.0, 2.0); // a node without tangent
    EXPECT_EQ(lonely->Evaluate(0.5), 0.0);
    EXPECT_TRUE(errors->Saw("The number of point is: 2 and the number of tanget      is: 1"));
}

TEST(vtkParametricHermiteSpline, WorkedValuesOfTwoPointCurves)
{
    struct Case {
        std::array<double, 3> tangent;
        float t;
        std::array<float, 3> expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.5f, {0.5f, 0, 0}},           {{0, 0, 0}, 0.25f, {0.15625f, 0, 0}},
        {{0, 1, 0}, 0.5f, {0.5f, 0, 0}},           {{0, 1, 0}, 0.25f, {0.15625f, 0.09375f, 0}},
        {{0, 1, 0}, 0.75f, {0.84375f, -0.09375f, 0}}, {{0, 1, 0}, -0.5f, {0, 0, 0}},
        {{0, 1, 0}, 1.5f, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        vtkNew<vtkParametricHermiteSpline> curve;
        curve->SetPoints(Points({{0, 0, 0}, {1, 0, 0}}));
        curve->SetTangents(Points({c.tangent, c.tangent}));
        float p[3] = {9, 9, 9};
        curve->GetPoint(c.t, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(p[k], c.expected[static_cast<size_t>(k)]) << c.t << " component " << k;
    }
}

TEST(vtkParametricHermiteSpline, ByIndexPassesThePointsAndClosedScalesTheParameter)
{
    auto points = Points({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    auto tangents = Points({{1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {1, 0, 0}});
    vtkNew<vtkParametricHermiteSpline> curve;
    curve->SetPoints(points);
    curve->SetTangents(tangents);
    curve->ParameterizeByLengthOff();
    for (int i = 0; i < 4; ++i) {
        double u[3] = {i / 3.0, 0, 0}, p[3];
        curve->Evaluate(u, p, nullptr);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], points->GetPoint(i)[k], 1e-12);
    }
    curve->ClosedOn(); // range n = 4 instead of 3: the last point at t = 3/4, then held
    for (double t : {0.75, 0.9, 1.0}) {
        double u[3] = {t, 0, 0}, p[3];
        curve->Evaluate(u, p, nullptr);
        EXPECT_NEAR(p[0], 4.0, 1e-12) << t;
    }
}

TEST(vtkParametricHermiteSpline, SetUpFailuresWriteNothing)
{
    struct Case {
        vtkSmartPointer<vtkPoints> points, tangents;
        int byLength;
        const char *message; // null: the set-up succeeds
    };
    const Case cases[] = {
        {Points({{0, 0, 0}}), Points({{1, 0, 0}}), 1, "Please specify at least two points"},
        {Points({{0, 0, 0}, {1, 0, 0}}), nullptr, 1, "Please specify tangents"},
        {nullptr, Points({{1, 0, 0}}), 1, "Please specify points"},
        {Points({{0, 0, 0}, {1, 0, 0}}), Points({{1, 0, 0}}), 1, "Number of points/tangents do not match: "},
        {Points({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), Points({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}), 1,
         "Spline must have non-coincident points"},
        {Points({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), Points({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}), 0, nullptr},
    };
    for (const Case &c : cases) {
        vtkNew<vtkParametricHermiteSpline> curve;
        auto errors = VtkErrorCapture::Watch(curve);
        curve->SetPoints(c.points);
        curve->SetTangents(c.tangents);
        curve->SetParameterizeByLength(c.byLength);
        float p[3] = {7, 7, 7};
        curve->GetPoint(0.5f, p);
        double u[3] = {0.5, 0, 0};
        if (c.message) {
            EXPECT_TRUE(errors->Saw(c.message)) << c.message;
            EXPECT_EQ(p[0], 7.0f);
            EXPECT_EQ(curve->EvaluateScalar(u, nullptr, nullptr), 0.0);
        } else {
            EXPECT_TRUE(errors->Messages.empty());
            EXPECT_NE(p[0], 7.0f);
            EXPECT_EQ(curve->EvaluateScalar(u, nullptr, nullptr), 0.5);
        }
    }
}

TEST(vtkCubicSpline, WorkedValuesOfBothForms)
{
    struct Case {
        std::vector<std::pair<double, double>> nodes;
        bool uniform, endDerivatives;
        double yp, s, expected;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 1}, {2, 0}}, true, false, 0, 0.5, 0.6875},
        {{{0, 0}, {1, 1}, {2, 0}}, true, false, 0, -0.5, -0.6875}, // extended, not clamped
        {{{0, 0}, {1, 1}, {3, 0}}, true, false, 0, 2.0, 0.6875},   // spacing does not enter
        {{{0, 0}, {1, 1}, {2, 0}}, true, true, 0, 1.5, 0.5},       // uypn = uypnn = 0
        {{{0, 0}, {1, 1}, {2, 0}}, false, false, 1e30, 0.5, 0.6875}, // natural ends
        {{{0, 0}, {1, 1}, {2, 0}}, false, false, 0, 0.5, 0.5},       // zero end slopes
        {{{0, 0}, {1, 1}, {2, 0}}, false, false, 0, 1.0, 1.0},
    };
    for (const Case &c : cases) {
        vtkNew<vtkCubicSpline> spline;
        AddNodes(spline.Get(), c.nodes);
        spline->SetUniform(c.uniform);
        spline->SetUniformEndDerivatives(c.endDerivatives);
        spline->Setyp1(c.yp);
        spline->Setypn(c.yp);
        EXPECT_DOUBLE_EQ(spline->Evaluate(c.s), c.expected) << c.uniform << " " << c.s;
    }
}

TEST(vtkCubicSpline, TwoNodesReportOnEveryEvaluation)
{
    vtkNew<vtkCubicSpline> spline;
    auto errors = VtkErrorCapture::Watch(spline);
    spline->AddPoint(0, 1);
    spline->AddPoint(1, 2);
    EXPECT_EQ(spline->Evaluate(0.5), 0.0);
    EXPECT_EQ(spline->Evaluate(0.5), 0.0);
    EXPECT_EQ(errors->Messages.size(), 2u);
    EXPECT_TRUE(errors->Saw("Cubic spline requires at least 3 points,  # of points is: 2"));
}

// Without per-node arrays the splines equal VTK's, and arrays holding one value for all
// nodes equal VTK's splines with that value, for every end constraint, open and closed.
TEST(vtkKochanekAndCardinalSpline2, EqualVtkSplines)
{
    for (const auto &nodes : {RandomNodes(7, 21), RandomNodes(2, 22), RandomNodes(3, 23), RandomNodes(5, 24, 1.0, 1.0)})
    for (int closed : {0, 1})
        for (int constraint = 0; constraint < 4; ++constraint)
            for (bool withArrays : {false, true}) {
                SCOPED_TRACE(testing::Message() << nodes.size() << " nodes, closed " << closed << " constraint " << constraint
                                                << " arrays " << withArrays);
                vtkNew<vtkKochanekSpline> kochanek;
                vtkNew<vtkKochanekSpline2> kochanek2;
                vtkNew<vtkCardinalSpline> cardinal;
                vtkNew<vtkCardinalSpline2> cardinal2;
                for (vtkSpline *s : {static_cast<vtkSpline *>(kochanek), static_cast<vtkSpline *>(kochanek2),
                                     static_cast<vtkSpline *>(cardinal), static_cast<vtkSpline *>(cardinal2)}) {
                    AddNodes(s, nodes);
                    s->SetClosed(closed);
                    s->SetLeftConstraint(constraint);
                    s->SetRightConstraint(constraint);
                    s->SetLeftValue(0.7);
                    s->SetRightValue(-1.3);
                }
                if (withArrays) {
                    kochanek->SetDefaultTension(0.3);
                    kochanek->SetDefaultBias(-0.2);
                    kochanek->SetDefaultContinuity(0.4);
                    kochanek2->SetDefaultTension(Values(std::vector<double>(8, 0.3)));
                    kochanek2->SetDefaultBias(Values(std::vector<double>(8, -0.2)));
                    kochanek2->SetDefaultContinuity(Values(std::vector<double>(8, 0.4)));
                    cardinal2->SetTensions(Values(std::vector<double>(8, 0.0)));
                }
                for (double s = 0.0; s <= 12.0; s += 0.037) {
                    ASSERT_NEAR(kochanek2->Evaluate(s), kochanek->Evaluate(s), 1e-12) << s;
                    ASSERT_NEAR(cardinal2->Evaluate(s), cardinal->Evaluate(s), 1e-12) << s;
                }
            }
}

TEST(vtkKochanekAndCardinalSpline2, NodeParametersActOnTheirOwnNode)
{
    // cardinal with all tensions 1: zero slope at every node
    vtkNew<vtkCardinalSpline2> flat;
    AddNodes(flat.Get(), {{0, 0}, {1, 1}, {2, 0}});
    flat->SetTensions(Values({1, 1, 1}));
    EXPECT_DOUBLE_EQ(flat->Evaluate(0.5), 0.5);
    EXPECT_DOUBLE_EQ(flat->Evaluate(1.5), 0.5);

    // Kochanek with tension 1 at node 2 only: zero derivative at node 2 whatever bias and
    // continuity say, and the intervals away from node 2 unchanged
    const auto nodes = RandomNodes(6, 4);
    vtkNew<vtkKochanekSpline2> plain, tense;
    AddNodes(plain.Get(), nodes);
    AddNodes(tense.Get(), nodes);
    tense->SetDefaultTension(Values({0, 0, 1, 0, 0, 0}));
    tense->SetDefaultBias(Values({0, 0, 0.8, 0, 0, 0}));
    tense->SetDefaultContinuity(Values({0, 0, -0.6, 0, 0, 0}));
    const double s2 = nodes[2].first, h = 1e-6;
    EXPECT_NEAR((tense->Evaluate(s2) - tense->Evaluate(s2 - h)) / h, 0.0, 1e-4);
    EXPECT_NEAR((tense->Evaluate(s2 + h) - tense->Evaluate(s2)) / h, 0.0, 1e-4);
    for (double s : {nodes[0].first + 0.1, nodes[4].first + 0.1})
        EXPECT_DOUBLE_EQ(tense->Evaluate(s), plain->Evaluate(s));
}

TEST(vtkKochanekAndCardinalSpline2, OneNodeReportsAndCopiesShareArrays)
{
    vtkNew<vtkKochanekSpline2> kochanek;
    vtkNew<vtkCardinalSpline2> cardinal;
    auto k = VtkErrorCapture::Watch(kochanek), c = VtkErrorCapture::Watch(cardinal);
    kochanek->AddPoint(0, 3);
    cardinal->AddPoint(0, 3);
    EXPECT_EQ(kochanek->Evaluate(0), 0.0);
    EXPECT_EQ(cardinal->Evaluate(0), 0.0);
    EXPECT_TRUE(k->Saw("Spline requires at least 2 points. # of points is: 1"));
    EXPECT_TRUE(c->Saw("Cannot compute a spline with less than 2 points. # of points is: 1"));

    auto bias = Values({0.1, 0.2});
    auto *original = vtkKochanekSpline2::New();
    original->SetDefaultBias(bias);
    original->AddPoint(0, 0);
    original->AddPoint(1, 1);
    vtkNew<vtkKochanekSpline2> copy;
    copy->DeepCopy(original);
    bias = nullptr;
    original->Delete();
    ASSERT_NE(copy->GetDefaultBias(), nullptr);
    EXPECT_EQ(copy->GetDefaultBias()->GetComponent(1, 0), 0.2);
    EXPECT_DOUBLE_EQ(copy->Evaluate(0.5), 0.5);
}
