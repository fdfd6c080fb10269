#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TObject3DCollection.h"
#include "OrvanView/objects/TControl3D.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TItemRepresentation.h"
#include "OrvanView/objects/vtk/TLineVTK.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/objects/TItemLabel.h"
#include "OrvanView/chrome/TNaviButtons.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "browser/kit/TAnimSlider.h"
#include "browser/kit/TTreeWidget.h"
#include <QToolButton>
#include "OrvanView/scene/xMarkerRepresentation.h"
#include "OrvanView/scene/xMarkerVTK.h"
#include "OrvanView/views/xViewWidget3D.h"
#include <vtkProperty.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkRenderer.h>
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <vtkCubeSource.h>
#include <vtkActor.h>
#include <array>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>
#include "OrvanView/presenters/TPresenterWindow.h"
#include "common/CXml.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <vtkActor.h>
#include <vtkCellLocator.h>
#include <vtkImageData.h>
#include <vtkCylinderSource.h>
#include <vtkMatrix4x4.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A collection that makes a plain scene object of any type code (the measurement and
// control collections build their own kinds on this base).
class AnyTypeCollection : public TObject3DCollection
{
public:
    TObject3D *AddObject(int type, int subtype) override
    {
        auto object = std::make_unique<TObject3D>();
        object->SetObjectType(type);
        object->SetObjectSubType(subtype);
        object->SetName(QStringLiteral("Object %1").arg(GetCount() + 1));
        return Append(std::move(object));
    }
};

// A curve that needs two points to be valid.
class TwoPointObject : public TObject3D
{
public:
    TwoPointObject() { SetMaxPoints(2); }
    int IsValid() const override { return ShapePointCount() >= 2; }
    using TObject3D::SetMaxPoints;
};

// A cylinder body for items.
class CylinderBody : public TPolyObjectVTK
{
public:
    CylinderBody() { SetInputConnection(cylinder); }
    vtkNew<vtkCylinderSource> cylinder;
};

std::array<double, 16> Pose(TItem3D &item)
{
    std::array<double, 16> m;
    vtkMatrix4x4::DeepCopy(m.data(), item.GetRepresentation()->GetActor()->GetMatrix());
    return m;
}

class SceneObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        ASSERT_EQ(xCreate(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines, phantom.positions.data(), 1000,
                          4000, nullptr, 0, nullptr),
                  1);
        form = ViewerMainForm();
        ASSERT_NE(form, nullptr);
        form->show();
        layout = form->layoutManager();
        // The MPR reading layout with the 3D view (the study opens in the trim step).
        layout->SetLayoutType(2, 1, true);
        layout->SetDesktopView(2, true);
        ASSERT_NE(layout->GetPresenterWindow(0, 1), nullptr);
    }
    void TearDown() override
    {
        QTimer::singleShot(20, [] {
            if (ViewerMainForm())
                ViewerMainForm()->close();
        });
        xExec();
    }
    TPresenterWindow *Presenter(int viewType) const { return layout->GetPresenterWindow(viewType, 1); }
    // Waits until every visible presenter shows a valid view.
    bool ViewsReady() const
    {
        return praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : layout->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        });
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{48, 48, 30, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
};

TEST_F(SceneObjectsTest, ObjectsOfEveryTypeRoundTripUnderTheirCollectionPrefix)
{
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 20, 21, 27, 31, 32, 33, 36};
    for (const char *prefix : {"COLLECTION_2D::", "COLLECTION_3D::"}) {
        AnyTypeCollection saved;
        int n = 0;
        for (int type : types) {
            TObject3D *object = saved.AddObject(type, type == 8 ? 33 : n % 3);
            ASSERT_NE(object, nullptr);
            object->SetName(QStringLiteral("name<%1>:a/b").arg(n));
            object->SetDisplayText(QStringLiteral("text|?!*\\\"%1").arg(n));
            object->SetColorAll(QColor(10 + n, 20 + n, 30 + n, 200));
            object->SetColor(Qt::yellow); // the collision marking's colour is not saved
            object->SetVisible(n % 2);
            object->SetEnabled((n + 1) % 2);
            object->AddOwner(Presenter(0));
            object->AddOwner(Presenter(3));
            object->AddOwner(Presenter(0)); // listed once
            ++n;
        }
        // Session objects and deleted ones are left out.
        saved.AddObject(kThinSlabObject, 0);
        saved.AddObject(kProbeSphereObject, 0);
        saved.AddObject(kSculptPolygonObject, 0);
        TObject3D *gone = saved.AddObject(kImplantObject, 0);
        EXPECT_TRUE(saved.DeleteItem(gone, false));
        EXPECT_EQ(saved.GetIndexOf(gone), saved.GetCount() - 1); // kept, hidden
        EXPECT_TRUE(gone->IsDeleted());
        EXPECT_FALSE(gone->IsVisible());

        CXml document;
        saved.SaveToXml(document, QString::fromLatin1(prefix));
        int count = -1;
        document.GetInt(QString::fromLatin1(prefix) + "OBJECTS_COUNT", count);
        EXPECT_EQ(count, int(std::size(types)));

        AnyTypeCollection loaded;
        loaded.LoadFromXml(document, QString::fromLatin1(prefix));
        ASSERT_EQ(loaded.GetCount(), int(std::size(types)));
        for (int i = 0; i < loaded.GetCount(); ++i) {
            SCOPED_TRACE(i);
            TObject3D *a = saved.GetItem(i), *b = loaded.GetItem(i);
            EXPECT_EQ(b->GetName(), QStringLiteral("name_%1__a_b").arg(i));
            EXPECT_EQ(b->GetDisplayText(), QStringLiteral("text______%1").arg(i));
            EXPECT_EQ(b->GetObjectType(), a->GetObjectType());
            EXPECT_EQ(b->GetObjectSubType(), a->GetObjectSubType());
            EXPECT_EQ(b->IsVisible(), a->IsVisible());
            EXPECT_EQ(b->IsEnabled(), a->IsEnabled());
            EXPECT_EQ(b->IsDeleted(), 0);
            EXPECT_EQ(b->GetOwnColor(), a->GetOwnColor());
            EXPECT_EQ(b->GetColor(), a->GetOwnColor());
            EXPECT_EQ(b->GetOwners(), (QList<TPresenterWindow *>{Presenter(0), Presenter(3)}));
            EXPECT_TRUE(b->IsRestored());
            EXPECT_FALSE(b->IsInCreation());
        }
        EXPECT_FALSE(loaded.IsModified());
    }
    EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SceneObjectsTest, SearchesSkipDeletedObjectsAndDeletesKeepOnlyUndoableKinds)
{
    AnyTypeCollection objects;
    TObject3D *implant = objects.AddObject(kImplantObject, 0);
    TObject3D *distance = objects.AddObject(kDistanceObject, 0);
    TObject3D *mesh = objects.AddObject(kImplantObject, kMeshObject);
    TObject3D *tooth = objects.AddObject(kWaxupToothObject, kMeshObject);
    implant->SetSelected(1);
    distance->SetSelected(1);

    // FinishAll(0) keeps implants and pins selected.
    objects.FinishAll(0);
    EXPECT_TRUE(implant->IsSelected());
    EXPECT_FALSE(distance->IsSelected());

    // An empty name with a type finds the first object of that type or subtype, but never
    // a waxup tooth by its subtype.
    EXPECT_EQ(objects.FindByName(QString(), kMeshObject), mesh);
    objects.DeleteItem(mesh, true);
    EXPECT_EQ(objects.FindByName(QString(), kMeshObject), nullptr);
    EXPECT_EQ(objects.FindByName(QString(), kWaxupToothObject), tooth);

    EXPECT_EQ(objects.FindByType(kImplantObject), implant);
    EXPECT_TRUE(objects.DeleteItem(implant, false));
    EXPECT_EQ(objects.GetCount(), 3);
    EXPECT_EQ(objects.FindByType(kImplantObject), nullptr);
    EXPECT_EQ(objects.FindByNameAndType(implant->GetName(), kImplantObject, 0, true), implant);
    EXPECT_EQ(objects.FindByNameAndType(implant->GetName(), kImplantObject, 0, false), nullptr);
    EXPECT_EQ(objects.GetByName(implant->GetName()), implant); // by name: deleted ones too
    EXPECT_TRUE(objects.IsModified());

    EXPECT_TRUE(objects.DeleteItem(distance, false)); // a measurement goes for good
    EXPECT_EQ(objects.GetCount(), 2);
    EXPECT_EQ(objects.GetIndexOf(distance), -1);
    EXPECT_FALSE(objects.DeleteItem(nullptr, false));
}

TEST_F(SceneObjectsTest, ProjectCountsAreBoundedByTheLimitAndTheRecordsPresent)
{
    // A count far beyond the records present reads the records there are.
    {
        AnyTypeCollection source;
        for (int i = 0; i < 3; ++i)
            source.AddObject(kDistanceObject, 0);
        CXml document;
        source.SaveToXml(document, QStringLiteral("COLLECTION_2D::"));
        document.SetInt("COLLECTION_2D::OBJECTS_COUNT", 100000);
        document.SetInt("COLLECTION_2D::OBJECT_0::OWNER_COUNT", 1 << 30);
        AnyTypeCollection loaded;
        loaded.LoadFromXml(document, QStringLiteral("COLLECTION_2D::"));
        EXPECT_EQ(loaded.GetCount(), 3);
        EXPECT_TRUE(loaded.GetItem(0)->GetOwners().isEmpty());
        EXPECT_TRUE(recorder.Contains(QStringLiteral("only the first 100")));
    }
    // More records than a collection holds: the first 100 are read.
    recorder.boxes.clear();
    CXml document;
    for (int i = 0; i < 150; ++i)
        document.SetInt(QStringLiteral("COLLECTION_3D::OBJECT_%1::OBJECT_TYPE").arg(i), kNerveObject);
    document.SetInt("COLLECTION_3D::OBJECTS_COUNT", 150);
    AnyTypeCollection loaded;
    loaded.LoadFromXml(document, QStringLiteral("COLLECTION_3D::"));
    EXPECT_EQ(loaded.GetCount(), TObject3DCollection::kMaxObjects);
    EXPECT_EQ(loaded.AddObject(kNerveObject, 0), nullptr); // full
    EXPECT_EQ(recorder.boxes.size(), 1);

    // Shape points never go past their capacity; an object that is invalid after loading
    // is removed.
    TwoPointObject curve;
    EXPECT_TRUE(curve.AddPoint({1, 2, 3}));
    EXPECT_TRUE(curve.AddPoint({4, 5, 6}));
    EXPECT_FALSE(curve.AddPoint({7, 8, 9}));
    EXPECT_EQ(curve.ShapePointCount(), 2);
}

TEST_F(SceneObjectsTest, NamesOwnersMenusAndUndoSlots)
{
    TObject3D object;
    EXPECT_EQ(object.GetName(), QStringLiteral("Object3D"));
    object.SetName(QStringLiteral("Implant 1"));
    EXPECT_EQ(object.GetDisplayName(), QStringLiteral("Implant 1"));
    object.SetDisplayText(QStringLiteral("left"));
    EXPECT_EQ(object.GetDisplayName(), QStringLiteral("left (Implant 1)"));

    // An owner name that is no view gives its message and the axial presenter.
    CXml document;
    object.SaveToXml(document, QString());
    document.SetInt("OWNER_COUNT", 1);
    document.SetString("OWNER_0::", "NOT_A_VIEW");
    TObject3D loaded;
    loaded.LoadFromXml(document, QString());
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid image type")));
    EXPECT_EQ(loaded.GetOwners(), QList<TPresenterWindow *>{Presenter(0)});

    // Near means closer than 8 pixels on both axes.
    const double a[2] = {0, 0}, near[2] = {7.9, 7.9}, far[2] = {8, 0};
    EXPECT_TRUE(object.IsNearPoint(a, near));
    EXPECT_FALSE(object.IsNearPoint(a, far));

    // Ten snapshot slots; the base keeps no snapshot.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(object.SaveUndoState(), -1);
    EXPECT_EQ(object.GetUndoSlot(), 0);

    // Menus: measurements and curves have no hide entry, tooth markers their own texts.
    auto entries = [](TObject3D &item) {
        QMenu menu;
        item.BuildContextMenu(nullptr, menu);
        QStringList texts;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    };
    object.SetObjectType(kDistanceObject);
    EXPECT_EQ(entries(object), QStringList{QStringLiteral("Delete Distance")});
    object.SetObjectType(kToothMarkerObject);
    EXPECT_EQ(entries(object), (QStringList{QStringLiteral("Hide Tooth Marker"), QStringLiteral("Delete Tooth Marker")}));
    object.SetObjectType(kProbeSphereObject);
    EXPECT_EQ(entries(object), QStringList{QStringLiteral("Hide Object")});

    // The hide entry toggles the visibility inside the undo step "Hide Object".
    QMenu menu;
    object.BuildContextMenu(nullptr, menu);
    object.popupTriggered(menu.actions().first());
    EXPECT_FALSE(object.IsVisible());
    EXPECT_EQ(form->UndoText(), QStringLiteral("Hide Object"));
    QMenu again;
    object.BuildContextMenu(nullptr, again);
    EXPECT_EQ(again.actions().first()->text(), QStringLiteral("Show Object"));
}

TEST_F(SceneObjectsTest, ItemMovesAndTurnsAreUndoneToTheExactPose)
{
    TItem3D item;
    // Without a body the position queries say so and change nothing.
    double origin[3] = {7, 7, 7};
    item.GetOrigin(origin);
    EXPECT_EQ(origin[0], 7);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("tHandle is NULL in GetOrigin.")));
    item.SetRepresentation(std::make_unique<CylinderBody>());

    const double start[3] = {10.25, 20.5, 30.125};
    item.SetPosition(start);
    const double tilt[3] = {0.3, 0.1, 0.9};
    item.RotateAboutAxis(17.0, tilt);
    const auto before = Pose(item);

    const int step = form->StartUndoOperation(&item, QStringLiteral("Move Object"), false);
    const double offset[3] = {1.5, -2.25, 0.75};
    item.Move(offset);
    const double axis[3] = {0, 0, 1};
    item.RotateAboutAxis(33.0, axis);
    const double along[3] = {0, 1, 0};
    item.MoveAlong(along, 2.0); // 2 mm on a 0.4 mm volume: 5 scene units
    form->EndUndoOperation(step, false);
    const auto after = Pose(item);
    ASSERT_NE(before, after);

    EXPECT_EQ(form->Undo(), 0); // nothing left to undo afterwards
    EXPECT_EQ(Pose(item), before);
    form->Redo();
    EXPECT_EQ(Pose(item), after);

    // A creating step: its undo removes the item again (deleted, hidden), redo brings it back.
    const int create = form->StartUndoOperation(&item, QStringLiteral("Add Object"), true);
    form->EndUndoOperation(create, false);
    EXPECT_EQ(form->Undo(), 1); // the move before it remains
    EXPECT_TRUE(item.IsDeleted());
    EXPECT_FALSE(item.GetRepresentation()->IsVisible());
    form->Redo();
    EXPECT_FALSE(item.IsDeleted());
    EXPECT_TRUE(item.GetRepresentation()->IsVisible());

    // Ten slots, and a slot never stored is refused.
    TItem3D fresh;
    EXPECT_EQ(fresh.RestoreUndoState(3), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(fresh.SaveUndoState(), i);
    EXPECT_EQ(fresh.SaveUndoState(), 0);

    // The main window keeps at most ten steps.
    for (int i = 0; i < 12; ++i)
        form->EndUndoOperation(form->StartUndoOperation(&item, QStringLiteral("Move Object"), false), false);
    EXPECT_EQ(form->UndoStepCount(), 10);
}

TEST_F(SceneObjectsTest, CollisionWarningsListTheirFlagsInOrder)
{
    TItem3D item;
    const struct {
        int flags;
        const char *text;
    } cases[] = {
        {TItem3D::kNerveCollision | TItem3D::kImplantCollision, "Nerve collision\nImplant collision"},
        {TItem3D::kNoCollision, ""},
        {TItem3D::kSleeveChanged | TItem3D::kZoneCollision | 0x100, "Security zone collision\nSleeve Changed"},
        {0xff, "Nerve collision\nSleeve collision\nImplant collision\nAnatomy collision\nSecurity zone "
               "collision\nReference angle\nSleeve Changed"},
    };
    for (const auto &c : cases) {
        item.SetCollisionFlags(c.flags);
        EXPECT_EQ(item.GetCollisionWarnings(), c.text);
    }
}

TEST_F(SceneObjectsTest, ControlsTakePartInTheViewsOfTheirLayout)
{
    ASSERT_EQ(layout->layoutType(), 2);
    TControl3D control;
    control.SetObjectType(kContrastControlObject);
    // The axial window reaches the other visible slice presenters.
    auto *axial = static_cast<TPresenterWindow2D *>(Presenter(0));
    auto *coronal = static_cast<TPresenterWindow2D *>(Presenter(1));
    axial->SetWindowLevel(321, 654);
    control.AssignOwners();
    double window[2];
    coronal->GetCurrentWindowLevel(window);
    EXPECT_EQ(window[0], 321);
    EXPECT_EQ(window[1], 654);
    EXPECT_TRUE(control.GetOwners().contains(Presenter(0)));
    EXPECT_TRUE(control.GetOwners().contains(Presenter(3)));
    EXPECT_EQ(control.Get3DView(), Presenter(3)->GetCurrentView());

    xViewWidgetBase *slice = Presenter(0)->GetCurrentView();
    const struct {
        int layoutType, subtype, enabled;
        xViewWidgetBase *view;
        int shown;
    } cases[] = {
        {2, 0, 1, slice, 1},
        {2, 0, 0, slice, 0},                            // disabled
        {2, 0, 1, Presenter(3)->GetCurrentView(), 0},   // never in a 3D view
        {2, 0, 1, nullptr, 0},
        {9, 0, 1, slice, 1},                            // an owner's view
        {5, 0, 1, slice, 0},                            // a layout without controls
        {2, TControl3D::kGroupSubtype, 1, slice, 1},    // bound to its owners only
    };
    for (const auto &c : cases) {
        control.SetLayoutType(c.layoutType);
        control.SetObjectSubType(c.subtype);
        control.SetEnabled(c.enabled);
        EXPECT_EQ(control.IsShownInView(c.view), c.shown) << c.layoutType << " " << c.subtype;
    }
    // A control bound to a presenter group owns the four presenters from the group index
    // on, and the 3D view when the fourth is the 3D presenter.
    TControl3D group;
    group.SetObjectSubType(TControl3D::kGroupSubtype);
    const QList<TPresenterWindow *> presenters = layout->GetPresenters();
    ASSERT_GE(presenters.size(), 5);
    layout->SetPresenterGroupIndex(0);
    group.AssignOwners();
    ASSERT_EQ(group.GetOwners().size(), 4);
    for (int offset = 0; offset < 4; ++offset)
        EXPECT_EQ(group.GetOwners().at(offset), presenters.at(offset));
    EXPECT_EQ(group.Get3DView(), presenters.at(3)->GetCurrentView());
    layout->SetPresenterGroupIndex(1);
    group.AssignOwners();
    EXPECT_EQ(group.Get3DView(), nullptr);
    EXPECT_EQ(layout->GetPresenterAt(4), nullptr);
    layout->SetPresenterGroupIndex(-1); // no presenter group
    EXPECT_EQ(layout->GetPresenterAt(0), nullptr);
    control.ClearOwners();
    EXPECT_EQ(control.IsShownInView(slice), 0);
    control.SetSelected(1);
    EXPECT_EQ(control.IsSelected(), 0);
}

TEST_F(SceneObjectsTest, ModelSectionsShowInEverySliceView)
{
    // A 6 mm box model, placed at the centre of the volume.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("box.stl"));
    vtkNew<vtkCubeSource> cube;
    cube->SetXLength(6);
    cube->SetYLength(6);
    cube->SetZLength(6);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    ASSERT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));

    ASSERT_TRUE(ViewsReady());
    auto *item = static_cast<TItem3D *>(form->items3D()->AddObject(kImplantObject, kMeshObject));
    ASSERT_NE(item, nullptr);
    xViewWidgetBase *view3D = layout->GetViewWidget(3);
    item->SetRepresentation(std::make_unique<TImplantVTK>(view3D->GetMainRenderer(), path, false, false));
    item->GetRepresentation()->SetColor(0.0, 1.0, 0.0);
    double centre[3];
    layout->GetViewWidget(0)->GetOrigin(centre);
    item->SetPosition(centre);
    layout->UpdateVisiblePresenters();

    for (int viewType : {0, 1, 2}) {
        SCOPED_TRACE(viewType);
        xViewWidgetBase *view = layout->GetViewWidget(viewType);
        EXPECT_TRUE(item->HasSectionInView(view));
        // The contour is drawn: pure green pixels in the picture of the view.
        const QImage picture = view_test::Grab(view);
        int green = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
            }
        EXPECT_GT(green, 10);
    }
    // A mesh object is an implant object: the 3D view always counts as showing it.
    EXPECT_TRUE(item->HasSectionInView(view3D));

    // Cached sections equal fresh ones.
    double normal[3];
    layout->GetViewWidget(0)->GetNormal(normal);
    vtkPolyData *cached = item->GetRepresentation()->GetCut(centre, normal, 0.0);
    ASSERT_NE(cached, nullptr);
    const vtkIdType lines = cached->GetNumberOfCells();
    item->GetRepresentation()->InvalidateCuts();
    vtkPolyData *fresh = item->GetRepresentation()->GetCut(centre, normal, 0.0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetNumberOfCells(), lines);
    EXPECT_EQ(item->GetRepresentation()->GetCut(centre, normal, 0.0), fresh);

    // The 3D picker walks the model through its cell locator, rebuilt on the next call.
    item->GetRepresentation()->BuildPickLocator();
    ASSERT_NE(item->GetRepresentation()->GetPickLocator(), nullptr);
    EXPECT_EQ(item->GetRepresentation()->GetPickLocator()->GetDataSet(), item->GetRepresentation()->GetPolyData());

    // A thick slab shows the part of the model inside it as well, unless the object keeps
    // to its contour.
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    TItemRepresentation *axialSection = item->GetRepresentation()->GetRepresentation(axial);
    ASSERT_NE(axialSection, nullptr);
    EXPECT_FALSE(axialSection->IsSlabShown());
    axial->SetSlabThickness(4.0);
    item->OnViewWidgetEvent(axial, 2);
    EXPECT_TRUE(axialSection->IsSlabShown());
    item->GetRepresentation()->SetShowInSlab(false);
    item->OnViewWidgetEvent(axial, 2);
    EXPECT_FALSE(axialSection->IsSlabShown());
    item->GetRepresentation()->SetShowInSlab(true);
    axial->SetSlabThickness(0.0);
    item->OnViewWidgetEvent(axial, 2);
    EXPECT_FALSE(axialSection->IsSlabShown());

    // Moving the item away from the slices leaves no section there.
    const double away[3] = {0, 0, 500};
    item->Move(away);
    layout->UpdateVisiblePresenters();
    EXPECT_FALSE(item->HasSectionInView(layout->GetViewWidget(0)));
}

} // namespace


TEST_F(SceneObjectsTest, AxisLineIsATubeIn3DAndASegmentInEverySliceView)
{
    ASSERT_TRUE(ViewsReady());
    xViewWidgetBase *view3D = layout->GetViewWidget(3);
    vtkRenderer *renderer = view3D->GetMainRenderer();
    double centre[3], normal[3];
    layout->GetViewWidget(0)->GetOrigin(centre);
    layout->GetViewWidget(0)->GetNormal(normal);
    // A 20-unit segment across the axial slice.
    double first[3], second[3];
    for (int i = 0; i < 3; ++i) {
        first[i] = centre[i] - 10 * normal[i];
        second[i] = centre[i] + 10 * normal[i];
    }
    auto line = std::make_unique<TLineVTK>(renderer, first, second, 0.0, 1.0, 0.0, 0.5, 0.2, 0.8, 0.3, 20.0);
    ASSERT_TRUE(renderer->HasViewProp(line->GetTubeActor()));
    vtkProperty *property = line->GetTubeActor()->GetProperty();
    EXPECT_DOUBLE_EQ(property->GetAmbient(), 0.2);
    EXPECT_DOUBLE_EQ(property->GetDiffuse(), 0.8);
    EXPECT_DOUBLE_EQ(property->GetSpecular(), 0.3);
    EXPECT_DOUBLE_EQ(property->GetSpecularPower(), 20.0);
    // A capped tube of 18 sides whose extent along the segment is its length.
    vtkPolyData *tube = line->GetPolyData();
    ASSERT_GT(tube->GetNumberOfCells(), 0);
    double bounds[6];
    tube->GetBounds(bounds);
    EXPECT_NEAR(bounds[1] - bounds[0] + bounds[3] - bounds[2] + bounds[5] - bounds[4], 20.0 + 2 * 0.5 * 2, 1.0);

    xViewWidgetBase *axial = layout->GetViewWidget(0);
    line->SetOpacity(0.3);
    line->OnViewWidgetEvent(axial, 0);
    EXPECT_DOUBLE_EQ(line->GetOpacity(), 1.0);
    ASSERT_NE(line->GetSegment(axial), nullptr);
    EXPECT_TRUE(line->IsShownInView(axial));
    EXPECT_EQ(line->GetSegment(axial)->GetSection()->GetNumberOfPoints(), 2);
    line->OnViewWidgetEvent(view3D, 0);
    EXPECT_EQ(line->GetSegment(view3D), nullptr);

    // Hidden lines stay hidden in views that get their segment later.
    line->SetVisible(0);
    EXPECT_FALSE(line->GetTubeActor()->GetVisibility());
    EXPECT_FALSE(line->IsShownInView(axial));
    xViewWidgetBase *coronal = layout->GetViewWidget(1);
    line->OnViewWidgetEvent(coronal, 0);
    ASSERT_NE(line->GetSegment(coronal), nullptr);
    EXPECT_FALSE(line->IsShownInView(coronal));

    line->OnViewWidgetEvent(axial, 3);
    EXPECT_EQ(line->GetSegment(axial), nullptr);
    vtkActor *tubeActor = line->GetTubeActor();
    tubeActor->Register(nullptr);
    line.reset();
    EXPECT_FALSE(renderer->HasViewProp(tubeActor));
    tubeActor->UnRegister(nullptr);
}

TEST(ItemLabel, LinesFontAnchorAndStyleRecord)
{
    TItemLabel label;
    EXPECT_EQ(label.GetLineCount(), 0);
    EXPECT_TRUE(label.GetLine(0).isNull());
    EXPECT_EQ(label.color, QColor(Qt::white));
    EXPECT_EQ(label.flag, 1);
    // A fresh style record: white and red, a 1 x 1 rectangle at the origin, flag 0, no buffers.
    TItem2DLabelStyle *style = label.GetStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->firstColor, QColor(Qt::white));
    EXPECT_EQ(style->secondColor, QColor(Qt::red));
    EXPECT_EQ(style->rect.left() | style->rect.top() | style->rect.right() | style->rect.bottom(), 0);
    EXPECT_EQ(style->rect.width(), 1);
    EXPECT_EQ(style->showHUGraph, 0);
    EXPECT_EQ(style->firstBuffer, nullptr);
    style->firstBuffer.reset(new unsigned char[16]);
    style->Clear();
    EXPECT_EQ(style->firstBuffer, nullptr);
    style->Clear(); // a second call does nothing
    EXPECT_EQ(style->secondBuffer, nullptr);

    label.SetLineCount(2);
    EXPECT_EQ(label.GetLine(1), QString());
    EXPECT_FALSE(label.GetLine(1).isNull());
    label.SetLine(QStringLiteral("12.5 mm"), 1);
    label.SetLine(QStringLiteral("ignored"), 2);
    label.SetLine(QStringLiteral("ignored"), -1);
    EXPECT_EQ(label.GetLine(1), QStringLiteral("12.5 mm"));
    EXPECT_TRUE(label.GetLine(2).isNull());
    EXPECT_TRUE(label.GetLine(-1).isNull());
    // A new count discards the lines.
    label.SetLineCount(1);
    EXPECT_EQ(label.GetLine(0), QString());
    EXPECT_TRUE(label.GetLine(1).isNull());

    QFont font(QStringLiteral("DejaVu Sans"), 11);
    label.SetFont(font);
    EXPECT_EQ(label.GetFontFamily(), font.family());
    const double anchor[3] = {1.5, -2, 3};
    label.SetAnchor(anchor);
    double back[3];
    label.GetAnchor(back);
    EXPECT_EQ(back[0], 1.5);
    EXPECT_EQ(back[1], -2);
    EXPECT_EQ(back[2], 3);
}

TEST_F(SceneObjectsTest, MarkersShowWithinTheSliceBandAndKeepTheirSurfaceSide)
{
    ASSERT_TRUE(ViewsReady());
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    xViewWidgetBase *view3D = layout->GetViewWidget(3);
    xViewWidget3D surfaces(nullptr, 7, axial->GetVolume());
    double origin[3], normal[3];
    axial->GetOrigin(origin);
    axial->GetNormal(normal);
    auto along = [&](double d, double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = origin[i] + d * normal[i];
    };

    double p[3];
    struct Case { double distance; bool shown; };
    for (const Case c : {Case{9.9, true}, Case{-9.9, true}, Case{10.0, false}, Case{0.0, true}}) {
        SCOPED_TRACE(c.distance);
        along(c.distance, p);
        xMarkerVTK marker(axial, p, QStringLiteral("M"), Qt::yellow, 1.0);
        EXPECT_EQ(marker.IsShownInView(axial), c.shown);
        EXPECT_EQ(marker.GetRepresentation(axial) != nullptr, c.shown);
        EXPECT_TRUE(marker.IsShownInView(view3D));
        EXPECT_FALSE(marker.IsShownInView(&surfaces));
    }

    along(0.0, p);
    xMarkerVTK fromSurface(&surfaces, p, QStringLiteral("S"), Qt::yellow, 1.0);
    EXPECT_TRUE(fromSurface.IsSurfaceMarker());
    ASSERT_NE(fromSurface.GetRepresentation(&surfaces), nullptr);
    EXPECT_FALSE(fromSurface.IsShownInView(axial));
    EXPECT_FALSE(fromSurface.IsShownInView(view3D));
    fromSurface.OnViewWidgetEvent(axial, 0);
    EXPECT_EQ(fromSurface.GetRepresentation(axial), nullptr);

    // An empty text leaves the label; a hidden marker stays hidden in a representation
    // made when it comes back into the band.
    xMarkerVTK marker(axial, p, QStringLiteral("12"), Qt::yellow, 1.0);
    ASSERT_NE(marker.GetRepresentation(axial), nullptr);
    marker.SetText(QString());
    EXPECT_EQ(marker.GetRepresentation(axial)->GetText(), QStringLiteral("12"));
    marker.SetText(QStringLiteral("13"));
    EXPECT_EQ(marker.GetRepresentation(axial)->GetText(), QStringLiteral("13"));
    marker.SetVisible(0);
    along(20.0, p);
    marker.SetPosition(p);
    marker.OnViewWidgetEvent(axial, 2);
    EXPECT_EQ(marker.GetRepresentation(axial), nullptr);
    along(1.0, p);
    marker.SetPosition(p);
    marker.OnViewWidgetEvent(axial, 2);
    ASSERT_NE(marker.GetRepresentation(axial), nullptr);
    EXPECT_EQ(marker.GetRepresentation(axial)->GetVisible(), 0);
    marker.SetVisible(1);
    marker.SetRadiusInView(axial, 1e-6);
    EXPECT_FALSE(marker.GetRepresentation(axial)->IsHaloShown());
    marker.SetRadiusInView(axial, 0.5);
    EXPECT_TRUE(marker.GetRepresentation(axial)->IsHaloShown());
    marker.OnViewWidgetEvent(axial, 3);
    EXPECT_EQ(marker.GetRepresentation(axial), nullptr);
    EXPECT_EQ(marker.SaveUndoState(), 0);
    EXPECT_EQ(marker.RestoreUndoState(0), 1);
}

TEST_F(SceneObjectsTest, MarkerDrawsSphereHaloAndALabelOnItsProjectedCentre)
{
    ASSERT_TRUE(ViewsReady());
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    xViewWidgetBase *coronal = layout->GetViewWidget(1);
    double c[3];
    axial->GetOrigin(c);

    // Without a position everything is hidden until the first SetVisible, which always applies.
    xMarkerRepresentation marker(axial, nullptr, 1.5, QStringLiteral("11"), QColor(Qt::yellow));
    EXPECT_FALSE(marker.GetSphereActor()->GetVisibility());
    EXPECT_FALSE(marker.GetLabel()->GetVisibility());
    marker.SetVisible(1);
    EXPECT_TRUE(marker.GetSphereActor()->GetVisibility() && marker.GetLabel()->GetVisibility());
    marker.OnViewWidgetEvent(0);
    vtkRenderer *renderer = axial->GetMainRenderer();
    EXPECT_TRUE(renderer->HasViewProp(marker.GetLabel()));
    EXPECT_TRUE(renderer->HasViewProp(marker.GetHaloActor()));
    marker.SetPosition(c);

    // The label's lower-left corner sits on the projected centre, truncated to whole pixels.
    renderer->SetWorldPoint(c[0], c[1], c[2], 1.0);
    renderer->WorldToView();
    renderer->ViewToDisplay();
    const double *display = renderer->GetDisplayPoint();
    const double *position = marker.GetLabel()->GetPosition();
    EXPECT_EQ(position[0], double(int(display[0])));
    EXPECT_EQ(position[1], double(int(display[1])));

    // A camera notice from another view leaves the label where it is.
    marker.GetLabel()->SetDisplayPosition(3, 4);
    marker.OnViewCameraChanged(nullptr, coronal);
    position = marker.GetLabel()->GetPosition();
    EXPECT_EQ(position[0], 3.0);
    marker.OnViewCameraChanged(nullptr, axial);
    position = marker.GetLabel()->GetPosition();
    EXPECT_EQ(position[0], double(int(display[0])));

    // Halo radius 0 hides only the halo; hiding and showing brings it back at its radius.
    marker.SetHaloRadius(4.0);
    marker.SetHaloRadius(0.0);
    EXPECT_FALSE(marker.IsHaloShown());
    EXPECT_TRUE(marker.GetSphereActor()->GetVisibility());
    marker.SetVisible(0);
    marker.SetVisible(1);
    EXPECT_TRUE(marker.IsHaloShown());
    // Showing it again changes nothing (the label is not re-placed).
    marker.GetLabel()->SetDisplayPosition(3, 4);
    marker.SetVisible(1);
    position = marker.GetLabel()->GetPosition();
    EXPECT_EQ(position[0], 3.0);

    // Colours: sphere, halo and the label's 2D colour; the text stays white.
    double rgb[3];
    marker.GetLabel()->GetTextProperty()->GetColor(rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3.0);
    EXPECT_DOUBLE_EQ(marker.GetHaloActor()->GetProperty()->GetOpacity(), 0.2);
    EXPECT_EQ(marker.GetLabel()->GetTextProperty()->GetFontSize(), 18);

    marker.OnViewWidgetEvent(3);
    EXPECT_FALSE(renderer->HasViewProp(marker.GetLabel()));

    // Pixel sizes follow the desktop's device pixel ratio.
    QVTKWidgetCAD::SetDesktopPixelRatio(2.0);
    xMarkerRepresentation sharp(nullptr, c, 1.0, QStringLiteral("12"), QColor(Qt::red));
    QVTKWidgetCAD::SetDesktopPixelRatio(1.0);
    EXPECT_EQ(sharp.GetLabel()->GetTextProperty()->GetFontSize(), 36);
}

TEST_F(SceneObjectsTest, CurvesDrawTheirLineInSliceViewsButNotInThePanoramicView)
{
    ASSERT_TRUE(ViewsReady());
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    xViewWidgetBase *view3D = layout->GetViewWidget(3);
    double c[3];
    axial->GetOrigin(c);
    const double points[9] = {c[0] - 5, c[1], c[2], c[0], c[1] + 3, c[2], c[0] + 5, c[1], c[2]};
    TCurveVTK curve(view3D->GetMainRenderer(), TCurveVTK::kPanoramicCurve);
    curve.SetPoints(3, points, 0.0);
    curve.OnViewWidgetEvent(axial, 0);
    ASSERT_NE(curve.GetCurveRepresentation(axial), nullptr);
    EXPECT_TRUE(curve.GetCurveRepresentation(axial)->IsSectionVisible());
    EXPECT_EQ(curve.GetCurveRepresentation(axial)->GetSection()->GetNumberOfPoints(), 3);
    // A new curve shows at once in the views that have its representation.
    const double dashed[9] = {c[0] - 6, c[1], c[2], c[0], c[1], c[2], c[0] + 6, c[1], c[2]};
    const double up[3] = {0, 0, 1};
    curve.SetCurve(dashed, 3, 0.5, up, 0.0, 10);
    EXPECT_EQ(curve.GetCurveRepresentation(axial)->GetSection()->GetNumberOfLines(), 2);
    curve.OnViewWidgetEvent(view3D, 0);
    EXPECT_EQ(curve.GetCurveRepresentation(view3D), nullptr);
    if (xViewWidgetBase *panoramic = layout->GetViewWidget(4)) {
        curve.OnViewWidgetEvent(panoramic, 0);
        EXPECT_EQ(curve.GetCurveRepresentation(panoramic), nullptr);
    }
    // The nerve canal shows the section of its tube.
    TCurveVTK canal(view3D->GetMainRenderer(), TCurveVTK::kNerveCanal);
    canal.SetPoints(3, points, 1.0);
    canal.OnViewWidgetEvent(axial, 0);
    ASSERT_NE(canal.GetCurveRepresentation(axial), nullptr);
    EXPECT_TRUE(canal.GetCurveRepresentation(axial)->IsSectionVisible());
    curve.OnViewWidgetEvent(axial, 3);
    EXPECT_EQ(curve.GetCurveRepresentation(axial), nullptr);
}

TEST_F(SceneObjectsTest, StepButtonsShowNearTheSelectedItemAndMoveItOneUndoStepAtATime)
{
    ASSERT_TRUE(ViewsReady());
    TItem3D item;
    item.SetObjectType(kPinObject);
    item.SetRepresentation(std::make_unique<CylinderBody>());
    double start[3];
    layout->GetViewWidget(0)->GetOrigin(start);
    item.SetPosition(start);
    layout->UpdateVisiblePresenters();
    QCoreApplication::processEvents();
    item.SetSelected(1);
    item.CreateNaviButtons();
    TNaviButtons *buttons = item.GetNaviButtons();
    ASSERT_NE(buttons, nullptr);
    xViewWidgetBase *axial = Presenter(0)->GetCurrentView();
    xViewWidgetBase *view3D = Presenter(3)->GetCurrentView();
    double at[3];
    axial->WorldToDisplay(start, at);
    const int x = int(std::lround(at[0])), y = int(std::lround(at[1]));

    // Never in a 3D view; near the item in a 2D view the four arrows of a pin appear.
    item.UpdateNaviButtons(x, y, view3D);
    EXPECT_FALSE(buttons->IsShown());
    item.UpdateNaviButtons(x, y, axial);
    ASSERT_TRUE(buttons->IsShown());
    EXPECT_EQ(buttons->GetViewWidget(), axial);
    for (int role : {TNaviButtons::Down, TNaviButtons::Up, TNaviButtons::Left, TNaviButtons::Right})
        EXPECT_TRUE(buttons->GetButton(role)->isVisible()) << role;
    EXPECT_FALSE(buttons->GetButton(TNaviButtons::Grow)->isVisible());
    EXPECT_FALSE(buttons->GetSlider()->isVisible());
    // Away from the item they go.
    item.UpdateNaviButtons(x + 300, y + 300, axial);
    EXPECT_FALSE(buttons->IsShown());
    EXPECT_EQ(buttons->GetViewWidget(), nullptr);

    // The up button moves the item one step along the view's second axis, as one undo step.
    item.UpdateNaviButtons(x, y, axial);
    ASSERT_TRUE(buttons->IsShown());
    const int steps = form->UndoStepCount();
    buttons->GetButton(TNaviButtons::Up)->click();
    EXPECT_EQ(form->UndoStepCount(), steps + 1);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Move Object Up"));
    double moved[3], yAxis[3];
    item.GetOrigin(moved);
    axial->GetYAxis(yAxis);
    const double step = TRawData::Current()->MMToVoxels(buttons->GetStepValue());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(moved[i] - start[i], step * yAxis[i], 1e-9) << i;
    // The buttons followed the item; undo puts it back exactly.
    EXPECT_TRUE(buttons->IsShown());
    form->Undo();
    item.GetOrigin(moved);
    EXPECT_EQ(moved[0], start[0]);
    EXPECT_EQ(moved[1], start[1]);
    EXPECT_EQ(moved[2], start[2]);
    // A role without a move (grow, for a pin) opens no undo step.
    Q_EMIT buttons->naviButtonSignal(TNaviButtons::Grow);
    EXPECT_EQ(form->UndoStepCount(), steps + 1);

    // The slider reports its angle with the degree sign and turns the item in one step.
    buttons->rotateSliderMoved(-180);
    EXPECT_EQ(buttons->GetAngleField()->text(), QStringLiteral("-180") + QChar(0x00B0));
    EXPECT_EQ(form->UndoText(), QStringLiteral("Rotate Object"));

    // "ShowSteps" 0 keeps them away; an unselected item shows none.
    buttons->HideButtons();
    buttons->SetShowSteps(0);
    item.UpdateNaviButtons(x, y, axial);
    EXPECT_FALSE(buttons->IsShown());
    buttons->SetShowSteps(1);
    item.SetSelected(0);
    item.UpdateNaviButtons(x, y, axial);
    EXPECT_FALSE(buttons->IsShown());
}

TEST_F(SceneObjectsTest, ModelSectionsInThePanoramicViewLieOnItsImageAtTheCurve)
{
    ASSERT_TRUE(ViewsReady());
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(layout->GetViewWidget(4));
    ASSERT_NE(panoramic, nullptr);
    TCurveSource arch;
    const std::vector<double> points = phantom.ArchInView(40, (phantom.TeethBottom() + phantom.TeethTop()) / 2.0);
    const double up[3] = {0, 0, 1};
    arch.SetSimpleSpline(40, points.data(), up);
    panoramic->SetCurveSource(&arch, false);
    panoramic->UpdateView(true);
    ASSERT_TRUE(panoramic->HasImage());
    const TCPRReslicer *curve = panoramic->GetCurveSource();
    const int sample = curve->GetNumberOfPoints() / 2;

    // A small cylinder (radius 0.5, height 1) centred on the curve.
    TItem3D item;
    item.SetRepresentation(std::make_unique<CylinderBody>());
    item.SetPosition(curve->GetPoints() + 3 * sample);
    item.OnViewWidgetEvent(panoramic, 0);
    ASSERT_TRUE(item.HasSectionInView(panoramic));
    vtkPolyData *section = item.GetRepresentation()->GetRepresentation(panoramic)->GetSection();
    ASSERT_GT(section->GetNumberOfPoints(), 4);
    // The contour stands on the image plane, around the sample's column, across the
    // curve's row.
    int dims[3];
    panoramic->GetImageDimensions(dims);
    for (vtkIdType i = 0; i < section->GetNumberOfPoints(); ++i) {
        double p[3];
        section->GetPoint(i, p);
        EXPECT_EQ(p[1], 0.0);
        EXPECT_NEAR(p[0], sample, 2.0);
        EXPECT_NEAR(p[2], dims[1] / 2, 2.0);
    }
    // Away from the curve, across it, the object has no section there.
    const double *normal = curve->GetNormals() + 3 * sample;
    const double away[3] = {30 * normal[0], 30 * normal[1], 30 * normal[2]};
    item.Move(away);
    item.OnViewWidgetEvent(panoramic, 2);
    EXPECT_FALSE(item.HasSectionInView(panoramic));
}

TEST_F(SceneObjectsTest, UndoOfAVolumeEditRegeneratesTheMainWindowsCurrentSurface)
{
    // A ball of radius r in a 21^3 volume of distances.
    auto ball = [](double radius) {
        auto volume = vtkSmartPointer<vtkImageData>::New();
        volume->SetDimensions(21, 21, 21);
        volume->AllocateScalars(VTK_DOUBLE, 1);
        auto *v = static_cast<double *>(volume->GetScalarPointer());
        for (int z = 0; z < 21; ++z)
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 21; ++x)
                    *v++ = std::sqrt((x - 10.0) * (x - 10.0) + (y - 10.0) * (y - 10.0) + (z - 10.0) * (z - 10.0)) - radius;
        return volume;
    };
    auto width = [](vtkPolyData *mesh) {
        double b[6];
        mesh->GetBounds(b);
        return b[1] - b[0];
    };
    CylinderBody source, surface;
    source.GetEditableVolume().volume = ball(4.0);
    form->SetCurrentSurface(&surface, &source);
    const int slot = source.SaveUndoState();
    auto *voxels = static_cast<double *>(source.GetEditableVolume().volume->GetScalarPointer());
    const auto bigger = ball(7.0);
    std::copy_n(static_cast<double *>(bigger->GetScalarPointer()), 21 * 21 * 21, voxels);
    surface.RegenerateSurface(&source, layout->layoutType());
    EXPECT_NEAR(width(surface.GetPolyData()), 14.0, 0.5);
    // Restoring the source's snapshot regenerates the current surface from it.
    EXPECT_EQ(source.RestoreUndoState(slot), 1);
    EXPECT_NEAR(width(surface.GetPolyData()), 8.0, 0.5);
    ASSERT_NE(surface.GetEditableVolume().baseMesh, nullptr);
    EXPECT_EQ(source.GetEditableVolume().baseline.size(), std::size_t(21 * 21 * 21));
    form->SetCurrentSurface(nullptr, nullptr);

    // Without a source the surface becomes the scene's one "Surgical Guide" mesh object,
    // which the main window then edits.
    for (int round = 0; round < 2; ++round)
        source.RegenerateSurface(nullptr, layout->layoutType());
    const QList<TObject3D *> guides = form->items3D()->FindAllByName(QStringLiteral("Surgical Guide"), kImplantObject);
    ASSERT_EQ(guides.size(), 1);
    auto *guide = static_cast<TItem3D *>(guides.first());
    EXPECT_EQ(guide->GetObjectSubType(), kMeshObject);
    ASSERT_NE(guide->GetRepresentation(), nullptr);
    EXPECT_EQ(form->CurrentSurface(), guide->GetRepresentation());
    EXPECT_NEAR(width(guide->GetRepresentation()->GetPolyData()), 8.0, 0.5);
    EXPECT_EQ(guide->GetRepresentation()->GetColor(), QColor(255, 192, 1));
    form->SetCurrentSurface(nullptr, nullptr);
}

TEST_F(SceneObjectsTest, SurfaceObjectsAreImplantObjectsWhoseMeshTravelsWithTheProject)
{
    ASSERT_TRUE(ViewsReady());
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(14, 20, 16, 26, 8, 12); // scene units
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    auto boundsOf = [](TItem3D *item) {
        std::array<double, 6> b{};
        item->GetRepresentation()->GetActor()->GetBounds(b.data());
        return b;
    };
    const double expected[6] = {14, 20, 16, 26, 8, 12};

    auto *surface = dynamic_cast<TImplant *>(
        form->AddSurfaceObject(nullptr, triangles->GetOutput(), QStringLiteral("Anatomy"), QColor(10, 200, 30), QString()));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetImplantKind(), 1);
    EXPECT_EQ(surface->GetObjectType(), kImplantObject);
    EXPECT_EQ(surface->GetObjectSubType(), kMeshObject);
    const QColor shownColor = surface->GetRepresentation()->GetColor(); // through doubles: within 1
    EXPECT_NEAR(shownColor.red(), 10, 1);
    EXPECT_NEAR(shownColor.green(), 200, 1);
    EXPECT_NEAR(shownColor.blue(), 30, 1);
    const QString copy = surface->GetModelFileName();
    EXPECT_TRUE(copy.startsWith(ViewerDataFolder() + QStringLiteral("tmp/decs/Anatomy.stl"))) << copy.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));
    auto shown = boundsOf(surface);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(shown[std::size_t(i)], expected[i], 1e-3) << i;
    EXPECT_EQ(form->items3D()->FindAnatomyModel(), surface);

    // The project record embeds the mesh; a fresh object of the record shows it in place.
    CXml document;
    surface->SaveToXml(document, QStringLiteral("O::"));
    auto *loaded = dynamic_cast<TImplant *>(form->items3D()->AddObject(kImplantObject, kMeshObject));
    ASSERT_NE(loaded, nullptr);
    loaded->LoadFromXml(document, QStringLiteral("O::"));
    EXPECT_EQ(loaded->GetImplantKind(), 1);
    EXPECT_EQ(loaded->IsDeleted(), 0);
    ASSERT_NE(loaded->GetRepresentation(), nullptr);
    shown = boundsOf(loaded);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(shown[std::size_t(i)], expected[i], 1e-3) << i;
    EXPECT_EQ(loaded->GetOwnColor(), QColor(10, 200, 30));
    EXPECT_FALSE(recorder.Contains(QStringLiteral("Sleeve Parameters are not set!"))); // no sleeve to set

    // An empty mesh makes no object; a surface object removed for good takes its copy along.
    const int count = form->items3D()->GetCount();
    vtkNew<vtkPolyData> empty;
    EXPECT_EQ(form->AddSurfaceObject(nullptr, empty, QStringLiteral("Empty"), Qt::red, QString()), nullptr);
    EXPECT_EQ(form->items3D()->GetCount(), count);
    form->items3D()->DeleteItem(surface, true);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(SceneObjectsTest, CentreLinesFollowTheShownImplantAndTransformsMoveItsFrame)
{
    ASSERT_TRUE(ViewsReady());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("implant.stl"));
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(-1, 1, -1, 1, 0, 10);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    ASSERT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));
    auto *implant = dynamic_cast<TImplant *>(form->items3D()->AddObject(kImplantObject, 0));
    ASSERT_NE(implant, nullptr);
    implant->SetModelFile(path);
    double centre[3];
    layout->GetViewWidget(0)->GetOrigin(centre);
    const double axis[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    implant->InitVtkHandle(centre, axis, viewUp);
    ASSERT_NE(implant->GetTopCenterLine(), nullptr);
    ASSERT_NE(implant->GetExtendedCenterLine(), nullptr);
    EXPECT_TRUE(implant->GetTopCenterLine()->GetTubeActor()->GetVisibility());

    // The lines follow a move: the extended line runs along the model's axis.
    auto lineBounds = [](TLineVTK *line) {
        std::array<double, 6> b{};
        line->GetPolyData()->GetBounds(b.data());
        return b;
    };
    const auto before = lineBounds(implant->GetExtendedCenterLine());
    const double shift[3] = {5, 0, 0};
    implant->MoveBy(shift);
    const auto after = lineBounds(implant->GetExtendedCenterLine());
    EXPECT_NEAR(after[0] - before[0], 5, 1e-6);
    EXPECT_NEAR(after[5] - after[4], before[5] - before[4], 1e-6);

    // Hidden: no lines; shown again: both back.
    implant->SetVisible(0);
    EXPECT_EQ(implant->GetTopCenterLine(), nullptr);
    EXPECT_EQ(implant->GetExtendedCenterLine(), nullptr);
    implant->SetVisible(1);
    EXPECT_NE(implant->GetTopCenterLine(), nullptr);

    // A transform moves the position as a point and the axes as directions, then stores
    // the frame.
    vtkNew<vtkTransform> turn;
    turn->Translate(1, 2, 3);
    turn->RotateX(90);
    double origin[3];
    implant->GetModel()->GetPosition(origin);
    implant->ApplyTransform(turn->GetMatrix());
    double moved[3], a[3], r[3], storedOrigin[3], storedNormal[3], storedUp[3];
    implant->GetModel()->GetPosition(moved);
    implant->GetModel()->GetAxes(a, r);
    double expected[3];
    turn->TransformPoint(origin, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(moved[i], expected[i], 1e-6) << i;
    EXPECT_NEAR(a[1], -1, 1e-6); // z turned about x by 90 degrees
    implant->GetStoredAxes(storedOrigin, storedNormal, storedUp);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(storedOrigin[i], moved[i], 1e-9);
        EXPECT_NEAR(storedNormal[i], a[i], 1e-9);
    }

    // Mesh objects never get centre lines; a part without GUID gets no representation.
    auto *surface = dynamic_cast<TImplant *>(
        form->AddSurfaceObject(nullptr, triangles->GetOutput(), QStringLiteral("Scan"), Qt::gray, QString()));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetTopCenterLine(), nullptr);
    auto existing = std::make_unique<TImplantVTK>(nullptr, path, false, false);
    EXPECT_EQ(implant->CreatePartRepresentation(std::move(existing), TPartModelInfo()), nullptr);
    form->items3D()->DeleteItem(surface, true);
}
