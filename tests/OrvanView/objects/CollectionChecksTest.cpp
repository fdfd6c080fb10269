#include "ImplantBoxes.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TImplant.h"
#include "common/CXml.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "common/ModalDialogRunner.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CollectionChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        model = WritePartBox(folder.filePath(QStringLiteral("m.stl")), 10);
    }
    TImplant *Implant(double x, const double axis[3])
    {
        auto *implant = dynamic_cast<TImplant *>(collection.AddObject(kImplantObject, 0));
        EXPECT_NE(implant, nullptr);
        implant->SetModelFile(model);
        const double point[3] = {x, 0, 0}, viewUp[3] = {1, 0, 0};
        const double up[3] = {0, 1, 0};
        implant->InitVtkHandle(point, axis, std::fabs(axis[0]) > 0.9 ? up : viewUp);
        implant->FinishCreation();
        return implant;
    }
    TObject3D *Scan(const char *name, bool shown)
    {
        TObject3D *scan = collection.AddObject(kImplantObject, kMeshObject);
        scan->SetName(QLatin1String(name));
        scan->SetVisible(shown ? 1 : 0);
        return scan;
    }

    QTemporaryDir folder;
    QString model;
    TItem3DCollection collection;
};

} // namespace

TEST_F(CollectionChecks, AnatomyModelFollowsNamesAndVisibility)
{
    EXPECT_EQ(collection.FindAnatomyModel(), nullptr);
    TObject3D *lower = Scan("Lower jaw", true);
    EXPECT_EQ(collection.FindAnatomyModel(), lower);
    TObject3D *upper = Scan("Upper jaw", false);
    EXPECT_EQ(collection.FindJawModel(), upper);
    EXPECT_EQ(collection.FindAnatomyModel(), upper);
    TObject3D *antagonist = Scan("Antagonist", true);
    EXPECT_EQ(collection.FindAnatomyModel(), antagonist);
    TObject3D *anatomy = Scan("Anatomy", true);
    EXPECT_EQ(collection.FindAnatomyModel(), anatomy);
    anatomy->SetVisible(0);
    EXPECT_EQ(collection.FindAnatomyModel(), antagonist);
    antagonist->SetVisible(0);
    EXPECT_EQ(collection.FindAnatomyModel(), anatomy) << "the hidden anatomy before a hidden antagonist";
    // Deleted scans are not found.
    collection.DeleteItem(anatomy, false);
    EXPECT_EQ(collection.FindAnatomyModel(), antagonist);
}

TEST_F(CollectionChecks, MessagesListNewCollisionsOnceAndSilentModeOnlyMarks)
{
    const double down[3] = {0, 0, 1};
    TImplant *a = Implant(0, down);
    TImplant *b = Implant(1, down);
    TImplant *apart = Implant(40, down);
    ModalBoxRecorder recorder;
    collection.CheckCollisions(nullptr, 1, 1);
    EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(a->GetCollisionFlags(), TItem3D::kNoCollision | TItem3D::kImplantCollision);
    EXPECT_EQ(b->GetCollisionFlags(), TItem3D::kNoCollision | TItem3D::kImplantCollision);
    EXPECT_EQ(apart->GetCollisionFlags(), TItem3D::kNoCollision);

    // Mode 2 reports again: the pair question, then one list of both implants.
    collection.CheckCollisions(nullptr, 1, 2);
    ASSERT_EQ(recorder.boxes.size(), 2) << recorder.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorder.boxes[0].contains(QStringLiteral("Implant Collision Detected!")));
    EXPECT_TRUE(recorder.boxes[1].contains(a->GetName() + QStringLiteral(" - Implant\nImplant collision\n \n") +
                                           b->GetName() + QStringLiteral(" - Implant\nImplant collision\n ")))
        << recorder.boxes[1].toStdString();
    // Mode 0 after that: both collided before, so nothing is listed.
    recorder.boxes.clear();
    collection.CheckCollisions(nullptr, 1, 0);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(a->GetCollisionFlags(), TItem3D::kNoCollision | TItem3D::kImplantCollision);
}

TEST_F(CollectionChecks, ReferenceAngleFoldsAndNeedsAReferenceImplant)
{
    ModalBoxRecorder recorder;
    const double up[3] = {0, 0, 1};
    const double tilt20[3] = {0, std::sin(20 * M_PI / 180), std::cos(20 * M_PI / 180)};
    const double tilt170[3] = {0, std::sin(170 * M_PI / 180), std::cos(170 * M_PI / 180)};
    TImplant *reference = Implant(0, up);
    TImplant *tilted = Implant(40, tilt20);
    TImplant *upsideDown = Implant(80, tilt170);
    EXPECT_NEAR(collection.GetImplantAngle(upsideDown) * 180 / M_PI, 10, 1e-6);
    // Without a reference implant no angle warning, whatever the maximum.
    collection.SetMaximumAngle(5);
    EXPECT_FALSE(tilted->GetCollisionFlags() & TItem3D::kReferenceAngle);
    collection.SetReferenceImplant(reference);
    EXPECT_TRUE(reference->IsReferenceImplant());
    EXPECT_TRUE(tilted->GetCollisionFlags() & TItem3D::kReferenceAngle);
    EXPECT_TRUE(upsideDown->GetCollisionFlags() & TItem3D::kReferenceAngle);
    collection.SetMaximumAngle(15);
    EXPECT_TRUE(tilted->GetCollisionFlags() & TItem3D::kReferenceAngle);
    EXPECT_FALSE(upsideDown->GetCollisionFlags() & TItem3D::kReferenceAngle) << "170 degrees count as 10";
    collection.SetReferenceImplant(nullptr);
    EXPECT_FALSE(reference->IsReferenceImplant());
    EXPECT_FALSE(tilted->GetCollisionFlags() & TItem3D::kReferenceAngle);
}

TEST_F(CollectionChecks, DeletionAsksAndLookupsPickSelectedImplants)
{
    const double up[3] = {0, 0, 1};
    TImplant *first = Implant(0, up);
    TImplant *second = Implant(40, up);
    QStringList asked;
    int answer = 0;
    ScopedModalResponder responder([&](QDialog &dialog) {
        if (auto *text = dialog.findChild<QLabel *>(QStringLiteral("errorLbl")))
            asked << text->text();
        ClickDialogButton(dialog, answer ? QStringLiteral("okButton") : QStringLiteral("cancelButton"));
    });
    EXPECT_EQ(collection.DeleteObjectWithConfirmation(second), 0);
    EXPECT_FALSE(second->IsDeleted());
    answer = 1;
    EXPECT_EQ(collection.DeleteObjectWithConfirmation(second), 1);
    EXPECT_TRUE(second->IsDeleted());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Do you want to delete the object: ") + second->GetName() + QLatin1Char('?'));

    // The implant at the first place of the collection can be picked.
    double origin[3], direction[3];
    const double near[3] = {0.5, 0, 0};
    EXPECT_EQ(collection.PickSelectedImplantNear(near, origin, direction), 0) << "nothing selected";
    first->SetSelected(1);
    EXPECT_EQ(collection.PickSelectedImplantNear(near, origin, direction), 1);
    double expected[3];
    first->GetOrigin(expected);
    EXPECT_DOUBLE_EQ(origin[2], expected[2]);

    // Teeth: the waxup tooth after the last marker goes first, then the marker.
    TObject3D *marker = collection.AddObject(kToothMarkerObject, 0);
    TObject3D *tooth = collection.AddObject(kWaxupToothObject, kMeshObject);
    collection.DeleteLastTooth();
    EXPECT_TRUE(tooth->IsDeleted());
    EXPECT_FALSE(marker->IsDeleted());
    // A tooth marker goes for good.
    collection.DeleteLastTooth();
    EXPECT_EQ(collection.GetIndexOf(marker), -1);
    EXPECT_EQ(collection.CountItemsOfType(kMeshObject), 1);
}

TEST_F(CollectionChecks, PropsLeadToTheLiveItemThatShowsThem)
{
    const double up[3] = {0, 0, 1};
    TImplant *implant = Implant(0, up);
    ASSERT_NE(implant->GetModel(), nullptr);
    vtkActor *body = implant->GetModel()->GetActor();
    EXPECT_EQ(collection.FindObjectOfProp(body), implant);
    vtkNew<vtkActor> stranger;
    EXPECT_EQ(collection.FindObjectOfProp(stranger), nullptr);
    EXPECT_EQ(collection.FindObjectOfProp(nullptr), nullptr);
    collection.DeleteItem(implant, false); // kept for undo: no longer picked
    EXPECT_EQ(collection.FindObjectOfProp(body), nullptr);
}

TEST_F(CollectionChecks, MergeKeepsNamedItemsCreatesTheMissingAndDropsTheRest)
{
    ModalBoxRecorder recorder; // the kept implant's summary has no mesh to load
    const double up[3] = {0, 0, 1};
    TImplant *implant = Implant(0, up);
    PinInfo pinInfo;
    TPin *pin = collection.CreatePin(pinInfo, 0);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetName(), QStringLiteral("Pin"));
    TObject3D *marker = collection.AddObject(kToothMarkerObject, 0);
    CXml merged;
    merged.SetInt("COLLECTION_3D::OBJECTS_COUNT", 9); // more than the entries present
    merged.SetInt("COLLECTION_3D::OBJECT_0::OBJECT_TYPE", kImplantObject);
    merged.SetString("COLLECTION_3D::OBJECT_0::OBJECT_NAME", implant->GetName().toLatin1().constData());
    merged.SetInt("COLLECTION_3D::OBJECT_1::OBJECT_TYPE", kNerveObject);
    merged.SetString("COLLECTION_3D::OBJECT_1::OBJECT_NAME", "Nerve");
    collection.LoadCollectionData(merged, QStringLiteral("COLLECTION_3D::"));
    EXPECT_EQ(collection.GetIndexOf(pin), -1) << "the pin the document does not name is gone";
    EXPECT_GE(collection.GetIndexOf(implant), 0);
    EXPECT_FALSE(implant->IsDeleted());
    EXPECT_GE(collection.GetIndexOf(marker), 0);
    EXPECT_NE(collection.FindByNameAndType(QStringLiteral("Nerve"), kNerveObject, 0, false), nullptr);
    // A document without a count merges nothing.
    CXml empty;
    const int before = collection.GetCount();
    collection.LoadCollectionData(empty, QStringLiteral("COLLECTION_3D::"));
    EXPECT_EQ(collection.GetCount(), before);

    // A menu action reaches only an object of this collection.
    TImplant stranger;
    for (TObject3D *target : {static_cast<TObject3D *>(&stranger), static_cast<TObject3D *>(implant)}) {
        QAction action(nullptr);
        action.setData(QStringLiteral("hideobject"));
        action.setProperty("objectpointer", qlonglong(reinterpret_cast<quintptr>(target)));
        collection.popupTriggered(&action);
    }
    EXPECT_TRUE(stranger.IsVisible());
    EXPECT_FALSE(implant->IsVisible());
}
