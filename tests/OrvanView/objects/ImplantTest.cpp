#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

namespace {

QString WriteTableText(const QString &path, const QString &text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&file) << text;
    return path;
}

QString WritePartBox(const QString &path)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(-1, 1, -1, 1, 0, 3);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    EXPECT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));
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
