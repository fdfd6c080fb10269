#include "OrvanCAD/meshio/xPLYReader.h"

#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A quad and a triangle over five vertices with texture pairs u/v and s/t, normals,
// colours with alpha, face intensity and face colours; comments before the elements.
const char *kAsciiHeader = "ply\n"
                           "format ascii 1.0\n"
                           "comment made by hand\n"
                           "comment TextureFile teeth scan.png\n"
                           "element vertex 5\n"
                           "property float x\nproperty float y\nproperty float z\n"
                           "property float s\nproperty float t\n"
                           "property float u\nproperty float v\n"
                           "property float nx\nproperty float ny\nproperty float nz\n"
                           "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n"
                           "element face 2\n"
                           "property list uchar int vertex_indices\n"
                           "property uchar intensity\n"
                           "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                           "end_header\n";

const char *kAsciiBody = "0 0 0  0.9 0.9  0.1 0.2  0 0 1  10 20 30 40\n"
                         "1 0 0  0.9 0.9  0.3 0.4  0 0 1  11 21 31 41\n"
                         "1 1 0  0.9 0.9  0.5 0.6  0 0 1  12 22 32 42\n"
                         "0 1 0  0.9 0.9  0.7 0.8  0 0 1  13 23 33 43\n"
                         "2 2 2  0.9 0.9  0.9 1.0  0 1 0  14 24 34 44\n"
                         "4 0 1 2 3 7 100 110 120\n"
                         "3 2 3 4 9 101 111 121\n";

QByteArray AsciiFile()
{
    return QByteArray(kAsciiHeader) + kAsciiBody;
}

template <typename T> void Put(QByteArray &bytes, T value, bool bigEndian)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (bigEndian)
        std::reverse(raw, raw + sizeof(T));
    bytes.append(raw, sizeof(T));
}

// A triangle with an unrelated element between the vertices and the faces.
QByteArray BinaryFile(bool bigEndian)
{
    QByteArray bytes = QByteArray("ply\nformat ") + (bigEndian ? "binary_big_endian" : "binary_little_endian") +
                       " 1.0\n"
                       "element vertex 3\nproperty float x\nproperty float y\nproperty double z\n"
                       "element edge 1\nproperty int vertex1\nproperty list ushort int pair\n"
                       "element face 1\nproperty list uchar uint vertex_indices\n"
                       "end_header\n";
    const float xy[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        Put(bytes, xy[i][0], bigEndian);
        Put(bytes, xy[i][1], bigEndian);
        Put(bytes, double(i) * 0.5, bigEndian);
    }
    Put(bytes, int32_t(7), bigEndian);
    Put(bytes, uint16_t(2), bigEndian);
    Put(bytes, int32_t(0), bigEndian);
    Put(bytes, int32_t(1), bigEndian);
    Put(bytes, uint8_t(3), bigEndian);
    for (uint32_t id : {2u, 1u, 0u})
        Put(bytes, id, bigEndian);
    return bytes;
}

std::vector<double> Tuple(vtkDataArray *array, vtkIdType i)
{
    std::vector<double> values(static_cast<std::size_t>(array->GetNumberOfComponents()));
    array->GetTuple(i, values.data());
    return values;
}

TEST(xPLYReaderTest, AsciiFileWithEveryArray)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mesh.ply");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AsciiFile());
    file.close();

    vtkNew<xPLYReader> reader;
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    reader->SetOutput(mesh);
    reader->SetFileName(path.toLocal8Bit().constData());
    reader->Update();
    ASSERT_EQ(mesh->GetNumberOfPoints(), 5);
    ASSERT_EQ(mesh->GetNumberOfPolys(), 2);
    EXPECT_EQ(mesh->GetPolys()->GetCellSize(0), 4);
    EXPECT_EQ(Tuple(mesh->GetPoints()->GetData(), 4), (std::vector<double>{2, 2, 2}));

    vtkDataArray *tcoords = mesh->GetPointData()->GetTCoords();
    ASSERT_TRUE(tcoords);
    EXPECT_STREQ(tcoords->GetName(), "TCoords");
    EXPECT_FLOAT_EQ(float(tcoords->GetComponent(1, 0)), 0.3f); // u/v wins over s/t
    EXPECT_FLOAT_EQ(float(tcoords->GetComponent(1, 1)), 0.4f);
    EXPECT_EQ(Tuple(mesh->GetPointData()->GetNormals(), 4), (std::vector<double>{0, 1, 0}));
    EXPECT_FALSE(mesh->GetPointData()->GetArray("RGB"));
    EXPECT_EQ(Tuple(mesh->GetPointData()->GetArray("RGBA"), 3), (std::vector<double>{13, 23, 33, 43}));
    EXPECT_EQ(Tuple(mesh->GetCellData()->GetArray("intensity"), 1), (std::vector<double>{9}));
    EXPECT_EQ(Tuple(mesh->GetCellData()->GetArray("RGB"), 0), (std::vector<double>{100, 110, 120}));
    EXPECT_STREQ(mesh->GetCellData()->GetScalars()->GetName(), "RGB");

    ASSERT_EQ(reader->GetComments()->GetNumberOfValues(), 2);
    EXPECT_EQ(reader->GetComments()->GetValue(1), "TextureFile teeth scan.png");

    // Another file replaces the comments.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(BinaryFile(false));
    file.close();
    reader->Modified();
    reader->Update();
    EXPECT_EQ(reader->GetComments()->GetNumberOfValues(), 0);
    EXPECT_EQ(mesh->GetNumberOfPolys(), 1);
}

TEST(xPLYReaderTest, BothByteOrdersAndFacesBeforeVertices)
{
    for (bool bigEndian : {false, true}) {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        std::string error;
        ASSERT_TRUE(xPLYReader::ParseBuffer(BinaryFile(bigEndian), mesh, nullptr, error)) << error;
        ASSERT_EQ(mesh->GetNumberOfPoints(), 3);
        EXPECT_EQ(Tuple(mesh->GetPoints()->GetData(), 2), (std::vector<double>{0, 1, 1}));
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        mesh->GetPolys()->GetCellAtId(0, count, ids);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(ids[0], 2);
        EXPECT_EQ(ids[2], 0);
    }
    const QByteArray facesFirst = "ply\nformat ascii 1.0\nelement face 1\nproperty list uchar int vertex_indices\n"
                                  "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                                  "end_header\n3 0 1 2\n0 0 0\n1 0 0\n0 1 0"; // no final line feed
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    std::string error;
    ASSERT_TRUE(xPLYReader::ParseBuffer(facesFirst, mesh, nullptr, error)) << error;
    EXPECT_EQ(mesh->GetNumberOfPolys(), 1);
    EXPECT_EQ(Tuple(mesh->GetPoints()->GetData(), 2), (std::vector<double>{0, 1, 0}));
}

TEST(xPLYReaderTest, PointCloudsAndDamagedFilesGiveNothing)
{
    QByteArray truncated = BinaryFile(false);
    truncated.chop(1);
    QByteArray hugeList = BinaryFile(true);
    hugeList[hugeList.indexOf("end_header\n") + 11 + 3 * 16 + 4] = char(0x7f); // an edge list of 32k pairs
    QByteArray outside = AsciiFile();
    outside.replace("3 2 3 4 9", "3 2 3 5 9");
    const QByteArray triangleHeader = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float "
                                      "y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\n";
    const struct {
        const char *what;
        QByteArray data;
        const char *error;
    } cases[] = {
        {"point cloud", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                        "property float z\nend_header\n0 0 0\n",
         "Cannot read geometry"},
        {"truncated binary", truncated, "Damaged"},
        {"list beyond the data", hugeList, "Damaged"},
        {"index outside the vertices", outside, "Damaged"},
        {"short list line", triangleHeader + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1\n", "Damaged"},
        {"missing lines", triangleHeader + "end_header\n0 0 0\n1 0 0\n", "Damaged"},
        {"negative count", triangleHeader + "end_header\n0 0 0\n1 0 0\n0 1 0\n-3 0 1 2\n", "Damaged"},
        {"huge element count", "ply\nformat binary_little_endian 1.0\nelement vertex 2000000000\nproperty float x\n"
                               "end_header\n",
         "Damaged"},
        {"property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n", "Damaged"},
        {"unknown type", "ply\nformat ascii 1.0\nelement vertex 0\nproperty quad x\nend_header\n", "Damaged"},
        {"no end of header", "ply\nformat ascii 1.0\nelement vertex 0\n", "Damaged"},
        {"line too long", triangleHeader + "end_header\n" + QByteArray(5000, '1') + "\n", "Damaged"},
        {"more than 255 corners", QByteArray(triangleHeader).replace("list uchar int", "list int int") +
                                      "end_header\n0 0 0\n1 0 0\n0 1 0\n300" + QByteArray(300, 'x').replace("x", " 0") + "\n",
         "Damaged"},
    };
    for (const auto &c : cases) {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        mesh->SetPoints(vtkSmartPointer<vtkPoints>::New());
        mesh->GetPoints()->InsertNextPoint(9, 9, 9);
        std::string error;
        EXPECT_FALSE(xPLYReader::ParseBuffer(c.data, mesh, nullptr, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(mesh->GetNumberOfPoints(), 1) << c.what; // untouched
    }
}

} // namespace
