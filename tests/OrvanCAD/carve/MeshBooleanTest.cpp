#include "OrvanCAD/carve/MeshBoolean.h"
#include "OrvanCAD/carve/xCarveProgress.h"
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCubeSource.h>
#include <vtkPoints.h>
#include <vtkMassProperties.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <thread>

namespace {

vtkSmartPointer<vtkPolyData> Cube(double x0, double y0, double z0, double edge)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(x0, x0 + edge, y0, y0 + edge, z0, z0 + edge);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    CopyPolyData(triangles->GetOutput(), mesh, false, false);
    CleanPolyData(mesh, mesh, false, false, false, QString());
    return mesh;
}

double Volume(vtkPolyData *mesh)
{
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(mesh);
    mass->Update();
    return mass->GetVolume();
}

} // namespace

TEST(MeshBoolean, OperationsOnOverlappingCubes)
{
    // unit cubes overlapping in a box of 0.5 x 0.6 x 0.7
    auto a = Cube(0, 0, 0, 1), b = Cube(0.5, 0.4, 0.3, 1);
    const double overlap = 0.5 * 0.6 * 0.7;
    struct Case {
        int operation;
        double volume;
    };
    for (const Case &c : {Case{0, 2 - overlap}, Case{1, overlap}, Case{2, 1 - overlap}, Case{3, 1 - overlap}}) {
        vtkNew<vtkPolyData> target, curves;
        const MeshBooleanResult result = MeshBoolean(a, b, target, curves, c.operation, false, QString());
        EXPECT_TRUE(result.Success) << result.Message.toStdString();
        EXPECT_NEAR(Volume(target), c.volume, 1e-4) << c.operation;
        EXPECT_GT(curves->GetNumberOfLines(), 0);
    }
}

TEST(MeshBoolean, EmptyNullAndDisjointOperands)
{
    auto a = Cube(0, 0, 0, 1), far = Cube(5, 0, 0, 1);
    vtkNew<vtkPolyData> empty, target;
    EXPECT_FALSE(MeshBoolean(nullptr, a, target, nullptr, 0, false, QString()).Success);
    EXPECT_EQ(target->GetNumberOfPoints(), 0);
    EXPECT_TRUE(MeshBoolean(a, empty, target, nullptr, 0, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 1.0, 1e-9); // A with nothing: A
    EXPECT_TRUE(MeshBoolean(a, empty, target, nullptr, 1, false, QString()).Success);
    EXPECT_EQ(target->GetNumberOfPolys(), 0); // A and nothing: nothing
    EXPECT_TRUE(MeshBoolean(empty, a, target, nullptr, 2, false, QString()).Success);
    EXPECT_EQ(target->GetNumberOfPolys(), 0);

    EXPECT_TRUE(MeshBoolean(a, far, target, nullptr, 0, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 2.0, 1e-6);
    EXPECT_TRUE(MeshBoolean(a, far, target, nullptr, 2, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 1.0, 1e-6);

    vtkNew<vtkPolyData> all;
    auto b = Cube(0.5, 0.4, 0.3, 1);
    std::vector<vtkPolyData *> cubes{a.Get(), b.Get(), far.Get()};
    EXPECT_TRUE(UnionMeshes(cubes, all, false, QString()));
    EXPECT_NEAR(Volume(all), 3 - 0.5 * 0.6 * 0.7, 1e-4);
    EXPECT_FALSE(UnionMeshes(cubes, nullptr, false, QString()));
}

namespace {

// The whole CAD log as text, with a fresh log for the duration of the fixture.
struct LogCapture
{
    QTemporaryDir folder;
    LogCapture() { *xCADLog::Instance() = std::make_unique<xCADLog>(folder.path()); }
    ~LogCapture() { xCADLog::Instance()->reset(); }
    QString Text() const
    {
        QFile log((*xCADLog::Instance())->GetPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

vtkIdType Triangles(vtkPolyData *mesh) { return mesh->GetNumberOfPolys(); }

} // namespace

TEST(CarveJob, SuccessfulRunReportsEveryStageInOrder)
{
    auto a = Cube(0, 0, 0, 1), b = Cube(0.5, 0.4, 0.3, 1);
    vtkNew<vtkPolyData> target, second, curves;
    xCarveProgress job(a, b, target, second, curves, 0, true, false, true);
    std::vector<int> seen;
    QObject::connect(&job, &xProgress::NotifyProgressUpdate, [&](int p) { seen.push_back(p); });
    QString failure;
    job.SetMessageCallback([&](const QString &text) { failure = text; });
    job.Run();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 20, 27, 34, 41, 48, 55, 62, 69, 76, 83, 90, 95, 100}));
    // Separated: A's outside part in the target, B's outside part in the second result.
    EXPECT_NEAR(Volume(target) + Volume(second), 2 - 0.5 * 0.6 * 0.7, 1e-4);
    EXPECT_GT(curves->GetNumberOfLines(), 0);
}

TEST(CarveJob, FailuresKeepA)
{
    LogCapture log;
    // A sliver with an edge shorter than the tolerance, cut by a blade.
    vtkNew<vtkPolyData> sliver, blade, target;
    {
        vtkNew<vtkPoints> p;
        p->InsertNextPoint(0, 0, 0);
        p->InsertNextPoint(1e-10, 0, 0);
        p->InsertNextPoint(0, 1, 0);
        vtkNew<vtkCellArray> t;
        const vtkIdType ids[3] = {0, 1, 2};
        t->InsertNextCell(3, ids);
        sliver->SetPoints(p);
        sliver->SetPolys(t);
        vtkNew<vtkPoints> q;
        q->InsertNextPoint(-1, -0.9, 1);
        q->InsertNextPoint(1, 1.1, -1);
        q->InsertNextPoint(1, -0.9, 1);
        vtkNew<vtkCellArray> u;
        u->InsertNextCell(3, ids);
        blade->SetPoints(q);
        blade->SetPolys(u);
    }
    const MeshBooleanResult degenerate = MeshBoolean(sliver, blade, target, nullptr, 2, false, QString());
    EXPECT_FALSE(degenerate.Success);
    EXPECT_EQ(degenerate.Message, QStringLiteral("degenerate edge"));
    EXPECT_EQ(Triangles(target), 1);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("xCarveProgress::degenerate edge")));

    // An unknown code fails before anything is computed; the output in place of A keeps A.
    auto a = Cube(0, 0, 0, 1), b = Cube(0.5, 0.4, 0.3, 1);
    const MeshBooleanResult unknown = MeshBoolean(a, b, a, nullptr, 7, false, QString());
    EXPECT_FALSE(unknown.Success);
    EXPECT_TRUE(unknown.Message.contains(QStringLiteral("7")));
    EXPECT_NEAR(Volume(a), 1.0, 1e-9);
}

TEST(CarveJob, CancelFromAnotherThread)
{
    auto a = Cube(0, 0, 0, 1), b = Cube(0.5, 0.4, 0.3, 1);
    vtkNew<vtkPolyData> target;
    xCarveProgress job(a, b, target, nullptr, nullptr, 2, false, false, true);
    QString failure;
    job.SetMessageCallback([&](const QString &text) { failure = text; });
    std::vector<int> seen;
    QObject::connect(&job, &xProgress::NotifyProgressUpdate, [&](int p) {
        seen.push_back(p);
        if (p == 34) // while the engine runs: cancel from another thread and wait for it
            std::thread([&] { job.Cancel(); }).join();
    });
    job.Run();
    EXPECT_EQ(failure, QStringLiteral("Cancelled"));
    EXPECT_NEAR(Volume(target), 1.0, 1e-9); // A
    EXPECT_EQ(seen.back(), 34); // the engine stops at the check after that report
}

TEST(CarveJob, SeparatedAndSealedOperands)
{
    // B far from A, B sealed inside A, and an empty operand: the keep rules on whole meshes.
    auto box = Cube(0, 0, 0, 4), far = Cube(10, 0, 0, 1), inner = Cube(1.5, 1.5, 1.5, 1);
    vtkNew<vtkPolyData> empty, target, second;
    struct Case
    {
        vtkPolyData *b;
        int operation;
        bool separate;
        double volume, secondVolume;
    };
    const std::vector<Case> cases{
        {far, 0, false, 65, 0}, {far, 0, true, 64, 1},  {far, 1, false, 0, 0},   {far, 3, false, 1, 0},
        {far, 2, false, 64, 0}, {inner, 2, false, 63, 0}, {inner, 0, false, 64, 0}, {inner, 1, false, 1, 0},
        {inner, 3, false, 0, 0}, {empty, 0, false, 64, 0}, {empty, 1, false, 0, 0}, {far, 5, false, 64, 1},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Case &c = cases[i];
        const MeshBooleanResult r = MeshBoolean(box, c.b, target, nullptr, c.operation, false, QString(), c.separate,
                                                false, second, true);
        EXPECT_TRUE(r.Success) << r.Message.toStdString();
        EXPECT_NEAR(Triangles(target) ? Volume(target) : 0.0, c.volume, 1e-6);
        EXPECT_NEAR(Triangles(second) ? Volume(second) : 0.0, c.secondVolume, 1e-6);
    }
}

TEST(CarveJob, LongAMinusBNearOneEnd)
{
    // A long bar cut near one end: B - A holds no part of A, A - B keeps A's far part.
    vtkNew<vtkCubeSource> bar;
    bar->SetBounds(0, 20, 0, 1, 0, 1);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(bar->GetOutputPort());
    triangles->Update();
    vtkNew<vtkPolyData> a;
    CleanPolyData(triangles->GetOutput(), a, false, false, false, QString());
    auto b = Cube(-0.5, 0.25, 0.25, 1);
    vtkNew<vtkPolyData> target;
    ASSERT_TRUE(MeshBoolean(a, b, target, nullptr, 3, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 1.0 - 0.5 * 0.75 * 0.75, 1e-6);
    ASSERT_TRUE(MeshBoolean(a, b, target, nullptr, 2, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 20.0 - 0.5 * 0.75 * 0.75, 1e-5);
}
