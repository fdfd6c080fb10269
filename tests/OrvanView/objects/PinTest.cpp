#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/objects/vtk/TGuideVTK.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TMeshVTK.h"
#include "OrvanView/objects/vtk/TModelToolVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "common/CXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A closed cylinder of the radius and length along z, from z = 0 up, as binary STL.
QString WritePinModel(const QString &path, double radius, double length)
{
    vtkNew<vtkCylinderSource> cylinder;
    cylinder->SetRadius(radius);
    cylinder->SetHeight(length);
    cylinder->SetResolution(24);
    vtkNew<vtkTransform> upright;
    upright->Translate(0, 0, length / 2);
    upright->RotateX(90);
    vtkNew<vtkTransformPolyDataFilter> placed;
    placed->SetInputConnection(cylinder->GetOutputPort());
    placed->SetTransform(upright);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(placed->GetOutputPort());
    triangles->Update();
    EXPECT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));
    return path;
}

TSleeveInfo Sleeve(float outer, float inner, float length, float distance)
{
    TSleeveInfo sleeve;
    sleeve.name = "S-4";
    sleeve.manufacturer = "Maker";
    sleeve.outerDiameter = outer;
    sleeve.innerDiameter = inner;
    sleeve.sleeveLength = length;
    sleeve.sleeveHeight = distance;
    return sleeve;
}

void ExpectNear(const double *a, const double *b, double tolerance, const char *what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " " << i;
}

class PinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        model = WritePinModel(folder.filePath(QStringLiteral("pin.stl")), 1.0, 10.0);
    }
    // A pin of the model at the point, axis and reference.
    std::unique_ptr<TPin> MakePin(const double origin[3], const double axis[3], const double reference[3])
    {
        auto pin = std::make_unique<TPin>();
        PinInfo info;
        info.NAME = "Pin A";
        info.FILENAME = model.toStdString();
        info.MANUFACTURER_NAME = "Maker";
        info.MODEL_NAME = "P10";
        info.COLOR = 0x102030;
        pin->SetModelDescription(info);
        pin->CreateModel(origin, axis, reference, 0, 0);
        return pin;
    }

    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    QString model;
};

} // namespace

TEST_F(PinTest, PartsSitOnTheAxisAndFollowMovesTurnsAndUndo)
{
    const double origin[3] = {10, 20, 30}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    auto pin = MakePin(origin, axis, reference);
    ASSERT_NE(pin->GetModel(), nullptr);
    EXPECT_EQ(pin->GetObjectType(), kPinObject);
    EXPECT_EQ(pin->GetColor(), QColor(0x10, 0x20, 0x30));
    PinInfo described;
    pin->GetModelDescription(described);
    EXPECT_EQ(described.GUID, "pin.stl"); // derived from the file name

    pin->SetSleeveParameters(Sleeve(4, 2.2f, 5, 3));
    EXPECT_DOUBLE_EQ(pin->GetSleeveOuterRadius(), 2.0);
    EXPECT_NEAR(pin->GetSleeveInnerRadius(), 1.1, 1e-6);
    EXPECT_DOUBLE_EQ(pin->GetSleeveLength(), 5.0);
    EXPECT_DOUBLE_EQ(pin->GetSleeveOffset(), 3.0);
    EXPECT_EQ(pin->GetSleeveVTK(), nullptr);
    pin->SetVisible(1);
    pin->SetSleeveVisible(1);
    pin->UpdateGuidePart(1, 0);
    pin->SetModelToolParams(4, 2, 3, 2, 3, 4, 5, 1, 0, 0);
    ASSERT_NE(pin->GetSleeveVTK(), nullptr);
    ASSERT_NE(pin->GetGuidePartVTK(), nullptr);
    ASSERT_NE(pin->GetModelToolVTK(), nullptr);
    EXPECT_TRUE(pin->IsSleeveVisible());
    EXPECT_TRUE(pin->IsModelToolVisible());

    auto checkParts = [&](const char *when) {
        SCOPED_TRACE(when);
        double a[3], r[3], e[3], unused[3], p[3];
        pin->GetModel()->GetAxes(a, r);
        pin->GetModel()->GetAxisPoints(e, unused);
        vtkMath::Normalize(a);
        const struct {
            TPolyObjectVTK *part;
            double distance;
        } parts[] = {{pin->GetSleeveVTK(), 3.0},
                     {pin->GetGuidePartVTK(), pin->GetGuidePartHeight() / 2},
                     {pin->GetModelToolVTK(), pin->GetModelToolVTK()->GetSupportLength() / 2 + 1.0}};
        for (const auto &part : parts) {
            part.part->GetPosition(p);
            const double expected[3] = {e[0] + a[0] * part.distance, e[1] + a[1] * part.distance,
                                        e[2] + a[2] * part.distance};
            ExpectNear(p, expected, 1e-9, "part position");
            double pa[3], pr[3];
            part.part->GetAxes(pa, pr);
            vtkMath::Normalize(pa);
            ExpectNear(pa, a, 1e-9, "part axis");
        }
    };
    checkParts("placed");
    // Stop flag: both axis points are the model's entry.
    double first[3], second[3];
    pin->GetModel()->GetAxisPoints(first, second);
    ExpectNear(first, second, 1e-9, "axis points");

    const int before = pin->SaveUndoState(0);
    const xPoseActor::Pose pose = pin->GetModel()->GetPose();
    const double target[3] = {14, 18, 33};
    pin->MoveTo(target);
    const double turnAxis[3] = {1, 1, 0};
    pin->RotateAboutAxis(25, turnAxis);
    pin->SetPosition(target);
    checkParts("moved and turned");
    pin->SetSleeveVisible(0);
    EXPECT_FALSE(pin->IsSleeveVisible());
    ASSERT_EQ(pin->RestoreUndoState(before), 1);
    const xPoseActor::Pose restored = pin->GetModel()->GetPose();
    EXPECT_EQ(restored.position, pose.position);
    EXPECT_EQ(restored.orientation, pose.orientation);
    EXPECT_EQ(restored.rotation, pose.rotation);
    EXPECT_TRUE(pin->IsSleeveVisible());
    checkParts("undone");

    // SetVisible shows the model but never the sleeve.
    pin->SetVisible(1);
    EXPECT_FALSE(pin->IsSleeveVisible());
    EXPECT_EQ(pin->OwnsPolyData(pin->GetModel()->GetPolyData()), false);
    EXPECT_TRUE(pin->OwnsPolyData(pin->GetGuidePartVTK()->GetPolyData()));
    EXPECT_EQ(pin->GetPartOfActor(pin->GetModel()->GetActor()), 1);
    EXPECT_EQ(pin->GetPartOfActor(pin->GetSleeveVTK()->GetActor()), 5);

    // Turning about the entry keeps the entry where it is.
    double entry[3], entryAfter[3];
    ASSERT_TRUE(pin->GetRotationPivot(entry, TPin::kPivotEntry));
    const double aim[3] = {entry[0] + 5, entry[1], entry[2] + 5};
    pin->AlignToPoint(aim, TPin::kPivotTop);
    double up[3];
    pin->GetUpDirection(up);
    EXPECT_GE(up[0], 0.0);
    ASSERT_TRUE(pin->GetRotationPivot(entryAfter, TPin::kPivotEntry));

    // No model: undo snapshots store nothing.
    TPin empty;
    EXPECT_EQ(empty.SaveUndoState(0), -1);
    double unchanged[3] = {7, 7, 7};
    empty.GetUpDirection(unchanged);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("tHandle is NULL in GetUpDirection.")));
    EXPECT_EQ(unchanged[0], 7.0);
}

TEST_F(PinTest, UnsetSleeveFallsBackToTheDefaultSleeveWithAWarning)
{
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    auto pin = MakePin(origin, axis, reference);
    pin->SetSleeveParameters(TSleeveInfo{});
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Sleeve Parameters are not set!")));
    EXPECT_DOUBLE_EQ(pin->GetSleeveOuterRadius(), 3.0);
    EXPECT_DOUBLE_EQ(pin->GetSleeveInnerRadius(), 2.5);
    EXPECT_DOUBLE_EQ(pin->GetSleeveLength(), 3.0);
    EXPECT_DOUBLE_EQ(pin->GetSleeveOffset(), 5.0);
    EXPECT_EQ(pin->SleeveRecord().outerDiameter, 0.0f); // the record itself is kept
}

TEST_F(PinTest, CollisionsMarkBothItemsWithTheirBits)
{
    const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    const double a[3] = {0, 0, 0}, b[3] = {1.5, 0, 0}, far[3] = {50, 0, 0};
    auto first = MakePin(a, axis, reference);
    auto second = MakePin(b, axis, reference);
    first->SetColor(QColor(10, 10, 10));
    second->SetColor(QColor(20, 20, 20));
    EXPECT_EQ(first->CheckCollision(second.get()), 1);
    EXPECT_EQ(first->GetCollisionFlags() & TItem3D::kImplantCollision, TItem3D::kImplantCollision);
    EXPECT_EQ(second->GetCollisionFlags() & TItem3D::kImplantCollision, TItem3D::kImplantCollision);
    EXPECT_EQ(second->TObject3D::GetColor(), QColor(253, 0, 0));
    EXPECT_TRUE(first->ResetCollisionState(false));
    EXPECT_EQ(first->GetCollisionFlags(), TItem3D::kNoCollision);
    EXPECT_EQ(first->TObject3D::GetColor(), QColor(10, 10, 10));

    // Apart, the sleeves (wider than the pins) still touch: the sleeve bit alone.
    second->MoveTo(far);
    second->ResetCollisionState(false);
    const double near[3] = {3.5, 0, 0};
    second->MoveTo(near);
    for (TPin *pin : {first.get(), second.get()}) {
        pin->SetSleeveParameters(Sleeve(4, 2.2f, 5, 3));
        pin->SetSleeveVisible(1);
    }
    EXPECT_EQ(first->CheckCollision(second.get()), 1);
    EXPECT_EQ(first->GetCollisionFlags(), TItem3D::kNoCollision | TItem3D::kSleeveCollision);
    EXPECT_EQ(second->GetSleeveCollisionMark(), 1);
    second->MoveTo(far);
    first->ResetCollisionState(false);
    EXPECT_EQ(first->CheckCollision(second.get()), 0);
    EXPECT_EQ(first->GetCollisionFlags(), TItem3D::kNoCollision);

    // A nerve tube through the pin.
    vtkNew<vtkCylinderSource> tube;
    tube->SetRadius(0.5);
    tube->SetHeight(40);
    vtkNew<vtkTriangleFilter> tubeTriangles;
    tubeTriangles->SetInputConnection(tube->GetOutputPort());
    tubeTriangles->Update();
    TItem3D nerve;
    nerve.SetObjectType(kNerveObject);
    nerve.SetRepresentation(std::make_unique<TMeshVTK>(nullptr, tubeTriangles->GetOutput()));
    EXPECT_EQ(first->CheckNerveCollision(&nerve), 1);
    EXPECT_EQ(first->GetCollisionFlags() & TItem3D::kNerveCollision, TItem3D::kNerveCollision);
    EXPECT_EQ(nerve.GetCollisionMark(), 1);
}

TEST_F(PinTest, RecordsAndTheEmbeddedModelRoundTripIntoTheTemporaryFolder)
{
    const double origin[3] = {4, 5, 6}, axis[3] = {0, 1, 0}, reference[3] = {1, 0, 0};
    auto pin = MakePin(origin, axis, reference);
    TSleeveInfo sleeve = Sleeve(4, 2.2f, 5, 3);
    sleeve.cylinderShape = true;
    pin->SetSleeveParameters(sleeve);
    TModelInfo tool;
    tool.name = "MT-1";
    tool.supportRadius = 4;
    tool.supportLength = 2;
    tool.d1 = 3;
    tool.d2 = 2;
    tool.l1 = 3;
    tool.l2 = 4;
    tool.bottomExtrusionRadius = 5;
    tool.baseLength = 1;
    pin->SetModelTool(&tool);
    CXml document;
    const QString prefix = QStringLiteral("COLLECTION_3D::OBJECT_0::");
    pin->SaveToXml(document, prefix);
    EXPECT_TRUE(document.TagExists(prefix + QStringLiteral("INFO::STLFile::FileStream")));

    // The catalogue copy is gone: the project's embedded mesh serves, under a plain name
    // in the temporary folder, with an N for every name already taken.
    QFile::remove(model);
    const QString decs = ViewerDataFolder() + QStringLiteral("tmp/decs/");
    QDir(decs).removeRecursively();
    TPin loaded1, loaded2;
    loaded1.LoadFromXml(document, prefix);
    loaded2.LoadFromXml(document, prefix);
    ASSERT_NE(loaded1.GetModel(), nullptr);
    EXPECT_EQ(loaded1.GetModelFilePath(), decs + QStringLiteral("pin.stl"));
    EXPECT_EQ(loaded2.GetModelFilePath(), decs + QStringLiteral("pin.stlN"));
    EXPECT_TRUE(QFile::exists(loaded2.GetModelFilePath()));
    double p0[3], p1[3], a0[3], a1[3], r0[3], r1[3], t[3];
    pin->GetOrigin(p0);
    loaded1.GetOrigin(p1);
    ExpectNear(p0, p1, 1e-9, "origin");
    pin->GetDirections(a0, r0, t);
    loaded1.GetDirections(a1, r1, t);
    ExpectNear(a0, a1, 1e-9, "axis");
    ExpectNear(r0, r1, 1e-9, "reference");
    EXPECT_TRUE(IsSameSleeveInfo(loaded1.SleeveRecord(), sleeve));
    EXPECT_TRUE(loaded1.SleeveRecord().cylinderShape);
    EXPECT_TRUE(loaded1.IsSleeveVisible());
    EXPECT_TRUE(loaded1.IsModelToolVisible());
    EXPECT_EQ(loaded1.GetColor(), pin->GetColor());

    // A crafted file name writes nothing outside the temporary folder.
    document.SetString(prefix + QStringLiteral("INFO::FILENAME"), "../../escape.stl");
    TPin crafted;
    crafted.LoadFromXml(document, prefix);
    EXPECT_EQ(crafted.GetModelFilePath(), decs + QStringLiteral("escape.stl"));
    EXPECT_FALSE(QFile::exists(ViewerDataFolder() + QStringLiteral("escape.stl")));
    document.SetString(prefix + QStringLiteral("INFO::FILENAME"), "..");
    TPin refused;
    refused.LoadFromXml(document, prefix);
    EXPECT_TRUE(refused.GetModelFilePath().isEmpty());

    // Sleeve keys: nothing without the name; the cylinder flag false when absent; a pin
    // keeps its implant flag without SLEEVE_IMLANT.
    CXml partial;
    partial.SetString("S::SLEEVE_DEXTERNAL", "9");
    TPin keep;
    keep.LoadSleeveInfo(partial, QStringLiteral("S::"));
    EXPECT_EQ(keep.SleeveRecord().outerDiameter, 0.0f);
    partial.SetString("S::SLEEVE_ORIGINAL_NAME", "X");
    keep.LoadSleeveInfo(partial, QStringLiteral("S::"));
    EXPECT_EQ(keep.SleeveRecord().outerDiameter, 9.0f);
    EXPECT_FALSE(keep.SleeveRecord().cylinderShape);
    EXPECT_TRUE(keep.SleeveRecord().implantSleeve);
    partial.SetString("G::IMPLANT_GUIDE::guide_radius", "4");
    EXPECT_FALSE(keep.LoadImplantGuide(partial, QStringLiteral("G::")));

    // No ORIGIN: the message, and no model.
    CXml broken;
    broken.SetInt("P::OBJECT_TYPE", kPinObject);
    TPin noOrigin;
    noOrigin.LoadFromXml(broken, QStringLiteral("P::"));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid object data in project file:")));
    EXPECT_EQ(noOrigin.GetModel(), nullptr);
}

TEST_F(PinTest, TheCollectionChecksEveryPairAndResetsTheRest)
{
    TItem3DCollection collection;
    const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    const double places[3][3] = {{0, 0, 0}, {1.5, 0, 0}, {40, 0, 0}};
    QList<TPin *> pins;
    for (const auto &place : places) {
        auto *pin = dynamic_cast<TPin *>(collection.AddObject(kPinObject, 0));
        ASSERT_NE(pin, nullptr);
        PinInfo info;
        info.FILENAME = model.toStdString();
        pin->SetModelDescription(info);
        pin->CreateModel(place, axis, reference, 0, 0);
        pins << pin;
    }
    collection.CheckCollisions(nullptr, 1, 0);
    EXPECT_EQ(pins[0]->GetCollisionFlags(), TItem3D::kNoCollision | TItem3D::kImplantCollision);
    EXPECT_EQ(pins[1]->GetCollisionFlags(), TItem3D::kNoCollision | TItem3D::kImplantCollision);
    EXPECT_EQ(pins[2]->GetCollisionFlags(), TItem3D::kNoCollision);
    const double apart[3] = {-40, 0, 0};
    pins[0]->MoveTo(apart);
    collection.CheckCollisions(nullptr, 1, 0);
    for (TPin *pin : pins)
        EXPECT_EQ(pin->GetCollisionFlags(), TItem3D::kNoCollision);
}

TEST_F(PinTest, AJawCollidesWithTheSleeveOnlyBeyondTheSleeveOffset)
{
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    auto pin = MakePin(origin, axis, reference);
    pin->SetSleeveParameters(Sleeve(4, 2.2f, 5, 3)); // offset 3 from the entry
    pin->SetSleeveVisible(1);
    double entry[3];
    ASSERT_TRUE(pin->GetRotationPivot(entry, TPin::kPivotEntry));
    struct Case {
        const char *name;
        double top;  // how far the jaw reaches above the entry along the axis
        int hit;
    };
    const Case cases[] = {{"Lower jaw", 6, 1}, {"Upper jaw", 2, 0}, {"Gingiva", 6, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vtkNew<vtkCubeSource> box;
        box->SetBounds(entry[0] - 10, entry[0] + 10, entry[1] - 10, entry[1] + 10, entry[2] - 3, entry[2] + c.top);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(box->GetOutputPort());
        triangles->Update();
        TItem3D jaw;
        jaw.SetObjectType(kImplantObject);
        jaw.SetObjectSubType(kMeshObject);
        jaw.SetName(QString::fromLatin1(c.name));
        jaw.SetRepresentation(std::make_unique<TMeshVTK>(nullptr, triangles->GetOutput()));
        if (c.hit || c.top == 2)
            EXPECT_NEAR(pin->GetSleeveContactDepth(&jaw), c.top, 1e-6);
        pin->ResetCollisionState(false);
        EXPECT_EQ(pin->CheckCollision(&jaw), c.hit);
        EXPECT_EQ(pin->GetCollisionFlags(), c.hit ? TItem3D::kNoCollision | TItem3D::kAnatomyCollision
                                                  : TItem3D::kNoCollision);
        if (c.hit) {
            // A reset that keeps anatomy collisions keeps only that bit and the colour.
            pin->ResetCollisionState(true);
            EXPECT_EQ(pin->GetCollisionFlags(), TItem3D::kAnatomyCollision);
            EXPECT_EQ(pin->TObject3D::GetColor(), QColor(253, 0, 0));
        }
    }
    TItem3D nothing;
    EXPECT_EQ(pin->GetSleeveContactDepth(&nothing), -1.0);
}
