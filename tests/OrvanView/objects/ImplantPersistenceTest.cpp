#include "OrvanCAD/meshio/xFileUtils.h"
#include "ImplantBoxes.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "common/CXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <vtkCubeSource.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A name no earlier run left in the shared copies folder.
std::string Unique(const char *stem)
{
    return stem + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

QString Copies()
{
    return ViewerDataFolder() + QStringLiteral("tmp/decs/");
}

QString Text(CXml &document, const QString &key)
{
    std::string text;
    document.GetString(key.toLatin1().constData(), text);
    return QString::fromStdString(text);
}

class FixedLibrary : public TImplantLibrary
{
public:
    QString model, abutment;
    QString FindImplantModelCopy(const QString &, const QString &, const QString &) override { return model; }
    QString FindAbutmentCopy(const QString &, const QString &, const QString &) override { return abutment; }
};

} // namespace

TEST(ImplantPersistence, ImplantRecordRestoresPoseRecordsPartsAndMeshesInAFreshImplant)
{
    ModalBoxRecorder recorder; // the fallback sleeve's warning
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir().mkpath(Copies()));
    const std::string modelName = Unique("model-") + ".stl";
    const std::string abutmentGuid = Unique("abutment-");

    TImplant saved;
    saved.SetName(QStringLiteral("Implant 2"));
    TImplantModelInfo info;
    info.NAME = "Implant 2";
    info.MANUFACTURER_NAME = "Maker";
    info.MODEL_NAME = "Line";
    info.IMPLANT_ORIGINAL_NAME = "4.1x10mm";
    info.FILE_NAME = "C:\\catalogue\\" + modelName;
    info.GUID = "g-1";
    info.DIAMETER = 4.1;
    info.LENGTH = 10;
    info.IMPLANT_CONECTOR_HEIGHT = 0.5;
    info.COLOR = 0x336699;
    saved.SetModelInfo(info);
    saved.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("model.stl")), 10));
    TPartModelInfo abutment;
    abutment.MANUFACTURER_NAME = "Maker";
    abutment.NAME = "Straight";
    abutment.FILE_NAME = "catalogue/straight.stl";
    abutment.GUID = abutmentGuid;
    abutment.COLOR = 0x112233;
    abutment.ANGLE = 15;
    WritePartBox(Copies() + QString::fromStdString(abutmentGuid), 4);
    saved.SetAbutmentInfo(abutment);
    saved.SetAbutmentColor(QColor(0x11, 0x22, 0x33));
    saved.SetToothPosition(QStringLiteral("36"));
    saved.SetSameManufacturerList({QStringLiteral("A"), QStringLiteral("B")});
    saved.GetRegistrationMatrix()->SetElement(0, 3, 7.5);
    const double point[3] = {10, 20, 30}, axis[3] = {0, 0.6, -0.8}, viewUp[3] = {1, 0, 0};
    saved.InitVtkHandle(point, axis, viewUp);
    saved.Rotate(30, 0);
    TSleeveInfo sleeve;
    sleeve.name = "Sleeve";
    sleeve.outerDiameter = 5;
    sleeve.innerDiameter = 4;
    sleeve.sleeveLength = 5;
    sleeve.sleeveHeight = 5;
    sleeve.previousSleeveHeight = 4;
    saved.SetSleeveInfo(sleeve, true);
    // The drill length places the sleeve: its distance from the implant follows.
    saved.SetDrillLength(42.5, false);
    const float distance = saved.SleeveRecord().sleeveHeight;
    EXPECT_NEAR(distance, TPolyObjectVTK::ToMillimetres(42.5) - 10 - 5, 1e-4);

    CXml document;
    const QString prefix = QStringLiteral("COLLECTION_3D::OBJECT_0::");
    saved.SaveToXml(document, prefix);
    EXPECT_EQ(Text(document, prefix + QStringLiteral("SLEEVE_INFO::SLEEVE_ORIGINAL_DISTANCE_FROM_IMPLANT")),
              QStringLiteral("4.00"));
    EXPECT_EQ(Text(document, prefix + QStringLiteral("SLEEVE_INFO::SLEEVE_DISTANCE_FROM_IMPLANT_OFFSET")),
              QString::number(distance - 4.0, 'f', 2));
    EXPECT_TRUE(document.TagExists(prefix + QStringLiteral("IMPLANT::STLFile::FileStream")));
    EXPECT_TRUE(document.TagExists(prefix + QStringLiteral("ABUTMENT::STLFile::FileStream")));
    EXPECT_FALSE(document.TagExists(prefix + QStringLiteral("SCAN_ABUTMENT::STLFile")));
    // The catalogue is gone: the part comes back from the project alone.
    ASSERT_TRUE(QFile::remove(Copies() + QString::fromStdString(abutmentGuid)));

    const QString firstCopy = Copies() + QString::fromStdString(modelName);
    for (const QString &expectedCopy : {firstCopy, firstCopy + QLatin1Char('N')}) {
        TImplant loaded;
        loaded.LoadFromXml(document, prefix);
        ASSERT_FALSE(loaded.IsDeleted());
        ASSERT_NE(loaded.GetModel(), nullptr);
        EXPECT_EQ(loaded.GetModelFileName(), expectedCopy);
        EXPECT_TRUE(QFile::exists(expectedCopy));
        double a[3], b[3], c[3], d[3], e[3], f[3];
        saved.GetModel()->GetPosition(a);
        loaded.GetModel()->GetPosition(b);
        saved.GetDirections(c, d, e);
        loaded.GetDirections(f, e, e);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a[i], b[i], 1e-9) << i;
            EXPECT_NEAR(c[i], f[i], 1e-9) << i;
        }
        EXPECT_NEAR(loaded.GetRotationAngle(), saved.GetRotationAngle(), 1e-9);
        TImplantModelInfo back;
        loaded.GetModelInfo(back);
        EXPECT_EQ(back.MANUFACTURER_NAME, "Maker");
        EXPECT_EQ(back.IMPLANT_ORIGINAL_NAME, "4.1x10mm");
        EXPECT_EQ(back.COLOR, 0x336699);
        ASSERT_NE(loaded.GetAbutmentVTK(), nullptr);
        EXPECT_EQ(loaded.GetAbutmentDecipheredPath(), Copies() + QString::fromStdString(abutmentGuid));
        EXPECT_TRUE(QFile::exists(loaded.GetAbutmentDecipheredPath()));
        EXPECT_DOUBLE_EQ(loaded.GetAbutmentAngle(), 15);
        EXPECT_EQ(loaded.GetAbutmentColor(), QColor(0x11, 0x22, 0x33));
        EXPECT_EQ(loaded.GetToothPosition(), QStringLiteral("36"));
        EXPECT_EQ(loaded.GetSameManufacturerList(), saved.GetSameManufacturerList());
        EXPECT_DOUBLE_EQ(loaded.GetDrillLength(), 42.5);
        EXPECT_DOUBLE_EQ(loaded.GetRegistrationMatrix()->GetElement(0, 3), 7.5);
        EXPECT_EQ(loaded.SleeveRecord().name, QByteArray("Sleeve"));
        EXPECT_FLOAT_EQ(loaded.SleeveRecord().previousSleeveHeight, 4);
        EXPECT_FLOAT_EQ(loaded.SleeveRecord().sleeveHeight, distance);
    }
    for (const QString &copy : {firstCopy, firstCopy + QLatin1Char('N'), saved.GetAbutmentDecipheredPath()})
        QFile::remove(copy);
}

TEST(ImplantPersistence, CraftedRecordsLoadWhatIsSoundAndWriteNothingOutsideTheCopies)
{
    ModalBoxRecorder recorder;
    ASSERT_TRUE(QDir().mkpath(Copies()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString mesh = WritePartBox(folder.filePath(QStringLiteral("m.stl")), 3);
    const std::string escape = Unique("escape-");
    const QString P = QStringLiteral("O::");
    CXml document;
    const double origin[3] = {1, 2, 3};
    document.SetDoubleArray("O::ORIGIN", origin, 3);
    document.SetInt("O::OBJECT_TYPE", kImplantObject);
    // The model's file name climbs out; the part's GUID too.
    document.SetString("O::IMPLANT::FILE_NAME", ("../../" + escape + ".stl").c_str());
    document.SetFileData(QStringLiteral("O::IMPLANT::STLFile"), mesh);
    document.SetString("O::ABUTMENT::FILE_NAME", "a.stl");
    document.SetString("O::ABUTMENT::GUID", ("../" + escape).c_str());
    document.SetFileData(QStringLiteral("O::ABUTMENT::STLFile"), mesh);
    document.SetInt("O::SAME_MANUFACTURER_IMPLANTS_COUNT", 3);
    document.SetString("O::SAME_MANUFACTURER_IMPLANTS_0", "a");
    document.SetString("O::SAME_MANUFACTURER_IMPLANTS_2", "c");
    // A sleeve without its original name is ignored whole.
    document.SetString("O::SLEEVE_INFO::SLEEVE_DEXTERNAL", "9");
    {
        TImplant implant;
        implant.LoadFromXml(document, P);
        EXPECT_FALSE(implant.IsDeleted());
        EXPECT_EQ(implant.GetModelFileName(), Copies() + QString::fromStdString(escape) + QStringLiteral(".stl"));
        TPartModelInfo part;
        implant.GetAbutmentInfo(part);
        EXPECT_TRUE(part.GUID.empty());
        EXPECT_EQ(implant.GetAbutmentVTK(), nullptr);
        EXPECT_EQ(implant.GetSameManufacturerList(), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
        EXPECT_NE(implant.SleeveRecord().outerDiameter, 9.0f);
        QFile::remove(implant.GetModelFileName());
    }
    for (const QString &outside : {ViewerDataFolder() + QString::fromStdString(escape) + QStringLiteral(".stl"),
                                   ViewerDataFolder() + QStringLiteral("tmp/") + QString::fromStdString(escape)})
        EXPECT_FALSE(QFile::exists(outside)) << outside.toStdString();

    // No mesh at all and no maker: deleted, with the box naming the object first.
    CXml bare;
    bare.SetDoubleArray("O::ORIGIN", origin, 3);
    bare.SetString("O::OBJECT_NAME", "Implant 7");
    bare.SetString("O::IMPLANT::FILE_NAME", "x.stl");
    bare.SetInt("O::SAME_MANUFACTURER_IMPLANTS_COUNT", 0);
    {
        TImplant implant;
        implant.SetSameManufacturerList({QStringLiteral("kept")});
        implant.LoadFromXml(bare, P);
        EXPECT_TRUE(implant.IsDeleted());
        EXPECT_TRUE(recorder.Contains(QStringLiteral("Critical error|STL data not found: Implant 7")));
        EXPECT_EQ(implant.GetSameManufacturerList(), QStringList{QStringLiteral("kept")});
    }
    // No ORIGIN: the message, nothing built, and the object stays out of the scene.
    CXml noOrigin;
    noOrigin.SetString("O::OBJECT_NAME", "Implant 8");
    {
        TImplant implant;
        implant.LoadFromXml(noOrigin, P);
        EXPECT_EQ(implant.GetModel(), nullptr);
        EXPECT_TRUE(implant.IsDeleted());
        EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid object data in project file:O::")));
    }
}

TEST(ImplantPersistence, LibraryLookUpsAndPartTakeOver)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FixedLibrary library;
    library.model = WritePartBox(folder.filePath(QStringLiteral("lib-model")), 8);
    library.abutment = folder.filePath(QStringLiteral("lib-abutment-guid"));
    TImplant::SetLibrary(&library);
    CXml document;
    document.SetString("I::MANUFACTURER_NAME", "Maker");
    document.SetString("I::FILE_NAME", "gone.stl");
    document.SetString("A::MANUFACTURER_NAME", "Maker");
    document.SetString("A::GUID", "stale");
    {
        TImplant implant;
        TImplantModelInfo info;
        implant.LoadFromXML(document, QStringLiteral("I::"), info);
        EXPECT_FALSE(implant.IsDeleted());
        EXPECT_EQ(implant.GetModelFileName(), library.model);
        EXPECT_EQ(QString::fromStdString(info.FILE_NAME), library.model);
        TPartModelInfo part;
        implant.LoadPartInfoFromXML(document, QStringLiteral("A::"), part);
        EXPECT_EQ(part.GUID, "lib-abutment-guid");
        // The catalogue has no such part: no GUID, so no copy path.
        library.abutment.clear();
        implant.LoadPartInfoFromXML(document, QStringLiteral("A::"), part);
        EXPECT_TRUE(part.GUID.empty());
        EXPECT_TRUE(TImplant::GetPartDecipheredPath(part).isEmpty());
    }
    TImplant::SetLibrary(nullptr);

    TImplant implant;
    implant.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("m.stl")), 10));
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    implant.InitVtkHandle(point, axis, viewUp);
    TPartModelInfo record;
    record.MANUFACTURER_NAME = "Maker";
    record.FILE_NAME = WritePartBox(folder.filePath(QStringLiteral("ab.stl")), 3).toStdString();
    record.GUID = "ab-1";
    record.COLOR = 0x0000FF;
    EXPECT_TRUE(implant.SetAbutment(&record));
    TImplantVTK *shown = implant.GetAbutmentVTK();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(implant.GetAbutmentColor(), QColor(0, 0, 255));
    EXPECT_TRUE(implant.IsAbutmentVisible());
    // The same GUID while shown changes nothing, not even the colour.
    TPartModelInfo same = record;
    same.COLOR = 0xFF0000;
    EXPECT_TRUE(implant.SetAbutment(&same));
    EXPECT_EQ(implant.GetAbutmentVTK(), shown);
    EXPECT_EQ(implant.GetAbutmentColor(), QColor(0, 0, 255));
    // An empty record clears all but maker and colour.
    TPartModelInfo empty;
    EXPECT_FALSE(implant.SetAbutment(&empty));
    EXPECT_FALSE(implant.IsAbutmentVisible());
    TPartModelInfo left;
    implant.GetAbutmentInfo(left);
    EXPECT_EQ(left.MANUFACTURER_NAME, "Maker");
    EXPECT_EQ(left.COLOR, 0x0000FF);
    EXPECT_TRUE(left.GUID.empty());
    EXPECT_TRUE(implant.GetAbutmentDecipheredPath().isEmpty());
    EXPECT_TRUE(implant.SetModelAnalog(&record));
    EXPECT_NE(implant.GetModelAnalogVTK(), nullptr);
    EXPECT_TRUE(implant.SetModelAnalog(nullptr));
    EXPECT_EQ(implant.GetModelAnalogVTK(), nullptr);
}

TEST(ImplantPersistence, AttachedVolumeTravelsWithTheRecordAndAWrongVolumeIsNotAttached)
{
    ModalBoxRecorder recorder;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TImplant saved;
    saved.SetObjectType(kWaxupToothObject);
    saved.SetName(QString::fromStdString(Unique("guide-")));
    saved.SetImplantKind(1);
    saved.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("guide.stl")), 4));
    const double point[3] = {5, 5, 5};
    saved.InitVtkHandle(point, nullptr, nullptr);
    ASSERT_NE(saved.GetModel(), nullptr);
    TPolyObjectVTK::EditableVolume &v = saved.GetModel()->GetEditableVolume();
    v.volume = vtkSmartPointer<vtkImageData>::New();
    v.volume->SetDimensions(3, 2, 2);
    v.volume->SetSpacing(0.5, 0.5, 0.25);
    v.volume->AllocateScalars(VTK_DOUBLE, 1);
    auto *voxels = static_cast<double *>(v.volume->GetScalarPointer());
    for (int i = 0; i < 12; ++i)
        voxels[i] = i * 1.5 - 4;
    v.offset1 = 0.25;
    v.offset2 = -1.5;
    v.capValue = 3;
    v.smoothingDistance = 0.75;
    v.smoothingOn = 1;
    v.invertedVolume = 1;
    v.volumeTransform = vtkSmartPointer<vtkTransform>::New();
    v.volumeTransform->Translate(1, 2, 3);
    v.volumeToScene = vtkSmartPointer<vtkTransform>::New();
    v.volumeToScene->RotateZ(90);
    v.protectionMask.assign(12, 0.0);
    v.protectionMask[4] = 1;
    v.impressionShapes = {1.5, 2.5, 3.5};
    v.texts = QByteArrayLiteral("label 36");
    CXml document;
    const QString prefix = QStringLiteral("O::");
    saved.SaveToXml(document, prefix);

    TImplant loaded;
    loaded.SetObjectType(kWaxupToothObject);
    loaded.LoadFromXml(document, prefix);
    ASSERT_NE(loaded.GetModel(), nullptr);
    const TPolyObjectVTK::EditableVolume &w = loaded.GetModel()->GetEditableVolume();
    ASSERT_NE(w.volume, nullptr);
    int dims[3];
    w.volume->GetDimensions(dims);
    EXPECT_EQ(dims[0] * 100 + dims[1] * 10 + dims[2], 322);
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(static_cast<double *>(w.volume->GetScalarPointer())[i], voxels[i]) << i;
    EXPECT_DOUBLE_EQ(w.offset1, 0.25);
    EXPECT_DOUBLE_EQ(w.offset2, -1.5);
    EXPECT_DOUBLE_EQ(w.capValue, 3);
    EXPECT_DOUBLE_EQ(w.smoothingDistance, 0.75);
    EXPECT_EQ(w.smoothingOn, 1);
    EXPECT_EQ(w.invertedVolume, 1);
    EXPECT_DOUBLE_EQ(w.volumeTransform->GetMatrix()->GetElement(1, 3), 2);
    EXPECT_NEAR(w.volumeToScene->GetMatrix()->GetElement(0, 1), -1, 1e-12);
    EXPECT_EQ(w.protectionMask, v.protectionMask);
    EXPECT_EQ(w.impressionShapes, v.impressionShapes);
    EXPECT_EQ(w.texts, v.texts);

    // Crafted companions: an image of 100000^3 voxels is refused (no volume attached, the
    // object itself loads); a mask of the wrong size is not taken; a ragged shape block is
    // cut at whole elements.
    CXml crafted;
    saved.SaveToXml(crafted, prefix);
    const int huge[3] = {100000, 100000, 100000};
    crafted.SetIntArray((prefix + QStringLiteral("VOLUME_DATA::DIMENSIONS")).toLatin1().constData(), huge, 3);
    TImplant refused;
    refused.SetObjectType(kWaxupToothObject);
    refused.LoadFromXml(crafted, prefix);
    ASSERT_NE(refused.GetModel(), nullptr);
    EXPECT_FALSE(refused.IsDeleted());
    EXPECT_EQ(refused.GetModel()->GetEditableVolume().volume, nullptr);

    CXml ragged;
    saved.SaveToXml(ragged, prefix);
    ragged.SetData((prefix + QStringLiteral("offfset1_protection_mask")).toLatin1().constData(), "12345678", 8);
    ragged.SetData((prefix + QStringLiteral("impression_shapes")).toLatin1().constData(), "0123456789ab", 12);
    TImplant partly;
    partly.SetObjectType(kWaxupToothObject);
    partly.LoadFromXml(ragged, prefix);
    ASSERT_NE(partly.GetModel(), nullptr);
    EXPECT_NE(partly.GetModel()->GetEditableVolume().volume, nullptr);
    EXPECT_TRUE(partly.GetModel()->GetEditableVolume().protectionMask.empty());
    EXPECT_EQ(partly.GetModel()->GetEditableVolume().impressionShapes.size(), 1u);
}
