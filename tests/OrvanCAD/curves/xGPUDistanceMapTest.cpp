#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/curves/xDistanceMap.h"
#include "OrvanCAD/curves/xDistanceMapKernels.h"
#include "OrvanCAD/curves/xGPUDistanceMap.h"

#include "CurveFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gpu_distance_test {

using curve_fixtures::Grid;
using curve_fixtures::Sphere;

std::vector<double> Values(vtkImageData *image)
{
    std::vector<double> values;
    vtkDataArray *scalars = image->GetPointData()->GetScalars();
    for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
        values.push_back(scalars->GetTuple1(i));
    return values;
}

TEST(xGPUDistanceMapTest, TriangleDistanceCoversFaceEdgeAndCornerRegions)
{
    using distance_kernels::TriangleDistance;
    const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 2, 0};
    struct Case {
        float p[3];
        float expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 3.0f}, 3.0f},                  // above the face
        {{1.0f, -1.0f, 0.0f}, 1.0f},                 // beside edge a-b
        {{2.0f, 2.0f, 0.0f}, std::sqrt(2.0f)},       // beyond the hypotenuse
        {{-1.0f, -1.0f, 1.0f}, std::sqrt(3.0f)},     // past corner a
        {{3.0f, 0.0f, 0.0f}, 1.0f},                  // past corner b along the edge line
    };
    for (const Case &k : cases)
        EXPECT_NEAR(TriangleDistance(k.p, a, b, c), k.expected, 1e-6) << k.p[0] << " " << k.p[1] << " " << k.p[2];
    // A degenerate triangle still gives the distance to its segment.
    const float d[3] = {1, 0, 0}, p[3] = {1, 1, 0};
    EXPECT_NEAR(TriangleDistance(p, a, d, b), 1.0f, 1e-6);
}

TEST(xGPUDistanceMapTest, LatticeLinesCrossAClosedSurfaceAnEvenNumberOfTimes)
{
    // Lines through the box's corners, along its edges and through the diagonals that the two
    // triangles of a face share: each crossing of the surface counts once.
    auto box = curve_fixtures::Cube(2.0);
    vtkCellArray *polys = box->GetPolys();
    for (int y = -3; y <= 3; ++y) {
        for (int z = -3; z <= 3; ++z) {
            int count = 0;
            for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
                vtkIdType n = 0;
                const vtkIdType *ids = nullptr;
                polys->GetCellAtId(c, n, ids);
                float P[3][3];
                for (int v = 0; v < 3; ++v)
                    for (int a = 0; a < 3; ++a)
                        P[v][a] = static_cast<float>(box->GetPoint(ids[v])[a]);
                float x = 0.0f;
                count += distance_kernels::CrossingAlongX(float(y), float(z), P[0], P[1], P[2], x);
            }
            EXPECT_EQ(count % 2, 0) << y << " " << z;
            if (std::abs(y) < 2 && std::abs(z) < 2) {
                EXPECT_EQ(count, 2) << y << " " << z;
            }
        }
    }
    EXPECT_EQ(distance_kernels::CrossingVoxel(-0.5f, 10), 0);
    EXPECT_EQ(distance_kernels::CrossingVoxel(3.2f, 10), 4);
    EXPECT_EQ(distance_kernels::CrossingVoxel(9.5f, 10), -1);
    EXPECT_EQ(distance_kernels::SignedValue(2.0f, 3, false), 2.0f);
    EXPECT_EQ(distance_kernels::SignedValue(2.0f, 3, true), -2.0f);
    EXPECT_EQ(distance_kernels::SignedValue(2.0f, 4, true), 2.0f);
}

TEST(xGPUDistanceMapTest, KernelsOnTheProcessorMatchTheProcessorMap)
{
    auto mesh = Sphere(1.0, 24);
    for (bool signedDistance : {false, true}) {
        SCOPED_TRACE(signedDistance ? "signed" : "unsigned");
        auto gpu = Grid(17, 1.6), cpu = Grid(17, 1.6);
        std::vector<int> nearest(static_cast<size_t>(gpu->GetNumberOfPoints()));
        ASSERT_TRUE(RunDistanceKernelsOnProcessor(mesh, gpu, signedDistance, nullptr, nearest.data()));
        vtkNew<xDistanceMap> map;
        map->SetInputData(mesh);
        map->SetTargetImage(cpu);
        map->SetSignedDistance(signedDistance ? 1 : 0);
        map->SetCapping(0);
        map->SetOutputScalarType(VTK_FLOAT);
        map->SetCapValue(100.0);
        map->AdjustBoundsOff();
        double b[6];
        cpu->GetBounds(b);
        map->SetModelBounds(b);
        map->SetMaximumDistance(1.0); // the whole grid within the search radius
        map->Update();
        // Around the surface the seeded distances are exact; farther out the sweeps carry a
        // nearby triangle that may not be the nearest one: never nearer than the truth, at most
        // a little farther, and of the same sign.
        const auto g = Values(gpu), c = Values(cpu);
        const double spacing = gpu->GetSpacing()[0];
        for (size_t v = 0; v < g.size(); ++v) {
            if (std::fabs(c[v]) <= spacing) {
                ASSERT_NEAR(g[v], c[v], 1e-5) << v;
            }
            ASSERT_GE(std::fabs(g[v]), std::fabs(c[v]) - 1e-5) << v;
            ASSERT_LE(std::fabs(g[v]), 1.01 * std::fabs(c[v]) + 1e-5) << v;
            ASSERT_EQ(g[v] < 0, c[v] < 0) << v;
        }
        EXPECT_EQ(std::count(nearest.begin(), nearest.end(), -1), 0);
    }
}

class xGPUDistanceMapRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        *xCADLog::Instance() = std::make_unique<xCADLog>(m_folder.path());
        CUDA::LogCallback() = [this](const QString &line) { m_cudaLines << line; };
    }
    void TearDown() override
    {
        CUDA::LogCallback() = nullptr;
        xCADLog::Instance()->reset();
    }
    QString LogText() const
    {
        QFile log((*xCADLog::Instance())->GetPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    QTemporaryDir m_folder;
    QStringList m_cudaLines;
};

TEST_F(xGPUDistanceMapRunTest, WithoutADeviceTheTargetKeepsItsScalars)
{
    auto mesh = Sphere(1.0, 12);
    const double bounds[6] = {0, 10, 0, 20, 0, 40};
    auto target = vtkSmartPointer<vtkImageData>::New();
    double far = -1.0;
    xGPUDistanceMap job(mesh, bounds, target, 80, &far, false, true);
    QList<int> percents;
    QObject::connect(&job, &xProgress::NotifyProgressUpdate, [&](int p) { percents << p; });
    job.Run();
    EXPECT_FALSE(job.Succeeded());
    EXPECT_TRUE(m_cudaLines.contains(QStringLiteral("CUDA::cudaGetDeviceCount::Error")));
    int dims[3];
    target->GetDimensions(dims);
    EXPECT_EQ(dims[0], 20);
    EXPECT_EQ(dims[1], 40);
    EXPECT_EQ(dims[2], 80);
    EXPECT_DOUBLE_EQ(target->GetSpacing()[0], 0.5);
    EXPECT_DOUBLE_EQ(far, 140 * 0.5);
    EXPECT_TRUE(percents.isEmpty());

    // A prepared grid keeps what it held.
    auto prepared = Grid(8, 1.5);
    vtkFloatArray::SafeDownCast(prepared->GetPointData()->GetScalars())->FillValue(7.0f);
    xGPUDistanceMap again(mesh, nullptr, prepared, -1, &far, true, false);
    again.Run();
    EXPECT_FALSE(again.Succeeded());
    const auto values = Values(prepared);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v == 7.0; }));
}

TEST_F(xGPUDistanceMapRunTest, ProgressAndWeightsFollowTheComputation)
{
    auto mesh = Sphere(1.0, 12);
    const vtkIdType m = mesh->GetNumberOfPoints();
    const auto run = [&](vtkFloatArray *weights, const xGPUDistanceMap::Modifier &modifier, QList<int> *percents) {
        mesh->GetPointData()->RemoveArray("Weights");
        if (weights)
            mesh->GetPointData()->AddArray(weights);
        auto target = Grid(12, 1.6);
        double far = 0.0;
        xGPUDistanceMap job(mesh, nullptr, target, -1, &far, true, true);
        job.DistanceEngine = RunDistanceKernelsOnProcessor;
        job.AreaDistanceModifier = modifier;
        if (percents)
            QObject::connect(&job, &xProgress::NotifyProgressUpdate, [percents](int p) { *percents << p; });
        job.Run();
        EXPECT_TRUE(job.Succeeded());
        return Values(target);
    };
    QList<int> percents;
    const auto plain = run(nullptr, nullptr, &percents);
    ASSERT_EQ(percents.size(), 28);
    EXPECT_EQ(percents.mid(0, 5), (QList<int>{10, 20, 22, 25, 27}));
    EXPECT_EQ(percents.mid(25), (QList<int>{80, 90, 100}));

    const auto weightArray = [m](vtkIdType tuples, float weight, float amplitude) {
        auto array = vtkSmartPointer<vtkFloatArray>::New();
        array->SetName("Weights");
        array->SetNumberOfValues(tuples);
        array->FillValue(weight);
        if (tuples > m)
            array->SetValue(m, amplitude);
        return array;
    };
    // Exactly M values: no amplitude, so no weighting, and a line in the log.
    EXPECT_EQ(run(weightArray(m, 0.5f, 0.0f), nullptr, nullptr), plain);
    EXPECT_TRUE(LogText().contains(QStringLiteral("xGPUDistanceMap::InvalidWeights")));
    // Weights 0.5 without amplitude halve the voxels two voxels inside every face.
    const auto halved = run(weightArray(m + 1, 0.5f, 0.0f), nullptr, nullptr);
    for (int k = 0; k < 12; ++k)
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i) {
                const size_t v = static_cast<size_t>(i + 12 * (j + 12 * k));
                const bool inner = std::min({i, j, k}) >= 2 && std::max({i, j, k}) <= 9;
                EXPECT_NEAR(halved[v], inner ? 0.5 * plain[v] : plain[v], 1e-5) << i << " " << j << " " << k;
            }
    // A modifier replaces the weighting; with blend 0 the smoothing keeps its values.
    const auto modified = run(weightArray(m + 1, 0.5f, 0.0f),
                              [](float, float, float, float, vtkIdType *, double, float &blend) {
                                  blend = 0.0f;
                                  return 5.0;
                              },
                              nullptr);
    EXPECT_TRUE(std::all_of(modified.begin(), modified.end(), [](double v) { return v == 5.0; }));
}

} // namespace gpu_distance_test
