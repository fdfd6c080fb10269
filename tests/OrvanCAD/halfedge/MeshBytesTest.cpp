#include "OrvanCAD/halfedge/xMeshBytes.h"
#include "OrvanCAD/meshio/xX3DContainer.h"
#include "common/Settings.h"

#include "OrvanCAD/geometry/xTriMesh.h"
#include "support/TestSupport.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <sstream>

namespace {

void WriteText(const QString &path, const char *text)
{
    ASSERT_TRUE(praxolite::test::WriteAll(path, QByteArray(text)));
}

const char *const TexturedSquare = "mtllib square.mtl\n"
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   "usemtl skin\n"
                                   "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";

} // namespace

TEST(MeshBytes, ExportedFormatsReadBack)
{
    OpenOptionsIni(); // in the test's own home folder
    WriteStringSetting("CADSettings", "X3D_KEY", "0123456789ABCDEFGHIJKLMNOPQRSTUV");
    auto box = triangle_meshes::Box(0, 0, 0, 1, 2, 3);
    const char *extensions[] = {".stl", nullptr, ".obj", ".ply", ".off"};
    QByteArray obj, container;
    for (int code : {0, 2, 3, 4}) {
        QByteArray bytes;
        ASSERT_TRUE(ExportMeshToBytes(bytes, box, code)) << code;
        xTriMesh back;
        std::istringstream stream(bytes.toStdString());
        OpenMesh::IO::Options options;
        ASSERT_TRUE(OpenMesh::IO::read_mesh(back, stream, extensions[code], options)) << code;
        EXPECT_EQ(back.n_faces(), 12u) << code;
        if (code == 2)
            obj = bytes;
    }
    ASSERT_TRUE(ExportMeshToBytes(container, box, 1));
    EXPECT_EQ(DecryptX3DBytes(container), obj); // the container holds the same OBJ text

    QByteArray untouched("keep");
    vtkNew<vtkPolyData> empty;
    EXPECT_FALSE(ExportMeshToBytes(untouched, box, 5));
    EXPECT_FALSE(ExportMeshToBytes(untouched, box, -1));
    EXPECT_FALSE(ExportMeshToBytes(untouched, empty, 0));
    EXPECT_EQ(untouched, QByteArray("keep"));
}

TEST(MeshBytes, TexturedObjImportAndItsFailures)
{
    QTemporaryDir root; // the model in root/model, a picture beside that folder
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + "/model";
    ASSERT_TRUE(QDir().mkpath(dir));
    QImage texture(2, 2, QImage::Format_ARGB32);
    texture.fill(Qt::red);
    texture.setPixel(0, 0, qRgba(0, 0, 255, 255)); // top left blue
    ASSERT_TRUE(texture.save(dir + "/skin.png"));
    ASSERT_TRUE(texture.save(dir + "/../outside.png"));
    WriteText(dir + "/square.mtl", "newmtl skin\nmap_Kd skin.png\n");
    WriteText(dir + "/square.obj", TexturedSquare);

    vtkNew<vtkPolyData> mesh;
    vtkNew<vtkImageData> image;
    ASSERT_TRUE(ImportTexturedObj(dir + "/square.obj", mesh, image));
    EXPECT_EQ(mesh->GetNumberOfPolys(), 2);
    EXPECT_EQ(mesh->GetPointData()->GetNumberOfArrays(), 1);
    vtkDataArray *uv = mesh->GetPointData()->GetTCoords();
    ASSERT_NE(uv, nullptr);
    EXPECT_STREQ(uv->GetName(), "TextureCoordinates2D");
    EXPECT_EQ(uv->GetNumberOfTuples(), mesh->GetNumberOfPoints());
    int dims[3];
    image->GetDimensions(dims);
    EXPECT_EQ(dims[0], 2);
    EXPECT_EQ(dims[1], 2);
    // the picture's top-left pixel is the image's row 1, column 0, as R, G, B, A
    const auto *pixel = static_cast<unsigned char *>(image->GetScalarPointer(0, 1, 0));
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255);

    // broken files answer false and leave the mesh alone
    struct Case {
        const char *name, *obj, *mtl;
    };
    const Case cases[] = {
        {"no texture coordinates", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n",
         "newmtl skin\nmap_Kd skin.png\n"},
        {"no texture named", TexturedSquare, "newmtl skin\nKd 1 0 0\n"},
        {"missing texture file", TexturedSquare, "newmtl skin\nmap_Kd gone.png\n"},
        {"texture outside the folder", TexturedSquare, "newmtl skin\nmap_Kd ../outside.png\n"},
        {"faces of absent vertices", "mtllib m.mtl\nv 0 0 0\nvt 0 0\nusemtl skin\nf 1/1 7/9 99/2\n",
         "newmtl skin\nmap_Kd skin.png\n"},
        {"binary noise", "\x01\xff\x00garbage f f f v v\n", "\xff\xfe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString obj = QString(c.obj);
        obj.replace("square.mtl", "m.mtl");
        WriteText(dir + "/m.obj", obj.toLatin1().constData());
        WriteText(dir + "/m.mtl", c.mtl);
        vtkNew<vtkPolyData> untouched;
        untouched->SetPoints(triangle_meshes::Points({1, 2, 3}));
        vtkNew<vtkImageData> picture;
        EXPECT_FALSE(ImportTexturedObj(dir + "/m.obj", untouched, picture));
        EXPECT_EQ(untouched->GetNumberOfPoints(), 1);
    }
    EXPECT_FALSE(ImportTexturedObj(dir + "/absent.obj", mesh, image));
}
