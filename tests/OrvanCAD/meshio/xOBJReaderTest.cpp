#include "OrvanCAD/meshio/xOBJReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <clocale>

namespace {

vtkSmartPointer<vtkPolyData> Parse(const QByteArray &text, std::string *error = nullptr)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    std::string message;
    if (!xOBJReader::ParseBuffer(text, mesh, message))
        mesh = nullptr;
    if (error)
        *error = message;
    return mesh;
}

TEST(xOBJReaderTest, ColoursRelativeIndicesAndCornerTextures)
{
    const auto colored = Parse("v 0 0 0 255 128 0\nv 1 0 0 1.0 0.5 0\nv 0 1 0 1 0 0\nv 0 0 1 300 0 0\n"
                               "f -4 -3 -2\nf 1 2 4\n");
    ASSERT_TRUE(colored);
    auto *colors = vtkUnsignedCharArray::SafeDownCast(colored->GetPointData()->GetArray("Colors"));
    ASSERT_NE(colors, nullptr);
    const unsigned char expected[4][3] = {{255, 128, 0}, {255, 128, 0}, {1, 0, 0}, {44, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(colors->GetValue(3 * i + c), expected[i][c]) << i << "," << c;
    vtkIdType n = 0;
    const vtkIdType *ids = nullptr;
    colored->GetPolys()->GetCellAtId(0, n, ids);
    EXPECT_EQ(ids[0], 0); // -4 after four vertices is the first
    EXPECT_EQ(ids[2], 2);

    // Shared vertices with a texture coordinate of their own per corner: a point per corner.
    const auto textured = Parse("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt .5 .5\nvt .2 .2\n"
                                "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 2/5/1 4/4/1 3/6/1\n");
    ASSERT_TRUE(textured);
    EXPECT_EQ(textured->GetNumberOfPoints(), 6);
    EXPECT_EQ(textured->GetNumberOfVerts(), 0);
    ASSERT_NE(textured->GetPointData()->GetTCoords(), nullptr);
    EXPECT_EQ(std::string(textured->GetPointData()->GetTCoords()->GetName()), "TCoords");
    EXPECT_FLOAT_EQ(textured->GetPointData()->GetTCoords()->GetComponent(3, 0), 0.5f);
    EXPECT_NE(textured->GetPointData()->GetNormals(), nullptr);

    // Numbers keep their C notation under a locale with a decimal comma.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const auto german = Parse("v 0.5 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        std::setlocale(LC_NUMERIC, "C");
        ASSERT_TRUE(german);
        EXPECT_FLOAT_EQ(static_cast<float>(german->GetPoint(0)[0]), 0.5f);
    }

    // A material with a name longer than any fixed buffer.
    const std::string name(300, 'm');
    const auto material = Parse(QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl ") + name.c_str() +
                                "\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    ASSERT_TRUE(material);
    EXPECT_EQ(std::string(material->GetPointData()->GetTCoords()->GetName()), name);
}

TEST(xOBJReaderTest, MalformedFilesLeaveNothing)
{
    struct Case {
        const char *text, *message;
    };
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3 4\n",
         "Error reading file near line 8 while processing the 'f' command"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "Error reading 'f' at line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "An index lies outside its list"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/7 2/7 3/7\n", "An index lies outside its list"},
        {"v 0 0 0\nv 1 0 0\nf -5 1 2\n", "Error reading 'f' at line 3"},
        {"v 0 zero 0\n", "Error reading 'v' at line 1"},
        {"v 0 0 0\nl 1\n", "Error reading file near line 2 while processing the 'l' command"},
        {"usemtl\n", "Error reading 'usemtl' at line 1"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }

    // Through the reader: a parse error is reported and leaves the output empty; an empty file reads as nothing.
    QTemporaryDir folder;
    const QString path = folder.filePath("bad.obj");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cases[1].text);
    file.close();
    auto reader = vtkSmartPointer<xOBJReader>::New();
    int errors = 0;
    auto counter = vtkSmartPointer<vtkCallbackCommand>::New();
    counter->SetClientData(&errors);
    counter->SetCallback([](vtkObject *, unsigned long, void *data, void *) { ++*static_cast<int *>(data); });
    reader->AddObserver(vtkCommand::ErrorEvent, counter);
    reader->SetFileName(path.toLocal8Bit().constData());
    reader->Update();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(), 0);
    const auto empty = Parse(QByteArray());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetNumberOfPoints(), 0);
}

} // namespace
