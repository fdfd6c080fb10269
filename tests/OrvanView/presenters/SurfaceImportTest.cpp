// Scans brought into the planning window: the meshes of a project folder, the copies kept
// in the output folder, and the registration that moves a scan onto the volume.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/scene/xMarkerVTK.h"
#include "common/CXml.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// A lopsided little model (a box with a ball on one corner), in millimetres.
void WriteScan(const QString &path, double size = 6.0)
{
    vtkNew<vtkCubeSource> box;
    box->SetBounds(0, size, 0, size * 0.7, 0, size * 0.4);
    vtkNew<vtkSphereSource> ball;
    ball->SetCenter(size, size * 0.7, size * 0.4);
    ball->SetRadius(size * 0.3);
    vtkNew<vtkAppendPolyData> both;
    both->AddInputConnection(box->GetOutputPort());
    both->AddInputConnection(ball->GetOutputPort());
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(both->GetOutputPort());
    triangles->Update();
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));
}

class SurfaceImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        items = form->items3D();
        form->projectFolder = dir.path() + QStringLiteral("/project/");
        WriteStringSetting(QStringLiteral("Custom"), QStringLiteral("CP_OUTPUT_FOLDER"), QString());
    }
    void TearDown() override
    {
        WriteStringSetting(QStringLiteral("Custom"), QStringLiteral("CP_OUTPUT_FOLDER"), QString());
        view_test::CloseViewer();
    }
    TImplant *Find(const QString &name) const
    {
        for (int i = 0; i < items->GetCount(); ++i)
            if (items->GetItem(i)->GetName() == name && !items->GetItem(i)->IsDeleted())
                return dynamic_cast<TImplant *>(items->GetItem(i));
        return nullptr;
    }

    ModalBoxRecorder recorder;
    QTemporaryDir dir;
    HeadPhantom phantom{48, 48, 30, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    TItem3DCollection *items = nullptr;
};

TEST_F(SurfaceImportTest, AProjectFolderOfMeshesBecomesHiddenObjectsOfTheirKinds)
{
    WriteIntSetting(QStringLiteral("Implant"), QStringLiteral("Model_Color_R"), 255);
    for (const char *name : {"scan[Upper jaw].stl", "Anatomy model[x].stl", "Waxup-Prosthesis.stl", "other.stl",
                             "bite[Lower jaw_Markers].stl"})
        WriteScan(form->projectFolder + QLatin1String(name));
    form->ImportProjectFolderSTLs();
    const struct {
        const char *name;
        int kind;
    } expected[] = {{"Upper jaw", 33}, {"Anatomy", 29}, {"Waxup-Prosthesis", 30}, {"stl_source", 33},
                    {"Lower jaw_Markers", 33}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        TImplant *object = Find(QLatin1String(e.name));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(TMainForm::SurfaceKind(object), e.kind);
        EXPECT_EQ(object->IsVisible(), 0);
        EXPECT_EQ(object->IsEnabled(), 0);
    }
    EXPECT_EQ(Find(QStringLiteral("Lower jaw_Markers"))->GetColor(), QColor(0, 255, 0));
    EXPECT_EQ(Find(QStringLiteral("Anatomy"))->GetColor().rgb(), QColor(255, 170, 127).rgb());
    EXPECT_FALSE(form->HasUnsavedChanges()); // brought in with the folder: nothing to save
}

TEST_F(SurfaceImportTest, CopiesStayInTheOutputFolderWhateverTheObjectIsNamed)
{
    const QString output = dir.path() + QStringLiteral("/out/put");
    WriteStringSetting(QStringLiteral("Custom"), QStringLiteral("CP_OUTPUT_FOLDER"), output);
    WriteScan(dir.path() + QStringLiteral("/in/scan.stl"));
    TImplant *jaw = form->CreateSurfaceObject(QStringLiteral("Upper jaw"), 33, 33, dir.path() + QStringLiteral("/in/scan.stl"), 0);
    ASSERT_NE(jaw, nullptr);
    EXPECT_TRUE(form->importSTLObject(jaw));
    EXPECT_TRUE(form->importSTLObject(jaw));
    EXPECT_TRUE(QFileInfo::exists(output + QStringLiteral("/[Upper jaw].stl")));
    EXPECT_TRUE(QFileInfo::exists(output + QStringLiteral("/_[Upper jaw].stl")));

    jaw->SetName(QStringLiteral("../../escape/..\\x"));
    EXPECT_TRUE(form->importSTLObject(jaw));
    EXPECT_EQ(QDir(output).entryList({QStringLiteral("*.stl")}, QDir::Files).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/escape")));
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("put")});

    // The partner output style keeps a picture of the object beside its copy.
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("PartnerOutputStyle"), 1);
    jaw->SetName(QStringLiteral("Bite"));
    EXPECT_TRUE(form->importSTLObject(jaw));
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("PartnerOutputStyle"), 0);
    EXPECT_TRUE(QFileInfo::exists(output + QStringLiteral("/[Bite].stl")));
    EXPECT_FALSE(QImage(output + QStringLiteral("/[Bite].png")).isNull());

    // Without a setting the copies go to the project folder.
    WriteStringSetting(QStringLiteral("Custom"), QStringLiteral("CP_OUTPUT_FOLDER"), QString());
    jaw->SetName(QStringLiteral("Lower jaw"));
    EXPECT_TRUE(form->importSTLObject(jaw));
    EXPECT_TRUE(QFileInfo::exists(form->projectFolder + QStringLiteral("[Lower jaw].stl")));
}

TEST_F(SurfaceImportTest, StandardModelsAreShownHiddenAndDeletedByType)
{
    WriteScan(dir.path() + QStringLiteral("/in/anatomy.stl"));
    TImplant *anatomy = form->CreateSurfaceObject(QString(), 29, 33, dir.path() + QStringLiteral("/in/anatomy.stl"), 0);
    ASSERT_NE(anatomy, nullptr);
    EXPECT_EQ(anatomy->GetName(), QStringLiteral("Anatomy"));
    EXPECT_EQ(form->SetImplantSTLModelVisibility(0, 29, QString()), nullptr);
    EXPECT_EQ(anatomy->IsVisible(), 0);
    EXPECT_EQ(form->SetImplantSTLModelVisibility(1, 29, QString()), nullptr); // shown, not created
    EXPECT_EQ(anatomy->IsVisible(), 1);
    form->SetImplantSTLModelVisibility(-1, 29, QString());
    EXPECT_TRUE(anatomy->IsDeleted());
    // An empty or unreadable file makes no object.
    WriteScan(dir.path() + QStringLiteral("/in/ok.stl"));
    QFile broken(dir.path() + QStringLiteral("/in/broken.stl"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(84, '\0') + "trailing");
    broken.close();
    EXPECT_EQ(form->CreateSurfaceObject(QStringLiteral("x"), 33, 33, broken.fileName(), 0), nullptr);
}

// The pose of a registered scan as the matrix from its saved pose.
vtkSmartPointer<vtkMatrix4x4> Carry(TImplant *object, vtkMatrix4x4 *saved)
{
    auto carry = vtkSmartPointer<vtkMatrix4x4>::New();
    vtkNew<vtkMatrix4x4> inverse;
    vtkMatrix4x4::Invert(saved, inverse);
    vtkMatrix4x4::Multiply4x4(object->GetModel()->GetActor()->GetMatrix(), inverse, carry);
    return carry;
}

TEST_F(SurfaceImportTest, PointPairsMoveTheScanOntoTheVolumeAndBestFitIsUndone)
{
    WriteScan(dir.path() + QStringLiteral("/in/scan.stl"), 12.0);
    TImplant *scan = form->CreateSurfaceObject(QStringLiteral("Upper jaw"), 33, 33, dir.path() + QStringLiteral("/in/scan.stl"), 1);
    ASSERT_NE(scan, nullptr);
    layout->SetRegistrationResult(scan);
    vtkNew<vtkMatrix4x4> saved;
    saved->DeepCopy(scan->GetModel()->GetActor()->GetMatrix());

    // Three points on the scan where it stands, and where they lie on the volume.
    vtkNew<vtkTransform> truth;
    truth->Translate(20, 25, 12);
    truth->RotateWXYZ(30, 0.3, 0.2, 0.9);
    const double onScan[3][3] = {{0, 0, 0}, {24, 0, 0}, {24, 16.8, 9.6}};
    layout->MatchByRegistrationPoints(); // no pairs yet
    EXPECT_FALSE(layout->IsBestFitEnabled());
    for (const auto &p : onScan) {
        double world[3];
        double local[4] = {p[0], p[1], p[2], 1}, placed[4];
        saved->MultiplyPoint(local, placed);
        layout->AddRegistrationPoint(placed, true, nullptr);
        truth->TransformPoint(placed, world);
        layout->AddRegistrationPoint(world, false, nullptr);
    }
    ASSERT_EQ(layout->GetRegistrationPointCount(true), 3);
    EXPECT_EQ(layout->GetRegistrationMarker(1, false)->GetText(), QStringLiteral("2"));
    // Moved away first: the match starts from the saved pose all the same.
    vtkNew<vtkTransform> nudge;
    nudge->Translate(3, -2, 1);
    scan->ApplyTransform(nudge->GetMatrix());
    layout->MatchByRegistrationPoints();
    EXPECT_TRUE(layout->IsBestFitEnabled());
    const double spacing = 0.5;
    auto carry = Carry(scan, saved);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(carry->GetElement(i, j) * spacing, truth->GetMatrix()->GetElement(i, j) * spacing, 1e-6);
    EXPECT_EQ(form->UndoStepCount(), 6); // the six markers; the point match records none

    vtkNew<vtkMatrix4x4> beforeFit;
    beforeFit->DeepCopy(scan->GetModel()->GetActor()->GetMatrix());
    layout->MatchBestFit(0); // a radius of 0 does nothing
    EXPECT_EQ(form->UndoStepCount(), 6);
    layout->MatchBestFit(15);
    ASSERT_EQ(form->UndoStepCount(), 7);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Best Fit"));
    form->Undo();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(scan->GetModel()->GetActor()->GetMatrix()->GetElement(i, j), beforeFit->GetElement(i, j), 1e-6);
}

TEST_F(SurfaceImportTest, VolumePointsGoIntoTheScansFileCoordinates)
{
    layout->GetSTLOffset()[0] = 1;
    layout->GetSTLOffset()[1] = 2;
    layout->GetSTLOffset()[2] = 3;
    const double in[3] = {2, 2, 2};
    double out[3];
    layout->ToSTLCoordinates(in, out);
    EXPECT_NEAR(out[0], 2, 1e-12);
    EXPECT_NEAR(out[1], 0, 1e-12);
    EXPECT_NEAR(out[2], -2, 1e-12);
}

TEST_F(SurfaceImportTest, ReportTabsAreNumberedFromZero)
{
    CXml document;
    TMainForm::ReportExport record;
    record.document = &document;
    form->AddReportTab(record, QStringLiteral("MPR"));
    int count = -1;
    ASSERT_EQ(document.GetInt("TAB_COUNT", count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(record.imageKey, QStringLiteral("TAB_0::IMAGES::"));
    EXPECT_EQ(record.objectKey, QStringLiteral("TAB_0::OBJECTS::"));
    form->AddReportTab(record, QStringLiteral("PANORAMIC"));
    ASSERT_EQ(document.GetInt("TAB_COUNT", count), 0);
    EXPECT_EQ(count, 2);
    QString type;
    ASSERT_EQ(document.GetString("TAB_1::TAB_TYPE", type), 0);
    EXPECT_EQ(type, QStringLiteral("PANORAMIC"));
    int images = -1;
    ASSERT_EQ(document.GetInt("TAB_1::IMAGES::IMAGE_COUNT", images), 0);
    EXPECT_EQ(images, 0);
}

} // namespace

namespace {

// A double-scan study: three beads of about 1 mm radius in the phantom's air.
class DoubleScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const int beads[3][3] = {{6, 6, 4}, {40, 8, 5}, {10, 40, 24}};
        for (const auto &b : beads)
            for (int z = b[2] - 2; z <= b[2] + 2; ++z)
                for (int y = b[1] - 2; y <= b[1] + 2; ++y)
                    for (int x = b[0] - 2; x <= b[0] + 2; ++x)
                        if ((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) + (z - b[2]) * (z - b[2]) <= 4)
                            phantom.voxels[std::size_t(x + phantom.nx * (y + phantom.ny * z))] = 8000;
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        form->projectFolder = dir.path() + QStringLiteral("/study/");
    }
    void TearDown() override { view_test::CloseViewer(); }

    ModalBoxRecorder recorder;
    QTemporaryDir dir;
    HeadPhantom phantom{48, 48, 30, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
};

TEST_F(DoubleScanTest, TheMarkersAreFoundOncePerStudy)
{
    TLayoutManager *layout = form->layoutManager();
    layout->SetLayoutType(35, 1, true);
    EXPECT_TRUE(layout->AreDoubleScanMarkersDetected());
    const QString file = form->projectFolder + QStringLiteral("double_scan.markers");
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Detected Markers: 3. ") + file));
    QFile markers(file);
    ASSERT_TRUE(markers.open(QIODevice::ReadOnly));
    EXPECT_EQ(markers.readLine().trimmed(), QByteArray("3"));
    CXml origin;
    ASSERT_EQ(origin.LoadFromFile(file + QStringLiteral(".xml")), 0);
    EXPECT_TRUE(origin.TagExists("DOUBLE_SCAN"));
    recorder.boxes.clear();
    layout->SetLayoutType(29, 1, true);
    layout->SetLayoutType(35, 1, true);
    EXPECT_FALSE(recorder.Contains(QStringLiteral("Detected Markers")));
}

} // namespace
