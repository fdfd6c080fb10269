#include "OrvanCAD/meshio/xFileUtils.h"
#include "ImplantBoxes.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <vtkCubeSource.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString WriteTableText(const QString &path, const QString &text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&file) << text;
    return path;
}

TImplantModelInfo CatalogueModel(const char *maker, const char *line, const char *size)
{
    TImplantModelInfo info;
    info.MANUFACTURER_NAME = maker;
    info.MODEL_NAME = line;
    info.IMPLANT_ORIGINAL_NAME = size;
    return info;
}

} // namespace

TEST(ImplantTest, NewImplantHasItsDefaultsAndPartCodes)
{
    TImplant implant;
    EXPECT_EQ(implant.GetObjectType(), kImplantObject);
    EXPECT_EQ(implant.GetCollisionStatus(), 1);
    EXPECT_EQ(implant.GetCadType(), -1);
    EXPECT_EQ(implant.GetImplantKind(), 0);
    EXPECT_TRUE(implant.GetRegistrationMatrix()->IsIdentity());
    EXPECT_TRUE(implant.GetRegistrationMatrixInverse()->IsIdentity());
    EXPECT_FALSE(implant.GetModelAnalogColor().isValid());
    EXPECT_EQ(implant.GetAbutmentColor(), QColor(255, 170, 0));
    EXPECT_EQ(implant.GetReferenceColor(), QColor(255, 85, 255));
    EXPECT_NEAR(implant.GetGuidePartHeight(), TPolyObjectVTK::ToSceneUnits(30.0), 1e-9);
    // Codes outside the table and missing parts are never visible; the sleeve code asks
    // the guide part, not the sleeve ring.
    for (int code : {38, 40, 41, 44, 45, 46, 47, 49, 0, 100})
        EXPECT_FALSE(implant.IsPartVisible(code)) << code;
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartImplant));
    // Showing a part without a description builds nothing.
    implant.SetPartVisible(1, TImplant::kPartSecondaryAbutment);
    EXPECT_EQ(implant.GetSecondaryAbutmentVTK(), nullptr);
    implant.SetName(QStringLiteral("Implant3"));
    EXPECT_EQ(implant.GetStdName(), "Implant3");
}

TEST(ImplantTest, TableColorTakesTheBestScoringLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TImplantModelInfo info = CatalogueModel("Maker", "Line", "4.1x10mm");
    const QColor fallback(1, 2, 3);
    struct Case {
        const char *table;
        QColor expected;
    } cases[] = {
        // Two full matches: the first wins.
        {"Maker;Line;4.1x10mm;4.1;10,20,30;\nMaker;Line;4.1x10mm;4.1;40,50,60;\n", QColor(10, 20, 30)},
        // A full match beats one with empty model and size (2.5).
        {"Maker;;;4.1;1,1,1;\nMaker;Line;4.1x10mm;4.1-4.3;7,8,9;\n", QColor(7, 8, 9)},
        {"Maker;;;4.1;1,1,1;\n", QColor(1, 1, 1)},
        // Five fields: ignored.
        {"Maker;Line;4.1x10mm;4.1;10,20,30\n", fallback},
        // A mismatching manufacturer scores -1 and is never chosen.
        {"Other;Line;4.1x10mm;4.1;10,20,30;\n", fallback},
        // A wrong diameter loses as well.
        {"Maker;Line;4.1x10mm;3.5;10,20,30;\n", fallback},
        {"", fallback},
    };
    int index = 0;
    for (const Case &c : cases) {
        const QString table = WriteTableText(folder.filePath(QStringLiteral("t%1.txt").arg(index++)),
                                        QString::fromLatin1(c.table));
        EXPECT_EQ(TImplant::LookUpTableColor(table, info, fallback), c.expected) << c.table;
    }
    EXPECT_EQ(TImplant::LookUpTableColor(folder.filePath(QStringLiteral("missing.txt")), info, fallback), fallback);
}

TEST(ImplantTest, LabelForCustomAndCatalogueImplants)
{
    TImplant implant;
    implant.SetName(QStringLiteral("Implant1"));
    TImplantModelInfo info;
    implant.GetModelInfo(info);
    info.DIAMETER = 3.5;
    info.LENGTH = 10;
    info.IMPLANT_ORIGINAL_NAME = "3.5x10mm";
    implant.SetModelInfo(info);
    EXPECT_EQ(implant.GetLabel(), QStringLiteral("Implant1 : ") + QChar(0x00F8) + QStringLiteral("  4 mm x 10.0 mm"));
    QTemporaryDir folder;
    implant.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("m.stl"))));
    EXPECT_EQ(implant.GetLabel(), QStringLiteral("Implant1 : ") + QChar(0x00F8) + QStringLiteral("3.5x10mm"));
    double diameter = 0, length = 0;
    EXPECT_TRUE(TImplant::ParseModelDiameterLength("4.1x11.5mm", diameter, length));
    EXPECT_DOUBLE_EQ(diameter, 4.1);
    EXPECT_DOUBLE_EQ(length, 11.5);
    EXPECT_FALSE(TImplant::ParseModelDiameterLength("custom", diameter, length));
    // Catalogue size texts carry words, units and decimal commas.
    struct Case {
        const char *text;
        bool sized;
        double diameter, length;
    };
    for (const Case &c : {Case{"4.1 x 10 mm", true, 4.1, 10}, Case{"3,75x11,5mm", true, 3.75, 11.5},
                          Case{"4.1-10", true, 4.1, 10}, Case{"Sample Tapered 4.1 x 10", true, 4.1, 10},
                          Case{"12", false, 0, 0}}) {
        EXPECT_EQ(TImplant::ParseModelDiameterLength(c.text, diameter, length), c.sized) << c.text;
        EXPECT_DOUBLE_EQ(diameter, c.diameter) << c.text;
        EXPECT_DOUBLE_EQ(length, c.length) << c.text;
    }
}

TEST(ImplantTest, MountedPartsFollowTheirDescriptionsAndCodes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TImplant implant;
    TPartModelInfo part;
    part.FILE_NAME = WritePartBox(folder.filePath(QStringLiteral("scan.stl"))).toStdString();
    part.NAME = "Scan";
    part.GUID = "g-1";
    part.COLOR = 0x102030;
    part.CONNECTION_HEIGHT = 1.5;
    implant.SetScanAbutment(&part);
    ASSERT_NE(implant.GetPrimaryScanAbutmentVTK(), nullptr);
    EXPECT_EQ(implant.GetScanAbutmentColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartScanAbutment));
    TPartModelInfo copy;
    implant.GetScanAbutmentInfo(copy);
    EXPECT_EQ(copy.GUID, "g-1");
    EXPECT_DOUBLE_EQ(copy.CONNECTION_HEIGHT, 1.5);

    // Hidden, then shown again; removed, then rebuilt from its record when shown.
    implant.SetPartVisible(0, TImplant::kPartScanAbutment);
    EXPECT_FALSE(implant.IsPartVisible(TImplant::kPartScanAbutment));
    implant.RemoveScanAbutment();
    EXPECT_EQ(implant.GetPrimaryScanAbutmentVTK(), nullptr);
    implant.SetPartVisible(1, TImplant::kPartScanAbutment);
    ASSERT_NE(implant.GetPrimaryScanAbutmentVTK(), nullptr);
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartScanAbutment));
    EXPECT_TRUE(implant.OwnsPolyData(implant.GetPrimaryScanAbutmentVTK()->GetPolyData()));

    // Another implant takes the visibility of every part.
    TImplant other;
    other.SetScanAbutment(&part);
    other.SetPartVisible(0, TImplant::kPartScanAbutment);
    implant.CopyVisibility(other);
    EXPECT_FALSE(implant.IsPartVisible(TImplant::kPartScanAbutment));

    // An empty description removes the part and its record.
    TPartModelInfo empty;
    implant.SetScanAbutment(&empty);
    EXPECT_EQ(implant.GetPrimaryScanAbutmentVTK(), nullptr);
    implant.GetScanAbutmentInfo(copy);
    EXPECT_TRUE(copy.GUID.empty());
    EXPECT_DOUBLE_EQ(copy.CONNECTION_HEIGHT, 0);
    implant.SetScanAbutment(nullptr);
    EXPECT_EQ(implant.GetPrimaryScanAbutmentVTK(), nullptr);
}

TEST(ImplantTest, ModelZoneAndPartsFromInitAndTheirVisibility)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TImplant implant;
    // Without a model the up direction is a critical box and no change.
    double up[3] = {7, 7, 7};
    implant.GetUpDirection(up);
    EXPECT_EQ(up[0], 7);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("tHandle is NULL in GetUpDirection.")));

    TImplantModelInfo info;
    info.GUID = "implant-1";
    info.IMPLANT_CONECTOR_HEIGHT = 0.5;
    implant.SetModelInfo(info);
    implant.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("implant.stl"))));
    TPartModelInfo part;
    part.FILE_NAME = WritePartBox(folder.filePath(QStringLiteral("part.stl"))).toStdString();
    part.GUID = "p";
    implant.SetAbutmentInfo(part);

    const double point[3] = {10, 20, 30}, axis[3] = {0, 0, -1}, viewUp[3] = {1, 0, 0};
    implant.InitVtkHandle(point, axis, viewUp);
    TImplantVTK *model = implant.GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(implant.GetAbutmentVTK(), nullptr);
    // The model centre sits half a model length less the connector along the axis.
    const double length = model->GetLength();
    double centre[3];
    model->GetPosition(centre);
    EXPECT_NEAR(centre[0], 10, 1e-6);
    EXPECT_NEAR(centre[2], 30 - (length / 2 - 0.5), 1e-6);

    // The zone is built around the model and sits back along the axis by (z + L) / 2.
    TPolyObjectVTK *zone = implant.GetSecurityZoneVTK();
    ASSERT_NE(zone, nullptr);
    double zonePosition[3];
    zone->GetPosition(zonePosition);
    EXPECT_NEAR(zonePosition[2], centre[2] + (1.5 + length) / 2, 1e-6);
    EXPECT_EQ(implant.GetPartOfActor(model->GetActor()), 1);
    EXPECT_EQ(implant.GetPartOfActor(zone->GetActor()), 6);
    EXPECT_EQ(implant.GetPartOfActor(implant.GetAbutmentVTK()->GetActor()), 3);
    implant.SetSecondaryScanAbutment(&part);
    ASSERT_NE(implant.GetSecondaryScanAbutmentVTK(), nullptr);
    EXPECT_EQ(implant.GetPartOfActor(implant.GetSecondaryScanAbutmentVTK()->GetActor()), 0);

    // Pointing down already: the second direction is negated instead.
    double second[3] = {1, 2, 3};
    implant.GetUpDirection(up, second);
    EXPECT_NEAR(up[2], -1, 1e-9);
    EXPECT_EQ(second[0], -1);

    // Hiding hides sleeve, zone and parts; showing brings back model, abutment and zone.
    implant.SetSleeveParameters(TSleeveInfo());
    implant.SetSleeveVisible(1);
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartSleeve));
    // Ring and drill guide sit at the sleeve offset from the entry, less the connector.
    double entryNow[3], beyondNow[3], guidePosition[3];
    model->GetAxisPoints(entryNow, beyondNow);
    implant.GetDrillGuideVTK()->GetPosition(guidePosition);
    EXPECT_NEAR(guidePosition[2], entryNow[2] - (implant.GetSleeveOffset() - 0.5), 1e-6);
    implant.SetVisible(0);
    EXPECT_FALSE(implant.IsPartVisible(TImplant::kPartSleeve));
    EXPECT_FALSE(zone->IsVisible());
    EXPECT_FALSE(implant.IsPartVisible(TImplant::kPartSecondaryScanAbutment));
    implant.SetVisible(1);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_TRUE(zone->IsVisible());
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartAbutment));
    EXPECT_FALSE(implant.IsPartVisible(TImplant::kPartSleeve));
    EXPECT_FALSE(implant.IsPartVisible(TImplant::kPartSecondaryScanAbutment));

    // The same catalogue model changes nothing; another keeps the model's entry.
    EXPECT_FALSE(implant.UpdateVtkHandle(nullptr));
    EXPECT_TRUE(implant.UpdateVtkHandle(&info));
    EXPECT_EQ(implant.GetModel(), model);
    double entry[3], beyond[3];
    model->GetAxisPoints(entry, beyond);
    TImplantModelInfo other = info;
    other.GUID = "implant-2";
    other.NAME = "Other";
    // Only the plain file name counts: the copy lies in the temporary folder.
    other.FILE_NAME = "../../elsewhere/implant-test-other.stl";
    const QString copies = ViewerDataFolder() + QStringLiteral("tmp/decs/");
    ASSERT_TRUE(QDir().mkpath(copies));
    WritePartBox(copies + QStringLiteral("implant-test-other.stl"), 5);
    other.COLOR = 0x00FF00;
    EXPECT_TRUE(implant.UpdateVtkHandle(&other));
    EXPECT_EQ(implant.GetName(), QStringLiteral("Other"));
    EXPECT_EQ(implant.GetModelFileName(), ViewerDataFolder() + QStringLiteral("tmp/decs/implant-test-other.stl"));
    double newEntry[3];
    implant.GetModel()->GetAxisPoints(newEntry, beyond);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(newEntry[i], entry[i], 1e-6) << i;
    EXPECT_GT(implant.GetModel()->GetLength(), length);
    QFile::remove(copies + QStringLiteral("implant-test-other.stl"));
}

TEST(ImplantTest, UndoRestoresPoseModelAndShownPartsAndTheReferenceColourIsOnlyShown)
{
    ModalBoxRecorder recorder; // the fallback sleeve's warning
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TImplant implant;
    EXPECT_EQ(implant.SaveUndoState(), -1) << "no snapshot without a model";
    const QString first = WritePartBox(folder.filePath(QStringLiteral("a.stl")), 3);
    const QString second = WritePartBox(folder.filePath(QStringLiteral("b.stl")), 6);
    implant.SetModelFile(first);
    TPartModelInfo abutment;
    abutment.FILE_NAME = WritePartBox(folder.filePath(QStringLiteral("abutment.stl")), 2).toStdString();
    abutment.GUID = "ab";
    abutment.ANGLE = 15;
    implant.SetAbutmentInfo(abutment);
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    implant.InitVtkHandle(point, axis, viewUp);
    implant.SetSleeveParameters(TSleeveInfo());
    implant.SetSleeveVisible(1);
    ASSERT_NE(implant.GetAbutmentVTK(), nullptr);
    double before[3];
    implant.GetModel()->GetPosition(before);
    const int slot = implant.SaveUndoState();
    ASSERT_GE(slot, 0);

    const double direction[3] = {0, 0, 1};
    implant.MoveAlong(direction, 2);
    implant.SetPartVisible(0, TImplant::kPartSleeve);
    implant.SetPartVisible(0, TImplant::kPartAbutment);
    implant.SetAbutmentAngle(30);
    implant.SetModelFile(second);
    double moved[3];
    implant.GetModel()->GetPosition(moved);
    EXPECT_GT(std::fabs(moved[2] - before[2]), 1.0);

    ASSERT_EQ(implant.RestoreUndoState(slot), 1);
    double after[3];
    implant.GetModel()->GetPosition(after);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after[i], before[i], 1e-9) << i;
    EXPECT_EQ(implant.GetModelFileName(), first);
    EXPECT_DOUBLE_EQ(implant.GetAbutmentAngle(), 15);
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartSleeve));
    EXPECT_TRUE(implant.IsPartVisible(TImplant::kPartAbutment));
    ASSERT_NE(implant.GetDrillGuideVTK(), nullptr);

    // The reference colour shows; clearing the flag brings the own colour back.
    const QColor own(12, 34, 56);
    implant.SetColor(own);
    implant.SetReferenceImplant(1);
    EXPECT_EQ(implant.GetModel()->GetColor(), implant.GetReferenceColor());
    EXPECT_EQ(implant.GetOwnColor(), own);
    implant.SetReferenceImplant(0);
    EXPECT_EQ(implant.GetModel()->GetColor(), own);
}

TEST(ImplantTest, CollisionKindsTheirMessagesOnceAndDrillLengthChoice)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString model = WritePartBox(folder.filePath(QStringLiteral("m.stl")), 10);
    const double axis[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    auto place = [&](TImplant &implant, double x) {
        implant.SetModelFile(model);
        const double point[3] = {x, 0, 0};
        implant.InitVtkHandle(point, axis, viewUp);
    };
    struct Case {
        double apart;      // distance of the second implant along x
        int bits;          // collision bits both get
        const char *text;  // the message of a first collision
    };
    // Boxes 2 wide: they overlap below 2; the 1.5 zones touch below 5.
    const Case cases[] = {{1.0, TItem3D::kImplantCollision, "Implant Collision Detected!"},
                          {3.5, TItem3D::kZoneCollision, "Implants are too near!"},
                          {30, 0, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.apart);
        TImplant a, b;
        place(a, 0);
        place(b, c.apart);
        recorder.boxes.clear();
        a.ResetCollisionState(false);
        b.ResetCollisionState(false);
        EXPECT_EQ(a.CheckCollision(&b, true), c.bits ? 1 : 0);
        EXPECT_EQ(a.GetCollisionStatus(), TItem3D::kNoCollision | c.bits);
        EXPECT_EQ(b.GetCollisionStatus(), TItem3D::kNoCollision | c.bits);
        EXPECT_EQ(recorder.boxes.size(), c.text ? 1 : 0);
        if (!c.text)
            continue;
        EXPECT_TRUE(recorder.Contains(QLatin1String(c.text)));
        // After the reset both were in collision: the repeated check is silent.
        a.ResetCollisionState(false);
        b.ResetCollisionState(false);
        EXPECT_EQ(a.CheckCollision(&b, true), 1);
        EXPECT_EQ(recorder.boxes.size(), 1);
    }

    // Drill guides that touch while the models stay apart (zones off by distance).
    TImplant a, b;
    place(a, 0);
    place(b, 12);
    TSleeveInfo wide;
    wide.name = "Wide";
    wide.outerDiameter = 14;
    wide.innerDiameter = 4;
    wide.sleeveLength = 4;
    wide.sleeveHeight = 2;
    for (TImplant *implant : {&a, &b}) {
        implant->SetSleeveInfo(wide, true);
        implant->SetSleeveVisible(1);
    }
    a.ResetCollisionState(false);
    b.ResetCollisionState(false);
    EXPECT_EQ(a.CheckCollision(&b, false), 1);
    EXPECT_EQ(a.GetCollisionStatus(), TItem3D::kNoCollision | TItem3D::kSleeveCollision);
    EXPECT_EQ(b.GetCollisionStatus(), TItem3D::kNoCollision | TItem3D::kSleeveCollision);

    // Drill sizes: non-numbers and lengths not above 0 are skipped; without an anatomy
    // contact the first length is taken, and a chosen length stays unless forced.
    TSleeveInfo drilled = wide;
    drilled.drillSizes = "9;x;;-2;11;13;15";
    a.SetSleeveInfo(drilled, true);
    ASSERT_EQ(a.GetDrillLengths().size(), 4u);
    EXPECT_NEAR(a.GetDrillLengthMM(), 9, 1e-9);
    a.SetDrillLength(TPolyObjectVTK::ToSceneUnits(13), false);
    a.ChooseDrillLength(false);
    EXPECT_NEAR(a.GetDrillLengthMM(), 13, 1e-9);
    // The held description again changes nothing but the drill length's reset.
    const TSleeveInfo held = a.SleeveRecord();
    a.SetSleeveInfo(held, false);
    EXPECT_EQ(a.GetDrillLengthMM(), 0);
}

TEST(ImplantTest, TurnsKeepTheirPivotAndMovesCarryPartsAndStoredPosition)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TImplant implant;
    implant.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("m.stl")), 10));
    TPartModelInfo abutment;
    abutment.FILE_NAME = WritePartBox(folder.filePath(QStringLiteral("a.stl")), 2).toStdString();
    abutment.GUID = "turn-abutment";
    implant.SetAbutmentInfo(abutment);
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    implant.InitVtkHandle(point, axis, viewUp);
    TImplantVTK *model = implant.GetModel();
    ASSERT_NE(model, nullptr);

    // Kind 2 turns about the upper end of the model axis: that end stays, the axis turns.
    double entry[3], beyond[3], turnedEntry[3], a[3], r[3];
    ASSERT_TRUE(implant.GetRotationPivot(entry, TPin::kPivotEntry));
    const double xAxis[3] = {1, 0, 0};
    implant.RotateImplantFi(M_PI / 2, xAxis, TPin::kPivotEntry, false);
    model->GetAxisPoints(turnedEntry, beyond);
    model->GetAxes(a, r);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(turnedEntry[i], entry[i], 1e-6) << i;
    EXPECT_NEAR(std::fabs(a[1]), 1, 1e-6);
    EXPECT_NEAR(a[2], 0, 1e-6);
    // The abutment follows the model's entry.
    double abutmentPosition[3];
    implant.GetAbutmentVTK()->GetPosition(abutmentPosition);
    EXPECT_NEAR(abutmentPosition[2], turnedEntry[2], 1e-6);

    // The pivot form keeps the distance to the pivot: a quarter turn about z.
    const double pivot[3] = {10, 0, 0}, from[3] = {11, 0, 0}, to[3] = {10, 1, 0}, zAxis[3] = {0, 0, 1};
    double before[3], after[3];
    model->GetPosition(before);
    implant.RotateImplant(from, to, zAxis, pivot);
    model->GetPosition(after);
    EXPECT_NEAR(std::hypot(after[0] - 10, after[1]), std::hypot(before[0] - 10, before[1]), 1e-6);
    EXPECT_NEAR(after[2], before[2], 1e-6);

    // A move carries model, parts and the stored position.
    double stored[3], normal[3], up[3], storedAfter[3], partBefore[3], partAfter[3];
    implant.GetStoredAxes(stored, normal, up);
    implant.GetAbutmentVTK()->GetPosition(partBefore);
    const double offset[3] = {1, 2, 3};
    implant.Move(offset);
    model->GetPosition(before);
    implant.GetStoredAxes(storedAfter, normal, up);
    implant.GetAbutmentVTK()->GetPosition(partAfter);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(before[i], after[i] + offset[i], 1e-9) << i;
        EXPECT_NEAR(storedAfter[i], stored[i] + offset[i], 1e-9) << i;
        EXPECT_NEAR(partAfter[i], partBefore[i] + offset[i], 1e-6) << i;
    }

    // Another kind is refused with its message and nothing moves.
    double unused[3] = {0, 0, 0};
    EXPECT_FALSE(implant.GetRotationPivot(unused, 3));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Rotate origin not defined")));

    // Opacity reaches the model but not the abutment.
    implant.SetOpacity(40);
    EXPECT_EQ(model->GetOpacityPercent(), 40);
    EXPECT_EQ(implant.GetAbutmentVTK()->GetOpacityPercent(), 100);
}

TEST(ImplantTest, CentreLineAndTheExportBody)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TImplant implant;
    EXPECT_EQ(implant.GetSTLExportObject(false), nullptr);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("tHandle is NULL in GetSTLExportObject.")));
    TImplantModelInfo info;
    info.IMPLANT_CONECTOR_HEIGHT = 1;
    implant.SetModelInfo(info);
    implant.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("m.stl")), 10));
    const double point[3] = {5, 0, 0}, axis[3] = {0, 0, -1}, viewUp[3] = {1, 0, 0};
    implant.InitVtkHandle(point, axis, viewUp);
    TImplantVTK *model = implant.GetModel();
    ASSERT_NE(model, nullptr);

    // From the top the line starts on the axis at the model's top and runs 30 mm along it.
    double start[3], end[3], entry[3], beyond[3], direction[3];
    implant.GetCenterLine(start, end, 1);
    model->GetAxisPoints(entry, beyond);
    EXPECT_NEAR(start[0], 5, 1e-6);
    EXPECT_NEAR(start[1], 0, 1e-6);
    EXPECT_NEAR(std::sqrt(vtkMath::Distance2BetweenPoints(start, end)), TPolyObjectVTK::ToSceneUnits(30), 1e-6);
    implant.GetCenterlineDirection(direction);
    EXPECT_NEAR(std::fabs(direction[2]), 1, 1e-6);

    // The export body: the model itself, or a cylinder of its radius short of the connector.
    EXPECT_EQ(implant.GetSTLExportObject(true), model);
    TImplantVTK *body = implant.GetSTLExportObject(false);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(implant.GetSTLExportObject(false), body) << "built once";
    EXPECT_NEAR(body->GetLength(), model->GetLength() - TPolyObjectVTK::ToSceneUnits(1), 1e-6);
    EXPECT_NEAR(body->GetRadius(0), model->GetRadius(0), 1e-6);
    double modelPosition[3], bodyPosition[3];
    model->GetPosition(modelPosition);
    body->GetPosition(bodyPosition);
    EXPECT_NEAR(bodyPosition[2], modelPosition[2] + TPolyObjectVTK::ToSceneUnits(1) / 2, 1e-6);
    implant.DeleteSTLExportObject();
}
