#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/geometry/xDeformedMesh.h"
#include "OrvanCAD/geometry/xMeanValueMeshDeform.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The closed cube [-1, 1]^3 as twelve outward triangles.
void Cube(vtkPolyData *mesh)
{
    vtkNew<vtkPoints> p;
    p->SetDataTypeToFloat();
    for (int i = 0; i < 8; ++i)
        p->InsertNextPoint(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    vtkNew<vtkCellArray> tris;
    for (const auto &f : faces) {
        const vtkIdType a[3] = {f[0], f[1], f[2]}, b[3] = {f[0], f[2], f[3]};
        tris->InsertNextCell(3, a);
        tris->InsertNextCell(3, b);
    }
    mesh->SetPoints(p);
    mesh->SetPolys(tris);
}

// Points inside the cube, on a control vertex, on a control triangle.
void Samples(vtkPolyData *mesh)
{
    vtkNew<vtkPoints> p;
    p->SetDataTypeToFloat();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> inside(-0.8f, 0.8f);
    for (int i = 0; i < 40; ++i)
        p->InsertNextPoint(inside(random), inside(random), inside(random));
    p->InsertNextPoint(1, 1, 1);            // control vertex 7
    p->InsertNextPoint(-0.5f, 0.2f, -1.0f);  // inside a bottom triangle
    mesh->SetPoints(p);
}

std::array<double, 3> Point(vtkPolyData *mesh, vtkIdType i)
{
    std::array<double, 3> x;
    mesh->GetPoint(i, x.data());
    return x;
}

TEST(xMeanValueMeshDeformTest, RestTranslationVertexAndTriangleCases)
{
    vtkNew<vtkPolyData> cage, mesh;
    Cube(cage);
    Samples(mesh);
    vtkNew<vtkPoints> rest;
    rest->DeepCopy(mesh->GetPoints());
    xMeanValueMeshDeform deform(mesh, cage);
    ASSERT_EQ(deform.GetEnabledCount(), 42);

    // Rows sum to 1; the vertex on control vertex 7 takes it alone; the point on the
    // bottom face takes the planar coordinates of its triangle.
    for (int64_t r = 0; r < deform.GetEnabledCount(); ++r) {
        double sum = 0;
        for (int64_t k = 0; k < 8; ++k)
            sum += deform.GetCoordinates(r)[k];
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    const double *onVertex = deform.GetCoordinates(deform.GetRow(40));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(onVertex[k], k == 7 ? 1.0 : 0.0);
    const double *onFace = deform.GetCoordinates(deform.GetRow(41));
    // Bottom face triangles (0, 2, 3) and (0, 3, 1); (-0.5, 0.2) lies inside (0, 2, 3).
    EXPECT_NEAR(onFace[0], 0.4, 1e-6);
    EXPECT_NEAR(onFace[2], 0.35, 1e-6);
    EXPECT_NEAR(onFace[3], 0.25, 1e-6);
    EXPECT_EQ(onFace[1] + onFace[4] + onFace[5] + onFace[6] + onFace[7], 0.0);

    // At rest every vertex stays (linear precision).
    const std::vector<float> none(24, 0.0f);
    deform.Deform(none.data());
    for (vtkIdType i = 0; i < 42; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Point(mesh, i)[c], rest->GetPoint(i)[c], 1e-5);

    // A translated cage carries every vertex by the same vector.
    std::vector<float> shift;
    for (int k = 0; k < 8; ++k)
        shift.insert(shift.end(), {0.5f, -2.0f, 3.0f});
    deform.Deform(shift.data());
    for (vtkIdType i = 0; i < 42; ++i) {
        EXPECT_NEAR(Point(mesh, i)[0], rest->GetPoint(i)[0] + 0.5, 1e-5);
        EXPECT_NEAR(Point(mesh, i)[1], rest->GetPoint(i)[1] - 2.0, 1e-5);
        EXPECT_NEAR(Point(mesh, i)[2], rest->GetPoint(i)[2] + 3.0, 1e-5);
    }
    EXPECT_NEAR(Point(cage, 0)[1], -3.0, 1e-6);
}

TEST(xMeanValueMeshDeformTest, WeightsLimitAndFade)
{
    vtkNew<vtkPolyData> cage, mesh;
    Cube(cage);
    Samples(mesh);
    vtkNew<vtkFloatArray> w;
    w->SetName("Weights");
    w->SetNumberOfTuples(42);
    for (vtkIdType i = 0; i < 42; ++i)
        w->SetValue(i, i % 3 == 0 ? 0.0f : i % 3 == 1 ? -1.0f : 0.5f);
    mesh->GetPointData()->AddArray(w);
    vtkNew<vtkPoints> rest;
    rest->DeepCopy(mesh->GetPoints());
    xMeanValueMeshDeform deform(mesh, cage);
    EXPECT_EQ(deform.GetEnabledCount(), 14);
    EXPECT_EQ(deform.GetRow(0), -1);
    EXPECT_EQ(deform.GetRow(2), 0);
    EXPECT_EQ(deform.GetRow(5), 1);
    std::vector<float> shift;
    for (int k = 0; k < 8; ++k)
        shift.insert(shift.end(), {2.0f, 0.0f, 0.0f});
    deform.Deform(shift.data());
    for (vtkIdType i = 0; i < 42; ++i)
        EXPECT_NEAR(Point(mesh, i)[0], rest->GetPoint(i)[0] + (i % 3 == 2 ? 1.0 : 0.0), 1e-5) << i;
}

// Writes the object and reads it back into a fresh one; false when the read refuses.
bool RoundTrip(xDeformedMesh &source, xDeformedMesh &target, const std::function<void(QByteArray &)> &damage = {})
{
    xSaveProject save(QStringLiteral("/nonexistent"), QStringLiteral("p"), 0);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    source.Write(document, root, &save);
    QByteArray data = save.GetBinaryData();
    if (damage)
        damage(data);
    xLoadProject load(QString(), QString(), 0);
    load.SetBuffers(document.toByteArray(), data);
    QDomDocument read;
    read.setContent(document.toByteArray());
    const QDomElement element = read.documentElement().firstChildElement();
    EXPECT_EQ(element.tagName(), QStringLiteral("DeformedMesh"));
    if (!target.Read(element, &load))
        return false;
    target.PostRead(&load);
    return true;
}

void Prepare(xDeformedMesh &d, bool weights)
{
    Cube(d.GetControlMesh());
    Samples(d.GetMesh());
    vtkNew<vtkCellArray> verts; // the sample mesh needs a cell for the mesh block
    for (vtkIdType i = 0; i + 2 < 42; i += 3) {
        const vtkIdType t[3] = {i, i + 1, i + 2};
        verts->InsertNextCell(3, t);
    }
    d.GetMesh()->SetPolys(verts);
    xPolyData::CopyPoints(d.GetMesh()->GetPoints(), d.GetInitialPoints());
    xPolyData::CopyPoints(d.GetControlMesh()->GetPoints(), d.GetInitialControlPoints());
    if (weights) {
        vtkNew<vtkFloatArray> w;
        w->SetName("Weights");
        w->SetNumberOfTuples(42);
        for (vtkIdType i = 0; i < 42; ++i)
            w->SetValue(i, i < 21 ? 1.0f : 0.0f);
        d.GetMesh()->GetPointData()->AddArray(w);
    }
}

TEST(xDeformedMeshTest, RoundTripDeformAndDamagedInput)
{
    xDeformedMesh source(8);
    Prepare(source, true);
    source.Deform(); // before PostRead: nothing
    EXPECT_FALSE(source.HasDeformer());

    xDeformedMesh loaded;
    ASSERT_TRUE(RoundTrip(source, loaded));
    EXPECT_EQ(loaded.GetNumOfEnabledControlPts(), 8);
    ASSERT_TRUE(loaded.HasDeformer());
    auto *w = vtkFloatArray::SafeDownCast(loaded.GetMesh()->GetPointData()->GetArray("Weights"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetValue(3), 1.0f);
    EXPECT_EQ(w->GetValue(30), 0.0f);

    // The editor moves the control points; weighted vertices follow, the others stay.
    vtkPoints *control = loaded.GetControlPoints();
    for (vtkIdType k = 0; k < 8; ++k) {
        double p[3];
        control->GetPoint(k, p);
        p[2] += 1.0;
        control->SetPoint(k, p);
    }
    loaded.Deform();
    EXPECT_NEAR(Point(loaded.GetMesh(), 3)[2], loaded.GetInitialPoints()->GetPoint(3)[2] + 1.0, 1e-5);
    EXPECT_NEAR(Point(loaded.GetMesh(), 30)[2], loaded.GetInitialPoints()->GetPoint(30)[2], 1e-6);
    // The control points keep the editor's positions.
    EXPECT_NEAR(control->GetPoint(0)[2], 0.0, 1e-6);

    // Damaged: a weights blob cut short, or a weights count that differs from the mesh.
    xDeformedMesh cut;
    EXPECT_FALSE(RoundTrip(source, cut, [](QByteArray &data) { data.chop(8); }));
    EXPECT_EQ(cut.GetMesh()->GetNumberOfPoints(), 0); // a refused element changes nothing
    EXPECT_EQ(cut.GetControlMesh()->GetNumberOfPoints(), 0);
    vtkNew<vtkFloatArray> shorter;
    shorter->SetName("Weights");
    shorter->SetNumberOfTuples(10);
    shorter->FillValue(1.0f);
    source.GetMesh()->GetPointData()->AddArray(shorter);
    xDeformedMesh mismatched;
    EXPECT_FALSE(RoundTrip(source, mismatched));

    // Rest positions that do not address the mesh's vertices are refused.
    source.GetMesh()->GetPointData()->RemoveArray("Weights");
    source.GetInitialPoints()->SetNumberOfPoints(5);
    xDeformedMesh unmatched;
    EXPECT_FALSE(RoundTrip(source, unmatched));
}

} // namespace
