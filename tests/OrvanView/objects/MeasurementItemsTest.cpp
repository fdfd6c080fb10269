#include "MeasurementWorkspace.h"

#include <cmath>

namespace {

using MeasurementItemsTest = MeasurementWorkspace;

TEST_F(MeasurementItemsTest, DistancesAndAnglesReadInMillimetresAndDegrees)
{
    auto *straight = Add<TDistance>(kDistanceObject, {{0, 0, 0}, {40, 0, 0}});
    straight->UpdateStatistics();
    EXPECT_DOUBLE_EQ(straight->GetLengthMM(), 10.0);
    EXPECT_EQ(straight->GetLabel()->GetLine(0), QStringLiteral("10.0 mm"));
    auto *slanted = Add<TDistance>(kDistanceObject, {{1, 2, 3}, {31, 42, 3}});
    slanted->UpdateStatistics();
    EXPECT_EQ(slanted->GetLabel()->GetLine(0), QStringLiteral("12.5 mm"));

    const struct {
        TObject3D::Point a, vertex, b;
        double degrees;
    } angles[] = {{{10, 0, 0}, {0, 0, 0}, {0, 10, 0}, 90.0},
                  {{10, 0, 5}, {0, 0, 5}, {10, 10, 5}, 45.0},
                  {{3, 0, 0}, {0, 0, 0}, {-7, 0, 0}, 180.0},
                  {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0.0}}; // a zero-length side measures nothing
    for (const auto &c : angles) {
        auto *angle = Add<TAngle>(kAngleObject, {c.a, c.vertex, c.b});
        EXPECT_NEAR(angle->GetAngleDegrees(), c.degrees, 1e-6);
    }
}

TEST_F(MeasurementItemsTest, ItemsShowOnlyInTheirViewAndOnTheirSlice)
{
    auto *distance = Add<TDistance>(kDistanceObject, {OnAxial(-5, 0), OnAxial(5, 0)});
    EXPECT_TRUE(distance->IsVisible(View(0)));
    EXPECT_FALSE(distance->IsVisible(View(1))); // drawn in the axial view
    distance->SetPoint(0, {OnAxial(-5, 0)[0], OnAxial(-5, 0)[1], OnAxial(0, 0)[2] + 2.0});
    EXPECT_FALSE(distance->IsVisible(View(0))); // two grid units off the slice
    distance->SetStayOnTop(1);
    EXPECT_TRUE(distance->IsVisible(View(0)));

    auto *in3D = Add<TDistance>(kDistanceObject, {{0, 0, 500}, {9, 0, 500}}, 3);
    EXPECT_TRUE(in3D->IsVisible(View(3)));

    distance->SetSelected(1);
    EXPECT_EQ(distance->GetColor(), QColor(Qt::yellow));
    distance->SetSelected(0);
    EXPECT_EQ(distance->GetColor(), QColor(Qt::red));
}

TEST_F(MeasurementItemsTest, RegionStatisticsInTheAxialView)
{
    // Soft tissue only around the centre of the middle slice.
    auto *uniform = Add<TPolygon>(kPolygonObject, {OnAxial(-4, -4), OnAxial(4, -4), OnAxial(4, 4), OnAxial(-4, 4)});
    uniform->ComputeStatistics(View(0));
    uniform->UpdateStatistics(View(0));
    EXPECT_EQ(uniform->GetMinimum(), HeadPhantom::kTissue);
    EXPECT_EQ(uniform->GetMaximum(), HeadPhantom::kTissue);
    EXPECT_EQ(uniform->GetAverage(), HeadPhantom::kTissue);
    EXPECT_EQ(uniform->GetDeviation(), 0.0);
    EXPECT_NEAR(uniform->GetArea(), 8 * 8 * 0.25 * 0.25, 1e-9);
    EXPECT_NEAR(uniform->GetPerimeter(), 32 * 0.25, 1e-9);
    EXPECT_EQ(uniform->GetLabel()->GetLine(0), QStringLiteral("Area: 4.0 mm\u00b2\nPerimeter: 8.0 mm\nAverage: 40.0\n"
                                                              "Max: 40\nMin: 40\nStd Dev: 0\n"));
    EXPECT_EQ(uniform->GetOwners(), (QList<TPresenterWindow *>{layout->GetPresenterWindow(0, 1)}));

    // Across the skull ring into the air (the slice lies between two voxel slices: the
    // ring's values are blended with the tissue's).
    auto *edge = Add<TPolygon>(kPolygonObject, {OnAxial(14, 14), OnAxial(28, 14), OnAxial(28, 28), OnAxial(14, 28)});
    edge->ComputeStatistics(View(0));
    EXPECT_EQ(edge->GetMinimum(), HeadPhantom::kAir);
    EXPECT_GT(edge->GetMaximum(), HeadPhantom::kTissue);
    EXPECT_GT(edge->GetAverage(), HeadPhantom::kAir);
    EXPECT_LT(edge->GetAverage(), HeadPhantom::kTissue);
    EXPECT_GT(edge->GetDeviation(), 0.0);

    // A region with no pixel inside: deviation -1, minimum and maximum at their start values.
    auto *empty = Add<TPolygon>(kPolygonObject, {OnAxial(0, 0), OnAxial(0, 0), OnAxial(0, 0)});
    empty->ComputeStatistics(View(0));
    EXPECT_EQ(empty->GetDeviation(), -1.0);
    EXPECT_EQ(empty->GetMinimum(), TRawData::Current()->maxValue + 1);
    EXPECT_EQ(empty->GetMaximum(), TRawData::Current()->minValue - 1);

    // In the 3D view the caption has only the area and the perimeter.
    auto *in3D = Add<TPolygon>(kPolygonObject, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 3);
    in3D->ComputeStatistics(View(3));
    in3D->UpdateStatistics(View(3));
    EXPECT_EQ(in3D->GetLabel()->GetLine(0).count(QLatin1Char('\n')), 2);
}

TEST_F(MeasurementItemsTest, CollectionNamesCountsAndRelaysFinishes)
{
    form->ClearItemNames();
    QSignalSpy distances(items, &TItem2DCollection::finishDistance);
    QSignalSpy polys(items, &TItem2DCollection::finishPoly);
    QSignalSpy sculpts(items, &TItem2DCollection::finishSculpting);
    const struct {
        int type;
        const char *name;
    } made[] = {{1, "Annotation 1"}, {2, "Distance 1"}, {2, "Distance 2"},
                {3, "Angle 1"},      {4, "ROI 1"},      {19, "Sculpting"}};
    for (const auto &m : made) {
        TObject3D *object = items->AddObject(m.type, 7);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetName(), QLatin1String(m.name));
        EXPECT_EQ(object->GetObjectType(), m.type);
        EXPECT_EQ(object->GetObjectSubType(), 0); // the subtype is not applied
    }
    EXPECT_EQ(form->ItemNames().join(','),
              QStringLiteral("Annotation 1,Distance 1,Distance 2,Angle 1,ROI 1,Sculpting"));
    TObject3D *shape = items->AddCPRShapeIndicator();
    EXPECT_TRUE(shape->IsStayOnTop());
    EXPECT_EQ(form->ItemNames().size(), 6); // not listed
    EXPECT_EQ(items->AddObject(7, 0), nullptr);
    EXPECT_EQ(items->GetCount(), 7);

    items->GetItem(1)->FinishCreation();
    items->ItemFinish(4);
    items->ItemFinish(18);
    items->ItemFinish(19);
    EXPECT_EQ(distances.count(), 1);
    EXPECT_EQ(polys.count(), 1);
    EXPECT_EQ(sculpts.count(), 1);

    // A new measurement by mode: the item and the measurement tool's mode.
    items->SetMode(2);
    EXPECT_EQ(items->GetItem(items->GetCount() - 1)->GetName(), QStringLiteral("Distance 3"));
    EXPECT_EQ(form->toolManager()->GetToolMode(), 5);
    items->SetMode(10);
    EXPECT_EQ(items->GetItem(items->GetCount() - 1)->GetObjectType(), kSculptPolygonObject);
    EXPECT_EQ(form->toolManager()->GetToolMode(), 8);
    items->SetMode(6);
    EXPECT_EQ(items->GetCount(), 9);
}

TEST_F(MeasurementItemsTest, ProjectKeepsItemsAndCountersAndLeaves3DMeasurementsOut)
{
    Add<TDistance>(kDistanceObject, {OnAxial(0, 0), OnAxial(8, 0)});
    Add<TDistance>(kDistanceObject, {{0, 0, 0}, {5, 0, 0}}, 3);
    Add<TAngle>(kAngleObject, {OnAxial(4, 0), OnAxial(0, 0), OnAxial(0, 4)});
    auto *note = Add<TAnnotations>(kAnnotationObject, {OnAxial(0, 0), OnAxial(3, 3)});
    note->AddAnnot(QStringLiteral("Nerve close"));
    auto *region = Add<TPolygon>(kPolygonObject, {OnAxial(-4, -4), OnAxial(4, -4), OnAxial(4, 4)});
    region->ComputeStatistics(View(0));
    items->AddObject(kDistanceObject, 0)->SetDeleted(1);
    items->AddCPRShapeIndicator();

    CXml document;
    recorder.boxes.clear();
    items->SaveToXml(document, QStringLiteral("COLLECTION_2D::"));
    EXPECT_EQ(recorder.boxes, QStringList{"Warning!|3D measurements are not saved in the project."});
    int count = -1, distancesAdded = -1;
    document.GetInt("COLLECTION_2D::OBJECTS_COUNT", count);
    document.GetInt("COLLECTION_2D::iDistanceAdded", distancesAdded);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(distancesAdded, 3);
    EXPECT_FALSE(document.TagExists("WIDTH")); // the shape template stays out of the project

    EXPECT_TRUE(form->HasUnsavedChanges()); // new measurements ask to be saved
    TItem2DCollection loaded;
    loaded.LoadFromXml(document, QStringLiteral("COLLECTION_2D::"));
    ASSERT_EQ(loaded.GetCount(), 4);
    EXPECT_FALSE(loaded.IsModified());
    auto *angle = dynamic_cast<TAngle *>(loaded.GetItem(1));
    ASSERT_NE(angle, nullptr);
    double anchor[3];
    angle->GetLabel()->GetAnchor(anchor);
    EXPECT_EQ(anchor[0], OnAxial(0, 0)[0]); // the vertex
    EXPECT_NEAR(angle->GetAngleDegrees(), 90.0, 1e-6);
    EXPECT_EQ(angle->GetViewWidget(), View(0));
    EXPECT_EQ(dynamic_cast<TAnnotations *>(loaded.GetItem(2))->GetText(), QStringLiteral("Nerve close"));
    auto *roi = dynamic_cast<TPolygon *>(loaded.GetItem(3));
    EXPECT_DOUBLE_EQ(roi->GetArea(), region->GetArea());
    EXPECT_EQ(roi->GetAverage(), HeadPhantom::kTissue);
    // Numbering goes on where it was.
    EXPECT_EQ(loaded.AddObject(kDistanceObject, 0)->GetName(), QStringLiteral("Distance 4"));
    EXPECT_EQ(loaded.AddObject(kPolygonObject, 0)->GetName(), QStringLiteral("ROI 2"));
}

TEST_F(MeasurementItemsTest, DamagedRecordsAreRefusedWithoutReadingBeyondTheClassMaximum)
{
    CXml document;
    const QString p = QStringLiteral("COLLECTION_2D::OBJECT_%1::");
    const struct {
        int type;
        int points;  // SHAPE_POINTS
        int written; // POINT_<i>:: present
        bool kept;
    } records[] = {{2, 2, 2, true},   {2, 3, 3, false},    {3, 4, 4, false},    {3, 3, 2, false},
                   {2, -1, 0, false}, {4, 500, 500, true}, {4, 501, 501, false}};
    int n = 0;
    for (const auto &r : records) {
        const QString prefix = p.arg(n++);
        document.SetInt(prefix + "OBJECT_TYPE", r.type);
        document.SetInt(prefix + "SHAPE_POINTS", r.points);
        for (int i = 0; i < r.written; ++i) {
            const double point[3] = {double(i), 1.0, 2.0};
            document.SetDoubleArray((prefix + QStringLiteral("POINT_%1::").arg(i)).toLatin1().constData(), point, 3);
        }
    }
    document.SetInt("COLLECTION_2D::OBJECTS_COUNT", n);
    TItem2DCollection loaded;
    loaded.LoadFromXml(document, QStringLiteral("COLLECTION_2D::"));
    int expected = 0;
    for (const auto &r : records)
        expected += r.kept ? 1 : 0;
    ASSERT_EQ(loaded.GetCount(), expected);
    EXPECT_EQ(loaded.GetItem(0)->GetPointCount(), 2);
    EXPECT_EQ(loaded.GetItem(1)->GetPointCount(), 500);
}

TEST_F(MeasurementItemsTest, AnAnnotationAsksForItsTextOnlyWhenDrawn)
{
    auto *drawn = Add<TAnnotations>(kAnnotationObject, {OnAxial(0, 0), OnAxial(5, 5)});
    QSignalSpy finished(items, &TItem2DCollection::finishAnnotation);
    {
        ScopedModalResponder typeText([](QDialog &dialog) {
            ASSERT_NE(qobject_cast<TAnnotationsDialog *>(&dialog), nullptr);
            dialog.findChild<QLineEdit *>(QStringLiteral("annotationText"))->setText(QStringLiteral("Sinus floor"));
            ClickDialogButton(dialog, QStringLiteral("okButton"));
        });
        drawn->SetInteractionState(11);
        drawn->FinishCreation();
    }
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(drawn->GetText(), QStringLiteral("Sinus floor"));

    auto *loaded = Add<TAnnotations>(kAnnotationObject, {OnAxial(0, 0), OnAxial(5, 5)});
    loaded->SetInteractionState(0);
    recorder.boxes.clear();
    loaded->FinishCreation(); // no interaction under way: no dialog
    EXPECT_EQ(loaded->GetDialog(), nullptr);
    EXPECT_EQ(finished.count(), 2);
}

} // namespace

namespace {

TEST_F(MeasurementItemsTest, AProjectSavesItsMeasurementsUnderTheirCollectionAndLoadsThemBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    form->projectFolder = folder.path() + QLatin1Char('/');
    Add<TDistance>(kDistanceObject, {OnAxial(0, 0), OnAxial(12, 0)})->UpdateStatistics();
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("measured")), 1);
    EXPECT_FALSE(form->HasUnsavedChanges());

    const QString path = form->projectFolder + QStringLiteral("measured.pr");
    CXml project;
    ASSERT_EQ(project.LoadFromFile(path), 0);
    int count = 0, distances = 0;
    project.GetInt("COLLECTION_2D::OBJECTS_COUNT", count);
    project.GetInt("COLLECTION_2D::iDistanceAdded", distances);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(distances, 1);

    items->DeleteItem(items->GetItem(0), true);
    ASSERT_EQ(items->GetCount(), 0);
    ASSERT_EQ(form->LoadProjectFile(path, QString()), 1);
    ASSERT_EQ(items->GetCount(), 1);
    auto *distance = dynamic_cast<TDistance *>(items->GetItem(0));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->GetName(), QStringLiteral("Distance 1"));
    EXPECT_DOUBLE_EQ(distance->GetLengthMM(), 3.0);
    EXPECT_EQ(distance->GetLabel()->GetLine(0), QStringLiteral("3.0 mm"));
    EXPECT_EQ(items->AddObject(kDistanceObject, 0)->GetName(), QStringLiteral("Distance 2"));
}

} // namespace
