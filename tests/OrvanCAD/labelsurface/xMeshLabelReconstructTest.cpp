#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/labelsurface/LabelReconstruction.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "poisson/reconstruct/PoissonReconstruct.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {

vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(sphere->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(triangles->GetOutput());
    return mesh;
}

// The sphere without the triangles that have a corner inside one of the cones around the
// given axes (unit vectors) with the given angular radii: holes of different size.
vtkSmartPointer<vtkPolyData> SphereWithHoles(const std::vector<std::array<double, 4>> &holes)
{
    vtkSmartPointer<vtkPolyData> sphere = Sphere(5.0, 48);
    vtkNew<vtkCellArray> kept;
    for (vtkIdType c = 0; c < sphere->GetNumberOfCells(); ++c) {
        vtkIdType n;
        const vtkIdType *ids;
        sphere->GetPolys()->GetCellAtId(c, n, ids);
        bool inHole = false;
        for (vtkIdType k = 0; k < n && !inHole; ++k) {
            double p[3];
            sphere->GetPoint(ids[k], p);
            for (const auto &h : holes) {
                const double cosine = (p[0] * h[0] + p[1] * h[1] + p[2] * h[2]) / 5.0;
                inHole = inHole || cosine > std::cos(h[3]);
            }
        }
        if (!inHole)
            kept->InsertNextCell(n, ids);
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(sphere->GetPoints());
    mesh->SetPolys(kept);
    auto compact = vtkSmartPointer<vtkPolyData>::New();
    CleanPolyData(mesh, compact, false, false, false, QString());
    return compact;
}

// Whether some vertex of mesh lies within the cone of axis (unit) and half angle.
bool HasVertexInCone(vtkPolyData *mesh, const double axis[3], double angle)
{
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0 && (p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2]) / length > std::cos(angle))
            return true;
    }
    return false;
}

QString ReadLog()
{
    QFile log((*xCADLog::Instance())->GetPath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

class xMeshLabelReconstructTest : public ::testing::Test
{
protected:
    void SetUp() override { *xCADLog::Instance() = std::make_unique<xCADLog>(m_folder.path()); }
    void TearDown() override { xCADLog::Instance()->reset(); }
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(xMeshLabelReconstructTest, AnEmptyLabelGivesNothingAndLogsNothing)
{
    xMeshLabel label(QStringLiteral("scan"), 2, 1);
    vtkSmartPointer<vtkPolyData> out = Sphere(1.0, 8);
    const vtkIdType before = out->GetNumberOfPoints();
    label.PoissonReconstruct(out, true);
    EXPECT_EQ(out->GetNumberOfPoints(), before);
    EXPECT_FALSE(ReadLog().contains(QStringLiteral("PoissonReconstruct")));
}

TEST_F(xMeshLabelReconstructTest, SettingsAreTheLabelsAndOnlyTheCubeScaleDependsOnTrimming)
{
    const xPoissonParameters trimmed = LabelReconstructionParameters(true);
    const xPoissonParameters whole = LabelReconstructionParameters(false);
    for (const xPoissonParameters &p : {trimmed, whole}) {
        EXPECT_EQ(p.depth, 12);
        EXPECT_TRUE(p.hasKernelDepth);
        EXPECT_EQ(p.kernelDepth, 5);
        EXPECT_EQ(p.degree, xPoissonParameters().degree);
        EXPECT_EQ(p.pointWeight, xPoissonParameters().pointWeight);
    }
    EXPECT_EQ(trimmed.cubeScale, 1.1f);
    EXPECT_EQ(whole.cubeScale, 1.6f);
}

TEST_F(xMeshLabelReconstructTest, AnOpenScanIsTrimmedAlongItsLongestBorderOnly)
{
    // A large hole around +z and a small one between +x and +y (where the samples' box
    // still reaches past it): the surface is trimmed back to the large hole's border and
    // closes over the small one.
    const double up[3] = {0, 0, 1}, side[3] = {M_SQRT1_2, M_SQRT1_2, 0};
    vtkSmartPointer<vtkPolyData> scan = SphereWithHoles({{0, 0, 1, 0.9}, {M_SQRT1_2, M_SQRT1_2, 0, 0.35}});
    ASSERT_EQ(FindBoundaryVertexLoops(scan).size(), 2u);
    xPolyData::ComputeNormalsFast(scan, false);
    xPoissonParameters parameters = LabelReconstructionParameters(true);
    parameters.depth = 6; // the label's depth 12 is far too slow for a test
    parameters.kernelDepth = 4;
    parameters.threadCount = 1;

    vtkNew<vtkPolyData> surface;
    ASSERT_TRUE(PoissonReconstruct(scan, parameters, surface));
    EXPECT_TRUE(HasVertexInCone(surface, side, 0.2));

    ASSERT_TRUE(TrimToLongestBorder(scan, surface));
    EXPECT_EQ(FindBoundaryVertexLoops(surface).size(), 1u);
    EXPECT_FALSE(HasVertexInCone(surface, up, 0.75));
    EXPECT_TRUE(HasVertexInCone(surface, side, 0.2));
    EXPECT_TRUE(HasVertexInCone(surface, up, 1.1)); // up to the border
}

TEST_F(xMeshLabelReconstructTest, AClosedMeshLeavesTheSurfaceUntrimmed)
{
    vtkSmartPointer<vtkPolyData> sphere = Sphere(5.0, 12);
    vtkSmartPointer<vtkPolyData> surface = Sphere(5.0, 20);
    const vtkIdType before = surface->GetNumberOfPolys();
    EXPECT_FALSE(TrimToLongestBorder(sphere, surface));
    EXPECT_EQ(surface->GetNumberOfPolys(), before);
}
