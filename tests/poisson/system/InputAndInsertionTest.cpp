#include "poisson/PoissonTestSupport.h"
#include "poisson/base/PoissonError.h"
#include "poisson/system/InputPoints.h"
#include "poisson/system/OrientedPoints.h"
#include "poisson/system/SampleInsertion.h"
#include "poisson/system/SampleSet.h"

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

using namespace poisson;
using namespace poisson_test;

namespace {

vtkNew<vtkPolyData> PointSet(const std::vector<std::array<double, 6>> &records, int type = VTK_FLOAT,
                             int normalTuples = -1, int normalComponents = 3)
{
    vtkNew<vtkPolyData> data;
    vtkNew<vtkPoints> points;
    points->SetDataType(type);
    for (const auto &r : records)
        points->InsertNextPoint(r[0], r[1], r[2]);
    data->SetPoints(points);
    if (normalTuples != 0) {
        vtkSmartPointer<vtkDataArray> normals;
        if (type == VTK_DOUBLE)
            normals = vtkSmartPointer<vtkDoubleArray>::New();
        else
            normals = vtkSmartPointer<vtkFloatArray>::New();
        normals->SetNumberOfComponents(normalComponents);
        const int count = normalTuples < 0 ? static_cast<int>(records.size()) : normalTuples;
        normals->SetNumberOfTuples(count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < normalComponents; ++c)
                normals->SetComponent(i, c, records[i][3 + c]);
        data->GetPointData()->SetNormals(normals);
    }
    return data;
}

void Apply(const float m[16], const float p[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = p[0] * m[i] + p[1] * m[4 + i] + p[2] * m[8 + i] + m[12 + i];
}

} // namespace

TEST(OrientedPoints, StreamsServeAndTransformRecords)
{
    MemoryOrientedPointStream empty(nullptr, 0);
    OrientedPoint3D r;
    EXPECT_FALSE(empty.Read(r));
    OrientedPoint3D two[2];
    two[1].p[0] = 7;
    MemoryOrientedPointStream stream(two, 2);
    EXPECT_TRUE(stream.Read(r));
    EXPECT_TRUE(stream.Read(r));
    EXPECT_EQ(r.p[0], 7);
    EXPECT_FALSE(stream.Read(r));
    EXPECT_EQ(stream.Position(), 2);
    stream.Rewind();
    OrientedPoint3D batch[5];
    EXPECT_EQ(stream.ReadBatch(batch, 5), 2);

    // Uniform scale s with translation t: p -> s p + t, n -> n / s.
    float m[16];
    IdentityMatrix4x4(m);
    m[0] = m[5] = m[10] = 2;
    m[12] = 1, m[13] = -1, m[14] = 3;
    OrientedPoint3D one;
    one.p[0] = 1, one.p[1] = 2, one.p[2] = 3;
    one.n[0] = 0, one.n[1] = 0, one.n[2] = 2;
    MemoryOrientedPointStream source(&one, 1);
    TransformedOrientedPointStream transformed(m, source);
    ASSERT_TRUE(transformed.Read(r));
    EXPECT_FLOAT_EQ(r.p[0], 3);
    EXPECT_FLOAT_EQ(r.p[1], 3);
    EXPECT_FLOAT_EQ(r.p[2], 9);
    EXPECT_FLOAT_EQ(r.n[2], 1);
    float identity[16];
    IdentityMatrix4x4(identity);
    source.Rewind();
    TransformedOrientedPointStream same(identity, source);
    ASSERT_TRUE(same.Read(r));
    EXPECT_EQ(r.p[1], 2);
    EXPECT_EQ(r.n[2], 2);
}

TEST(OrientedPoints, UnitCubeTransformAndItsInverse)
{
    OrientedPoint3D pts[2];
    pts[1].p[0] = 2, pts[1].p[1] = 1, pts[1].p[2] = 1;
    MemoryOrientedPointStream stream(pts, 2);
    float m[16];
    ComputeUnitCubeTransform(stream, 1.1f, m);
    EXPECT_EQ(m[0], 0.45454544f);
    float q[3];
    Apply(m, pts[0].p, q);
    EXPECT_NEAR(q[0], 0.0454545, 1e-6);
    EXPECT_NEAR(q[1], 0.2727273, 1e-6);
    Apply(m, pts[1].p, q);
    EXPECT_NEAR(q[0], 0.9545454, 1e-6);
    EXPECT_NEAR(q[2], 0.7272727, 1e-6);
    const float centre[3] = {1, 0.5f, 0.5f};
    Apply(m, centre, q);
    EXPECT_NEAR(q[0], 0.5, 1e-6);
    OrientedPoint3D r;
    EXPECT_TRUE(stream.Read(r)); // rewound afterwards

    float inverse[16];
    InvertMatrix4x4(m, inverse);
    for (const OrientedPoint3D &p : pts) {
        float mapped[3], back[3];
        Apply(m, p.p, mapped);
        Apply(inverse, mapped, back);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(back[a], p.p[a], 1e-6);
    }
    // M times its inverse is the identity, for a general matrix too.
    const float general[16] = {2, 0.5f, 0, 0, -1, 3, 0.25f, 0, 0.5f, 0, 1.5f, 0, 4, -2, 1, 1};
    float gi[16];
    InvertMatrix4x4(general, gi);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += general[4 * k + i] * gi[4 * j + k];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-6);
        }
    float scaled[16], expected[16];
    IdentityMatrix4x4(scaled);
    scaled[0] = scaled[5] = scaled[10] = 2;
    scaled[12] = 1, scaled[13] = 2, scaled[14] = 3;
    InvertMatrix4x4(scaled, gi);
    IdentityMatrix4x4(expected);
    expected[0] = expected[5] = expected[10] = 0.5f;
    expected[12] = -0.5f, expected[13] = -1, expected[14] = -1.5f;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(gi[i], expected[i]) << i;
    // Minor3x3(m, 1, 0) removes row 1 and column 0 of m[4 r + s].
    const float a = Minor3x3(general, 1, 0);
    auto M = [&](int r, int s) { return general[4 * r + s]; };
    const float minor = M(0, 1) * (M(2, 2) * M(3, 3) - M(2, 3) * M(3, 2)) - M(0, 2) * (M(2, 1) * M(3, 3) - M(2, 3) * M(3, 1)) +
                        M(0, 3) * (M(2, 1) * M(3, 2) - M(2, 2) * M(3, 1));
    EXPECT_NEAR(a, minor, 1e-5);

    float singular[16] = {};
    EXPECT_THROW(InvertMatrix4x4(singular, gi), xPoissonError);
    float notFinite[16];
    IdentityMatrix4x4(notFinite);
    notFinite[0] = std::numeric_limits<float>::infinity();
    EXPECT_THROW(InvertMatrix4x4(notFinite, gi), xPoissonError);
}

TEST(InputPoints, ReadsFloatsAndDoublesAndRefusesUnusableInput)
{
    const std::vector<std::array<double, 6>> records = {
        {0, 0, 0, 0, 0, 1}, {1, 2, 3, 1, 0, 0}, {-1, 0.5, 2, 0, 1, 0}, {0.25, 0.75, 1.5, 0, 0, -1}};
    const std::vector<OrientedPoint3D> f = ReadOrientedPoints(PointSet(records, VTK_FLOAT));
    const std::vector<OrientedPoint3D> d = ReadOrientedPoints(PointSet(records, VTK_DOUBLE));
    ASSERT_EQ(f.size(), 4u);
    for (size_t i = 0; i < f.size(); ++i)
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(f[i].p[a], d[i].p[a]);
            EXPECT_EQ(f[i].n[a], d[i].n[a]);
        }
    // A NaN first point stays out of the box.
    std::vector<std::array<double, 6>> withNaN = records;
    withNaN.insert(withNaN.begin(), std::array<double, 6>{std::nan(""), 0, 0, 0, 0, 1});
    const std::vector<OrientedPoint3D> n = ReadOrientedPoints(PointSet(withNaN));
    MemoryOrientedPointStream a(f.data(), static_cast<int64_t>(f.size()));
    MemoryOrientedPointStream b(n.data(), static_cast<int64_t>(n.size()));
    float ma[16], mb[16];
    ComputeUnitCubeTransform(a, 1.1f, ma);
    ComputeUnitCubeTransform(b, 1.1f, mb);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ma[i], mb[i]);

    vtkNew<vtkPolyData> none;
    EXPECT_THROW(ReadOrientedPoints(none), xPoissonError);
    EXPECT_THROW(ReadOrientedPoints(nullptr), xPoissonError);
    EXPECT_THROW(ReadOrientedPoints(PointSet(records, VTK_FLOAT, 0)), xPoissonError);
    EXPECT_THROW(ReadOrientedPoints(PointSet(records, VTK_FLOAT, 3)), xPoissonError);
    EXPECT_THROW(ReadOrientedPoints(PointSet(records, VTK_FLOAT, -1, 2)), xPoissonError);
    for (const std::vector<std::array<double, 6>> &flat :
         {std::vector<std::array<double, 6>>{{1, 2, 3, 0, 0, 1}},
          std::vector<std::array<double, 6>>{{1, 2, 3, 0, 0, 1}, {1, 2, 3, 0, 1, 0}, {1, 2, 3, 1, 0, 0}}}) {
        const std::vector<OrientedPoint3D> p = ReadOrientedPoints(PointSet(flat));
        MemoryOrientedPointStream s(p.data(), static_cast<int64_t>(p.size()));
        float m[16];
        EXPECT_THROW(ComputeUnitCubeTransform(s, 1.1f, m), xPoissonError);
    }
}

TEST(SampleInsertion, LeavesSumsAndTheThreeCounts)
{
    Octree tree;
    std::vector<std::string> lines;
    tree.diagnostics.SetCallback([&](const std::string &line) { lines.push_back(line); });
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<OrientedPoint3D> records(9);
    auto set = [&](int i, float x, float y, float z, float nx, float ny, float nz) {
        records[i].p[0] = x, records[i].p[1] = y, records[i].p[2] = z;
        records[i].n[0] = nx, records[i].n[1] = ny, records[i].n[2] = nz;
    };
    set(0, 1, 1, 1, 0, 0, 1);
    set(1, 0.5f, 0.5f, 0.5f, 0, 0, 1);
    set(2, 1.0001f, 0.5f, 0.5f, 0, 0, 0); // out of bounds before its zero normal
    set(3, std::nanf(""), 0.5f, 0.5f, 0, 0, 1);
    set(4, -0.1f, 0.5f, 0.5f, 0, 0, 1);
    set(5, 0.3f, 0.3f, 0.3f, 0, 0, 0);
    set(6, 0.3f, 0.3f, 0.3f, std::nanf(""), 0, 1);
    set(7, 0.3f, 0.3f, 0.3f, inf, 0, 1);
    set(8, 0.49f, 0.49f, 0.49f, 0, 0, 1); // same depth-2 leaf as record 1
    MemoryOrientedPointStream stream(records.data(), static_cast<int64_t>(records.size()));
    std::vector<NodeSample> samples;
    const InsertionCounts counts = InsertSamples(tree, stream, 2, false, samples);
    EXPECT_EQ(counts.accepted, 3);
    EXPECT_EQ(counts.outOfBounds, 3);
    EXPECT_EQ(counts.zeroLength, 1);
    EXPECT_EQ(counts.undefined, 2);
    tree.diagnostics.Flush();
    EXPECT_EQ(lines, (std::vector<std::string>{"[WARNING] Found out-of-bound points: 3",
                                               "[WARNING] Found zero-length normals: 1",
                                               "[WARNING] Found undefined normals: 2"}));
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].node, tree.UnitCube()->children[7].children + 7);
    EXPECT_EQ(samples[1].node, tree.UnitCube()->children[0].children + 7);
    EXPECT_EQ(samples[1].sample.weight, 2);
    EXPECT_FLOAT_EQ(samples[1].sample.point[0], 0.99f);
    OrientedPoint3D r;
    EXPECT_TRUE(stream.Read(r)); // rewound

    // Weight by normal length: a normal of length 2 weighs 2.
    Octree weighted;
    OrientedPoint3D one;
    one.p[0] = one.p[1] = one.p[2] = 0.25f;
    one.n[1] = 2;
    MemoryOrientedPointStream single(&one, 1);
    std::vector<NodeSample> w;
    InsertSamples(weighted, single, 3, true, w);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].sample.weight, 2);
    EXPECT_EQ(w[0].sample.point[0], 0.5f);
    EXPECT_EQ(w[0].sample.normal[1], 2);
    // Depth 0 gathers everything in the unit cube, which gets no children.
    Octree flat;
    single.Rewind();
    std::vector<NodeSample> f;
    InsertSamples(flat, single, 0, false, f);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].node, flat.UnitCube());
    EXPECT_EQ(flat.UnitCube()->children, nullptr);
    NegateSampleNormals(f, 2);
    EXPECT_EQ(f[0].sample.normal[1], -1);
}

TEST(SampleSet, TransformInsertionAndTheMinimumOfSamples)
{
    std::vector<OrientedPoint3D> points(6);
    for (int i = 0; i < 6; ++i) {
        points[i].p[i % 3] = i < 3 ? 1.0f : -1.0f;
        points[i].n[i % 3] = i < 3 ? 1.0f : -1.0f;
    }
    Octree tree;
    const SampleSet set = InsertOrientedPoints(tree, points, 1.1f, 4, false);
    EXPECT_EQ(set.counts.accepted, 6);
    EXPECT_EQ(set.samples.size(), 6u);
    EXPECT_LT(set.samples[0].sample.normal[0], 0.0f); // negated
    EXPECT_EQ(tree.root->nodeData.nodeIndex, 0);      // numbered in tree order
    float back[3];
    const float *m = set.inverseTransform;
    const float q[3] = {0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 3; ++i)
        back[i] = q[0] * m[i] + q[1] * m[4 + i] + q[2] * m[8 + i] + m[12 + i];
    EXPECT_NEAR(back[0], 0.0f, 1e-6);

    // Three usable samples (the others have zero normals) are refused.
    for (int i = 3; i < 6; ++i)
        points[i].n[0] = points[i].n[1] = points[i].n[2] = 0.0f;
    Octree few;
    EXPECT_THROW(InsertOrientedPoints(few, points, 1.1f, 4, false), xPoissonError);
}
