#include "OrvanCAD/meshexchange/xMeshBytes.h"
#include "OrvanCAD/meshexchange/xMeshFileExchange.h"

#include "OrvanCAD/core/xCADColors.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xOBJReader.h"
#include "OrvanCAD/meshio/xOFFReader.h"
#include "OrvanCAD/meshio/xPLYReader.h"
#include "OrvanCAD/meshio/xX3DContainer.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QImage>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QByteArray bytes;
    xFileUtils::ReadWholeFile(path, bytes);
    return bytes;
}

// Two triangles over four points, shifted by offset along x.
vtkSmartPointer<vtkPolyData> Square(double offset = 0)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (const auto &p : {std::array<double, 3>{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        points->InsertNextPoint(p[0] + offset, p[1], p[2]);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
    polys->InsertNextCell(3, a);
    polys->InsertNextCell(3, b);
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

QByteArray StlBytes(double offset)
{
    QByteArray bytes;
    xFileUtils::SaveBinarySTLToStreamData(bytes, Square(offset));
    return bytes;
}

const char *kColouredObj = "v 5 0 0 255 0 0\nv 6 0 0 255 0 0\nv 6 1 0 255 0 0\nf 1 2 3\n";

const char *kTexturedPly = "ply\nformat ascii 1.0\ncomment TextureFile pictures/skin.png\nelement vertex 3\n"
                           "property float x\nproperty float y\nproperty float z\nproperty float u\nproperty float v\n"
                           "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                           "0 0 0 0 0\n1 0 0 1 0\n0 1 0 0 1\n3 0 1 2\n";

class xMeshFileExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("pictures");
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(dir.filePath("pictures/skin.png")));
    }
    QString Path(const char *name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(xMeshFileExchangeTest, ImportNamesAfterTheFirstFileAndColoursTheUncolouredParts)
{
    WriteFile(Path("lower jaw.scan.STL"), StlBytes(0));
    WriteFile(Path("crown.obj"), kColouredObj);
    WriteFile(Path("notes.xyz"), "v 0 0 0\n");
    WriteFile(Path("broken.off"), "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n");

    auto output = vtkSmartPointer<vtkPolyData>::New();
    auto texture = vtkSmartPointer<vtkImageData>::New();
    xMeshReadResult result;
    const unsigned type = 7;
    ReadMeshFiles({Path("lower jaw.scan.STL"), Path("notes.xyz"), Path("crown.obj"), Path("broken.off")}, result,
                  texture, type, output);
    EXPECT_EQ(result.Name, "lower jaw.scan");
    EXPECT_TRUE(result.HasColors);
    ASSERT_EQ(result.Failures.size(), 2);
    EXPECT_TRUE(result.Failures[0].startsWith("notes.xyz: "));
    EXPECT_TRUE(result.Failures[1].startsWith("broken.off: "));
    EXPECT_EQ(output->GetNumberOfPolys(), 3);
    EXPECT_EQ(output->GetPointData()->GetNumberOfArrays(), 1);
    vtkDataArray *colors = output->GetPointData()->GetArray("Colors");
    ASSERT_TRUE(colors);
    const xColorRGBA typeColor = GetObjectTypeColor(int(type), 1.0f);
    for (vtkIdType i = 0; i < output->GetNumberOfPoints(); ++i) {
        const double x = output->GetPoint(i)[0];
        if (x >= 5) // the OBJ keeps its own red
            EXPECT_EQ(colors->GetComponent(i, 0), 255) << i;
        else
            EXPECT_EQ(colors->GetComponent(i, 1), ColorChannelToByteG(typeColor)) << i;
    }
}

TEST_F(xMeshFileExchangeTest, ATexturedFileAloneKeepsItsTexture)
{
    WriteFile(Path("skin.ply"), kTexturedPly);
    WriteFile(Path("base.stl"), StlBytes(3));
    for (const bool alone : {true, false}) {
        auto output = vtkSmartPointer<vtkPolyData>::New();
        auto texture = vtkSmartPointer<vtkImageData>::New();
        xMeshReadResult result;
        QStringList files{Path("skin.ply")};
        if (!alone)
            files << Path("base.stl");
        ReadMeshFiles(files, result, texture, 0, output);
        EXPECT_TRUE(result.Failures.isEmpty());
        EXPECT_EQ(output->GetPointData()->GetArray("TextureCoordinates2D") != nullptr, alone);
        EXPECT_EQ(texture->GetDimensions()[0], 4); // the picture beside the file was loaded
    }

    // A texture name that leaves the file's folder is not followed.
    EXPECT_TRUE(TexturePathInFolder(dir.path(), "../elsewhere.png").isEmpty());
    EXPECT_TRUE(TexturePathInFolder(dir.path(), "/etc/picture.png").isEmpty());
    EXPECT_EQ(TexturePathInFolder(dir.path(), "pictures/skin.png"), Path("pictures/skin.png"));
}

TEST_F(xMeshFileExchangeTest, TexturedObjThroughTheHalfEdgeReader)
{
    WriteFile(Path("skin.mtl"), "newmtl skin\nmap_Kd pictures/skin.png\n");
    WriteFile(Path("skin.obj"), "mtllib skin.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                "usemtl skin\nf 1/1 2/2 3/3\n");
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    auto texture = vtkSmartPointer<vtkImageData>::New();
    ASSERT_TRUE(ImportTexturedObj(Path("skin.obj"), mesh, texture));
    EXPECT_EQ(mesh->GetNumberOfPolys(), 1);
    EXPECT_EQ(mesh->GetPointData()->GetNumberOfArrays(), 1);
    vtkDataArray *uv = mesh->GetPointData()->GetTCoords();
    ASSERT_TRUE(uv);
    EXPECT_STREQ(uv->GetName(), "TextureCoordinates2D");
    EXPECT_EQ(uv->GetComponent(2, 1), 1.0);
    EXPECT_EQ(texture->GetDimensions()[1], 2);

    WriteFile(Path("plain.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_FALSE(ImportTexturedObj(Path("plain.obj"), mesh, texture));
    EXPECT_EQ(mesh->GetNumberOfPoints(), 3); // untouched
}

TEST_F(xMeshFileExchangeTest, ByteFormatsReadBackAndUnknownCodesFail)
{
    auto square = Square();
    QByteArray obj, ply, off;
    ASSERT_TRUE(ExportMeshToBytes(obj, square, IO_OBJ));
    ASSERT_TRUE(ExportMeshToBytes(ply, square, IO_PLY));
    ASSERT_TRUE(ExportMeshToBytes(off, square, IO_OFF));
    auto fromObj = vtkSmartPointer<vtkPolyData>::New(), fromPly = vtkSmartPointer<vtkPolyData>::New();
    std::string error;
    ASSERT_TRUE(xOBJReader::ParseBuffer(obj, fromObj, error)) << error;
    ASSERT_TRUE(xPLYReader::ParseBuffer(ply, fromPly, nullptr, error)) << error;
    EXPECT_EQ(fromObj->GetNumberOfPolys(), 2);
    EXPECT_EQ(fromPly->GetNumberOfPolys(), 2);
    ASSERT_TRUE(ParseOFFData(off).Mesh);
    EXPECT_EQ(ParseOFFData(off).Mesh->GetNumberOfPolys(), 2);

    QByteArray untouched("kept");
    EXPECT_FALSE(ExportMeshToBytes(untouched, square, 5));
    EXPECT_FALSE(ExportMeshToBytes(untouched, square, -1));
    EXPECT_FALSE(ExportMeshToBytes(untouched, vtkSmartPointer<vtkPolyData>::New(), IO_OBJ));
    EXPECT_EQ(untouched, "kept");

    if (!X3DContainerKey().isEmpty()) { // the installation's key: the container holds the OBJ text
        QByteArray x3d;
        ASSERT_TRUE(ExportMeshToBytes(x3d, square, IO_X3D));
        EXPECT_EQ(DecryptX3DBytes(x3d), obj);
    }
}

// Answers the next file dialog as a user would: choose is given the dialog, then it is
// accepted.
void AnswerFileDialog(QTimer &timer, const std::function<void(QFileDialog *)> &choose)
{
    QObject::connect(&timer, &QTimer::timeout, [&timer, choose] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer.stop();
        choose(dialog);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer.start(20);
}

class xMeshExportTest : public xMeshFileExchangeTest
{
protected:
    void SetUp() override
    {
        xMeshFileExchangeTest::SetUp();
        document = std::make_unique<xDocument>(dir.path(), nullptr);
    }
    void TearDown() override { document.reset(); }
    std::shared_ptr<xMeshLabel> Object(const QString &name, int type, double offset = 0)
    {
        auto object = std::make_shared<xMeshLabel>(name, type, document->NewObjectId());
        object->GetMesh()->DeepCopy(Square(offset));
        return object;
    }
    std::unique_ptr<xDocument> document;
};

TEST_F(xMeshExportTest, SeveralObjectsGetStemInitialsAndNames)
{
    const int named = 1, nameless = 500;
    ObjectTypeNames()[named] = "Model  Antagonist";
    auto first = Object("upper/left", named), second = Object("second", nameless);
    EXPECT_EQ(TypeInitials(named), "MA");
    EXPECT_EQ(TypeInitials(nameless), "?");
    EXPECT_EQ(SeveralObjectsPath(Path("case.stl"), *first, IO_STL), Path("case_MA_upper_left.stl"));
    // Only a real extension is taken off the chosen path.
    EXPECT_EQ(SeveralObjectsPath(Path("case"), *second, IO_OBJ), Path("case_?_second.obj"));

    for (const auto &object : {first, second}) {
        QString written, error;
        WriteObjectMeshFile(object.get(), false, false, IO_STL, true, Path("case.stl"), written, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(ReadFile(written).size(), 84 + 50 * 2);
    }
    EXPECT_TRUE(QFile::exists(Path("case_MA_upper_left.stl")));
    EXPECT_TRUE(QFile::exists(Path("case_?_second.stl")));

    // One object: exactly the chosen path (written under the progress dialog); a folder that
    // does not exist is reported.
    praxolite::test::AllowModalDialogs progressDialog;
    EXPECT_EQ(ExportObjectToFile(Path("one.off"), first.get(), false, false, false, IO_OFF), Path("one.off"));
    QString written, error;
    WriteObjectMeshFile(first.get(), false, false, IO_STL, false, Path("missing/one.stl"), written, error);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(xMeshExportTest, SkippedTypesPositionsAndTheMaxillaTurn)
{
    for (int type : {22, 35, 98}) // implant, sleeve, nerve
        EXPECT_TRUE(ExportObjectToFile(Path("skipped.stl"), Object("x", type).get(), false, false, false, IO_STL)
                        .isEmpty());
    EXPECT_FALSE(QFile::exists(Path("skipped.stl")));

    auto moved = Object("moved", 7);
    auto shift = vtkSmartPointer<vtkTransform>::New();
    shift->Translate(10, 0, 0);
    moved->GetTransform()->DeepCopy(shift);
    moved->GetInverseTransform()->DeepCopy(shift);
    moved->GetInverseTransform()->Inverse();
    const auto minX = [&](bool keep, bool rotate) {
        QString written, error;
        WriteObjectMeshFile(moved.get(), keep, rotate, IO_STL, false, Path("moved.stl"), written, error);
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        xFileUtils::LoadSTLFromStreamData(ReadFile(written), mesh);
        return mesh->GetBounds();
    };
    EXPECT_EQ(minX(false, false)[0], 10); // as it lies in the scene
    EXPECT_EQ(minX(true, false)[0], 0);   // where the original data lay

    // A maxilla is turned about x through its centre: y flips within the same box.
    moved->SetMaxilla(true);
    QString written, error;
    WriteObjectMeshFile(moved.get(), true, true, IO_STL, false, Path("turned.stl"), written, error);
    auto turned = vtkSmartPointer<vtkPolyData>::New();
    xFileUtils::LoadSTLFromStreamData(ReadFile(written), turned);
    double bounds[6];
    turned->GetBounds(bounds);
    EXPECT_NEAR(bounds[2], 0, 1e-6);
    EXPECT_NEAR(bounds[3], 1, 1e-6);
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    turned->GetPolys()->GetCellAtId(0, count, ids);
    double corner[3];
    turned->GetPoint(ids[2], corner); // (1, 1, 0) of the first triangle goes to (1, 0, 0)
    EXPECT_NEAR(corner[1], 0, 1e-6);
}

TEST_F(xMeshExportTest, TheExportCommandAsksWritesEveryObjectAndReportsThePaths)
{
    ObjectTypeNames()[1] = "Model Antagonist";
    auto model = Object("model", 1), implant = Object("implant", 22), bite = Object("bite", 1, 3);
    QStringList calls;
    document->Services().AskQuestion = [&](const QString &text, const QString &title, bool, bool) {
        calls << title + ": " + text;
        return calls.size() == 1 ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
    };
    QString proposed;
    QTimer answer;
    AnswerFileDialog(answer, [&](QFileDialog *dialog) {
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(Path("case.stl"));
    });
    praxolite::test::AllowModalDialogs dialogs;
    InstallMeshFileExchange();
    xDocumentState::ExportVisualObjectsToFile()({model, implant, bite}, 0, IO_STL);
    xDocumentState::ExportVisualObjectsToFile() = nullptr;

    EXPECT_TRUE(proposed.endsWith("/MA_model.stl")) << proposed.toStdString();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], "STL Export: Do you want to keep original data position?");
    EXPECT_TRUE(calls[1].contains(Path("case_MA_model.stl"))) << calls[1].toStdString();
    EXPECT_TRUE(calls[1].contains(Path("case_MA_bite.stl"))) << calls[1].toStdString();
    EXPECT_TRUE(QFile::exists(Path("case_MA_bite.stl")));
    EXPECT_FALSE(QFile::exists(Path("case_I_implant.stl"))); // never exported
}

TEST_F(xMeshExportTest, ImportFromFileMakesOneNamedColouredLabel)
{
    WriteFile(Path("crown.obj"), kColouredObj);
    QTimer answer;
    AnswerFileDialog(answer, [&](QFileDialog *dialog) {
        dialog->setDirectory(dir.path());
        dialog->selectFile("crown.obj");
    });
    praxolite::test::AllowModalDialogs dialogs;
    const std::shared_ptr<xMeshLabel> label = ImportMeshFromFiles(7);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetName(), "crown");
    EXPECT_EQ(label->GetType(), 7);
    EXPECT_EQ(label->GetMesh()->GetNumberOfPolys(), 1);
    ASSERT_TRUE(label->GetMesh()->GetPointData()->GetArray("Colors"));
    EXPECT_EQ(label->GetMesh()->GetPointData()->GetArray("Colors")->GetComponent(0, 0), 255);
}

} // namespace
