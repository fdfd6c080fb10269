#include "MeshLabelFixture.h"

#include "OrvanCAD/meshlabel/xMeshLabelUndo.h"

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <functional>

using namespace mesh_label_test;

namespace {

// Everything an undo record may change on a label.
struct Snapshot {
    std::vector<float> points;
    std::vector<vtkIdType> triangles;
    std::vector<double> matrix;
    std::array<double, 3> origin;
    std::vector<uint8_t> mask;
    bool operator==(const Snapshot &o) const
    {
        return points == o.points && triangles == o.triangles && matrix == o.matrix && origin == o.origin &&
               mask == o.mask;
    }
};

Snapshot Take(xMeshLabel &label)
{
    Snapshot s;
    s.points = Coordinates(label.GetMesh());
    s.triangles = Connectivity(label.GetMesh());
    vtkMatrix4x4 *m = label.GetTransform()->GetMatrix();
    s.matrix.assign(&m->Element[0][0], &m->Element[0][0] + 16);
    label.GetOrigin(s.origin.data());
    s.mask = label.GetProtectionMask();
    return s;
}

std::unique_ptr<xMeshLabel> Label()
{
    auto label = std::make_unique<xMeshLabel>(QStringLiteral("Scan"), 0, 1, Sphere(3.0, 10));
    vtkNew<vtkTransform> t;
    t->Translate(1, 2, 3);
    t->RotateX(20);
    label->SetMatrix(t->GetMatrix());
    label->SetOrigin(0.5, 0.25, 0);
    return label;
}

} // namespace

// Each record, after its change: undo gives the state before, redo the state after, and
// the exchange repeats.
TEST(xMeshLabelUndoTest, UndoRedoUndoExchangesStates)
{
    using Make = std::function<std::unique_ptr<xUndoData>(xMeshLabel &)>;
    const struct {
        const char *name;
        Make make; // records and makes the change
    } cases[] = {
        {"transform",
         [](xMeshLabel &l) {
             auto undo = std::make_unique<xMeshLabelTransformUndo>(&l);
             vtkNew<vtkTransform> t;
             t->Translate(5, 0, 0);
             l.SetMatrix(t->GetMatrix());
             l.SetOrigin(9, 9, 9);
             return undo;
         }},
        {"modify",
         [](xMeshLabel &l) {
             auto undo = std::make_unique<xMeshLabelModifyUndo>(&l);
             l.GetMesh()->GetPoints()->SetPoint(4, 7, 7, 7);
             l.GetMesh()->Modified();
             return undo;
         }},
        {"reshape adding a mask",
         [](xMeshLabel &l) {
             auto undo = std::make_unique<xMeshLabelReshapeUndo>(&l);
             l.SetPolyData(Cube(), false);
             l.GetProtectionMask().assign(8, 1);
             return undo;
         }},
        {"orientation",
         [](xMeshLabel &l) {
             vtkNew<vtkTransform> s;
             s->RotateZ(45);
             s->Translate(0, -3, 0);
             return std::make_unique<xMeshLabelOrientationUndo>(&l, s);
         }},
        {"update", [](xMeshLabel &l) { return std::make_unique<xMeshLabelUpdateUndo>(&l, Cube()); }},
        {"flip normals",
         [](xMeshLabel &l) {
             auto undo = std::make_unique<xMeshLabelFlipNormalsUndo>(&l);
             undo->OnAdded();
             return undo;
         }},
    };
    for (const auto &c : cases) {
        auto label = Label();
        if (std::string(c.name) != "reshape adding a mask")
            label->GetProtectionMask().assign(static_cast<std::size_t>(label->GetNumberOfPoints()), 1);
        const Snapshot before = Take(*label);
        std::unique_ptr<xUndoData> record = c.make(*label);
        const Snapshot after = Take(*label);
        EXPECT_FALSE(after == before) << c.name;
        record->Undo();
        EXPECT_TRUE(Take(*label) == before) << c.name;
        record->Redo();
        EXPECT_TRUE(Take(*label) == after) << c.name;
        record->Undo();
        EXPECT_TRUE(Take(*label) == before) << c.name;
        EXPECT_EQ(label->GetLinks()->GetNumberOfPoints(), label->GetNumberOfPoints()) << c.name;
    }
}

TEST(xMeshLabelUndoTest, OrientationAndUpdateKeepTheSurfaceInWorldSpace)
{
    auto label = Label();
    const auto before = World(*label, 3);
    vtkNew<vtkTransform> s;
    s->RotateY(60);
    xMeshLabelOrientationUndo orientation(label.get(), s);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(World(*label, 3)[k], before[k], 1e-4);

    // The given world mesh lands at its world place in the label's unchanged frame.
    auto cube = Cube();
    cube->GetPoints()->SetPoint(0, 20, 0, 0);
    vtkNew<vtkMatrix4x4> frame;
    frame->DeepCopy(label->GetTransform()->GetMatrix());
    xMeshLabelUpdateUndo update(label.get(), cube);
    EXPECT_NEAR(World(*label, 0)[0], 20.0, 1e-4);
    double p[3];
    cube->GetPoint(0, p);
    EXPECT_NEAR(p[0], 20.0, 1e-4); // the given mesh is left as it was
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(label->GetTransform()->GetMatrix()->GetElement(i / 4, i % 4), frame->GetElement(i / 4, i % 4));
}

TEST(xMeshLabelUndoTest, UpdateUndoDropsTheTextureAndFlipReversesTriangles)
{
    auto label = Label();
    vtkNew<vtkImageData> image;
    image->SetDimensions(1, 1, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    vtkNew<vtkFloatArray> coords;
    coords->SetNumberOfComponents(2);
    coords->SetNumberOfTuples(label->GetNumberOfPoints());
    coords->FillValue(0.5f);
    label->SetTexture(coords, image);
    ASSERT_TRUE(label->HasTexture());
    xMeshLabelUpdateUndo update(label.get(), Cube());
    update.Undo();
    EXPECT_FALSE(label->HasTexture());
    const std::vector<vtkIdType> ids = Connectivity(label->GetMesh());
    xMeshLabelFlipNormalsUndo flip(label.get());
    flip.OnAdded();
    const std::vector<vtkIdType> flipped = Connectivity(label->GetMesh());
    ASSERT_EQ(flipped.size(), ids.size());
    for (std::size_t t = 0; t < ids.size(); t += 3)
        EXPECT_EQ(std::vector<vtkIdType>(flipped.begin() + t, flipped.begin() + t + 3),
                  std::vector<vtkIdType>({ids[t + 2], ids[t + 1], ids[t]}));
}
